#pragma once
// One layer of the world's height noise and its two-dimensional simplex evaluation.

#include <cstdint>

namespace noise {

// A plain copyable record. `seed` 0 is invalid: evaluating such a layer is a fatal stop.
struct NoiseLayer {
  uint32_t seed = 0;
  float frequency = 0.0f;  // the sample position is multiplied by it before the lattice is applied
  float amplitude = 0.0f;  // multiplies the layer's value and enters the normalising sum

  friend bool operator==(const NoiseLayer&, const NoiseLayer&) = default;
};

// The text of the error a layer with seed 0 fails with.
inline constexpr const char* kSeedInvalid = "SeedInvalid";

// The layer's simplex noise at (x, y), already multiplied by its amplitude. Corners pick their
// gradient with an integer hash of the (unsigned, saturated) lattice position and the seed, so no
// permutation table is needed and the pattern does not repeat every 256 cells. Seed 0 is a fatal
// stop ("called `Result::unwrap()` on an `Err` value: SeedInvalid").
float simplex2d(const NoiseLayer& layer, float x, float y);

// The gradient index (0 to 11) of lattice position (a, b) for `seed`, all arithmetic wrapping.
uint32_t lattice_gradient_index(uint32_t a, uint32_t b, uint32_t seed);

}  // namespace noise
