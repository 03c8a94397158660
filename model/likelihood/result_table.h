#pragma once
// Results of a pure computation kept by the exact bits of its inputs, so that
// an input seen again gives the stored result, bit for bit, instead of being
// computed again. The likelihood uses it for terms that repeat across the
// intervals of one evaluation (the same ages, counts and expectations).
//
// Invalidation: Clear() forgets every entry at once (a generation count, no
// sweep); each user clears its table where the inputs' meaning can change
// (at the start of the pass that fills it). Storage only grows: Reserve makes
// room for as many entries as the data can give, after which filling the
// table never allocates.
#include <algorithm>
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
    entries_.clear();  // keeps the storage
    count_ = 0;
    indexed_ = 0;
  }

  // Room for n entries, so that filling the table up to n never allocates.
  void Reserve(std::size_t n) {
    if (entries_.capacity() < n) entries_.reserve(n);
    std::size_t room = kFirstSlots;
    while (room < 2 * n) room *= 2;
    if (slots_.size() < room) {
      slots_.assign(room, Slot{});
      generation_ = 1;
      used_ = std::max<std::size_t>(used_, kFirstSlots);
      Rehash();
    }
  }

  // The value for key, formed by compute() if the table does not hold it.
  // hint is the caller's memory of where its key stood: a caller whose key
  // repeats from one pass to the next (the same interval under a new vector
  // usually stands at the same place, since entries lie in the order they
  // were stored) finds it there with one comparison of the whole key and no
  // hashing; otherwise the index is searched and hint is updated.
  template <class Compute>
  const Value& Get(const Key& key, std::uint32_t& hint, Compute&& compute) {
    if (const Value* v = AtHint(key, hint)) return *v;
    return Search(key, hint, compute);
  }
  // Get in two steps, for callers whose compute() is costly to set up: the
  // value at the hint if it is key's, else Search.
  const Value* AtHint(const Key& key, std::uint32_t hint) const {
    return hint < count_ && Same(entries_[hint].key, key) ? &entries_[hint].value : nullptr;
  }
  // The same with what a Search needs kept together: the value found at the
  // hint (or nullptr), the key and the caller's hint.
  struct Lookup {
    const Value* found;
    Key key;
    std::uint32_t* hint;
  };
  Lookup Look(const Key& key, std::uint32_t& hint) const { return {AtHint(key, hint), key, &hint}; }
  template <class Compute>
  const Value& Search(const Lookup& l, Compute&& compute) {
    return Search(l.key, *l.hint, compute);
  }

  std::size_t Size() const { return entries_.size(); }

  // Get's rarer path, kept out of line so that a found hint costs little.
  template <class Compute>
  [[gnu::noinline]] const Value& Search(const Key& key, std::uint32_t& hint, Compute&& compute) {
    // A hint at the next free place: the key was new there in the last pass
    // too, so it is formed without searching (were it held after all, the
    // copy would only cost the time of forming it: both have the same bits).
    // A new entry joins the index at the next search: lookups that find
    // their entry at their remembered place never need the index.
    if (used_ != 0 && hint != entries_.size()) {
      CatchUp();
      const std::size_t h = Hash(key), mask = used_ - 1;
      const auto tag = static_cast<std::uint32_t>(h >> 32);
      for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.generation != generation_) break;
        if (s.tag == tag && Same(entries_[s.index].key, key)) {
          hint = s.index;
          return entries_[s.index].value;
        }
      }
    }
    Form(key, compute);
    hint = static_cast<std::uint32_t>(entries_.size() - 1);
    return entries_.back().value;
  }

 private:
  static constexpr std::size_t kFirstSlots = 1024;

  // The open-addressed index (its first used_ slots are in use, at most one
  // entry per two of them; 12 bytes a slot); keys and values lie in
  // insertion order beside it.
  struct Slot {
    std::uint32_t generation = 0, tag = 0, index = 0;
  };
  struct Entry {
    Entry() = default;
    // The value as compute() gives it, formed in its place.
    template <class Compute>
    Entry(const Key& k, Compute&& compute) : key(k), value(compute()) {}
    Key key{};
    Value value{};
  };

  // Stores compute()'s value for key, formed in its place (a value that
  // raises an error leaves the table as it was).
  template <class Compute>
  void Form(const Key& key, Compute&& compute) {
    if (2 * (entries_.size() + 1) > used_) Grow();
    entries_.emplace_back(key, compute);
    count_ = entries_.size();
  }

  // Indexes the entries stored since the last search.
  void CatchUp() {
    for (; indexed_ < entries_.size(); ++indexed_)
      Place(entries_[indexed_].key, static_cast<std::uint32_t>(indexed_));
  }

  void Place(const Key& key, std::uint32_t index) {
    const std::size_t h = Hash(key), mask = used_ - 1;
    std::size_t i = h & mask;
    while (slots_[i].generation == generation_) i = (i + 1) & mask;
    slots_[i] = Slot{generation_, static_cast<std::uint32_t>(h >> 32), index};
  }

  // Twice the slots in use: within the reserved index when it has the room.
  void Grow() {
    used_ = used_ == 0 ? kFirstSlots : 2 * used_;
    if (slots_.size() < used_) {
      slots_.assign(used_, Slot{});
      generation_ = 1;
    }
    Rehash();
  }

  void Rehash() {
    for (std::size_t i = 0; i < used_; ++i) slots_[i].generation = 0;
    if (generation_ == 0) generation_ = 1;
    indexed_ = 0;
    CatchUp();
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

  // Each word times its own odd constant (independent products), summed, then
  // mixed: cheap for keys of a dozen words.
  static std::size_t Hash(const Key& key) {
    static constexpr std::uint64_t kOdd[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                                              0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull};
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < Words; ++i) h += std::rotl(key[i], static_cast<int>(i)) * kOdd[i % 4];
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
  }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::size_t used_ = 0;
  std::size_t count_ = 0;    // entries_.size(), kept at hand for the lookups
  std::size_t indexed_ = 0;  // entries_[0, indexed_) are in the index
  std::uint32_t generation_ = 1;
};

}  // namespace ostrivel
