#include "random.h"

#include <chrono>
#include <utility>

namespace rt {
namespace {

// SplitMix64 finaliser: spreads nearby clock readings over the whole seed space.
uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random() : gen_(std::mt19937_64::default_seed) {}

void Random::Randomize() {
  const uint64_t base =
      fixed_ ? *fixed_
             : static_cast<uint64_t>(
                   std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // The reseed counter keeps two re-seeds within one clock tick apart.
  ++reseeds_;
  gen_.seed(Mix(base ^ Mix(reseeds_)));
}

void Random::FixSeed(std::optional<uint64_t> seed) {
  fixed_ = seed;
  reseeds_ = 0;
}

void Random::Seed(uint64_t seed) { gen_.seed(seed); }

double Random::Rnd() {
  if (!sequence_.empty()) {
    const double v = sequence_[next_];
    next_ = (next_ + 1) % sequence_.size();
    return v;
  }
  return static_cast<double>(gen_() >> 11) * 0x1.0p-53;
}

void Random::SetSequence(std::vector<double> values) {
  sequence_ = std::move(values);
  next_ = 0;
}

}  // namespace rt
