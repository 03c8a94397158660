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
    const std::size_t h = Hash(key), mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.generation != generation_) return nullptr;
      if (s.tag == tag && Same(entries_[s.index].key, key)) return &entries_[s.index].value;
    }
  }

  // Stores value for key (which Find did not hold).
  void Store(const Key& key, const Value& value) {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    if (size_ == entries_.size()) entries_.resize(entries_.empty() ? 512 : 2 * entries_.size());
    entries_[size_] = Entry{key, value};
    Place(key, static_cast<std::uint32_t>(size_));
    ++size_;
  }

  std::size_t Size() const { return size_; }

 private:
  // The open-addressed index is small (a slot per two entries at most, 12
  // bytes each); keys and values lie in insertion order beside it.
  struct Slot {
    std::uint32_t generation = 0, tag = 0, index = 0;
  };
  struct Entry {
    Key key{};
    Value value{};
  };

  void Place(const Key& key, std::uint32_t index) {
    const std::size_t h = Hash(key), mask = slots_.size() - 1;
    std::size_t i = h & mask;
    while (slots_[i].generation == generation_) i = (i + 1) & mask;
    slots_[i] = Slot{generation_, static_cast<std::uint32_t>(h >> 32), index};
  }

  void Grow() {
    slots_.assign(slots_.empty() ? 1024 : 2 * slots_.size(), Slot{});
    generation_ = 1;
    for (std::size_t i = 0; i < size_; ++i)
      Place(entries_[i].key, static_cast<std::uint32_t>(i));
  }

  static std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
  static std::uint64_t Bits(std::int64_t x) { return static_cast<std::uint64_t>(x); }
  static std::uint64_t Bits(int x) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(x)); }
  static std::uint64_t Bits(std::int16_t x) { return Bits(static_cast<int>(x)); }
  static std::uint64_t Bits(bool x) { return x ? 1 : 0; }

  static bool Same(const Key& a, const Key& b) {
    std::uint64_t diff = 0;
    for (std::size_t i = 0; i < Words; ++i) diff |= a[i] ^ b[i];
    return diff == 0;
  }

  static std::size_t Hash(const Key& key) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t w : key) h = std::rotl((h ^ w) * 0xFF51AFD7ED558CCDull, 29);
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
  }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::uint32_t generation_ = 1;
  std::size_t size_ = 0;
};

}  // namespace ostrivel
