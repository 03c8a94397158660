#pragma once
// Results of a pure computation kept by the exact bits of its inputs, so that
// an input seen again gives the stored result, bit for bit, instead of being
// computed again. The likelihood uses it for terms that repeat across the
// intervals of one evaluation (the same ages, counts and expectations).
//
// Invalidation: Clear() forgets every entry at once (a generation count, no
// sweep); each user clears its table where the inputs' meaning can change
// (at the start of the pass that fills it). Storage only grows: a table
// allocates when it first meets more distinct keys than it has room for, so
// repeated evaluations of one data set allocate nothing.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrivel {

template <std::size_t Words, class Value>
class ResultTable {
 public:
  using Key = std::array<std::uint64_t, Words>;

  // A key from numbers (each taken by its bits; unused words stay 0).
  template <class... T>
  static Key KeyOf(T... x) {
    static_assert(sizeof...(T) <= Words);
    Key k{};
    std::size_t i = 0;
    ((k[i++] = Bits(x)), ...);
    return k;
  }

  void Clear() {
    if (++generation_ == 0) {  // after 2^32 clears: sweep once
      for (Slot& s : slots_) s.generation = 0;
      generation_ = 1;
    }
    size_ = 0;
  }

  // The value stored for key, or nullptr.
  const Value* Find(const Key& key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.generation != generation_) return nullptr;
      if (s.key == key) return &s.value;
    }
  }

  // Stores value for key (which Find did not hold).
  void Store(const Key& key, const Value& value) {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(key) & mask;
    while (slots_[i].generation == generation_) i = (i + 1) & mask;
    slots_[i] = Slot{generation_, key, value};
    ++size_;
  }

  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    std::uint32_t generation = 0;
    Key key{};
    Value value{};
  };

  static std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
  static std::uint64_t Bits(std::int64_t x) { return static_cast<std::uint64_t>(x); }
  static std::uint64_t Bits(int x) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(x)); }
  static std::uint64_t Bits(std::int16_t x) { return Bits(static_cast<int>(x)); }
  static std::uint64_t Bits(bool x) { return x ? 1 : 0; }

  static std::size_t Hash(const Key& key) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t w : key) {
      h ^= w;
      h *= 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
    const std::uint32_t g = generation_;
    generation_ = 1;
    size_ = 0;
    for (const Slot& s : old)
      if (s.generation == g) Store(s.key, s.value);
  }

  std::vector<Slot> slots_;
  std::uint32_t generation_ = 1;
  std::size_t size_ = 0;
};

}  // namespace ostrivel
