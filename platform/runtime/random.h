#pragma once
// The uniform generator behind Randomize and Rnd: a 64-bit Mersenne twister.
// Tests make Rnd return fixed draws with SetSequence.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace rt {

class Random {
 public:
  Random();  // seeded with a fixed default seed until Randomize or Seed

  // Re-seeds from a high-resolution clock; two re-seeds in quick succession
  // give different streams. With a fixed seed, re-seed k (counted from the
  // fixing) takes its stream from the seed and k instead: a run repeats
  // exactly, and its re-seeds still differ from one another.
  void Randomize();
  void Seed(uint64_t seed);

  // The one source of every re-seed: a fixed seed (a test, ostrivel-eval
  // --seed) or, when empty, the clock.
  void FixSeed(std::optional<uint64_t> seed);
  std::optional<uint64_t> FixedSeed() const { return fixed_; }

  // The next number in [0, 1): 53 random bits. While a sequence is set, its
  // values in order, starting over after the last; Randomize and Seed do not
  // end a sequence.
  double Rnd();

  // Test hook: Rnd returns these values in order, cycling. An empty vector
  // returns Rnd to the generator.
  void SetSequence(std::vector<double> values);
  void ClearSequence() { SetSequence({}); }

 private:
  std::mt19937_64 gen_;
  uint64_t reseeds_ = 0;
  std::optional<uint64_t> fixed_;
  std::vector<double> sequence_;
  std::size_t next_ = 0;
};

}  // namespace rt
