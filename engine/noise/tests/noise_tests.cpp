#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "noise/float_exactness.hpp"
#include "noise/layered_noise.hpp"
#include "noise/noise_layer.hpp"

namespace {

using noise::LayeredNoise;
using noise::NoiseLayer;

std::string hex(float value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", std::bit_cast<uint32_t>(value));
  return text;
}

TEST(Noise, StartupConstantsAreTheNearestFloats) {
  const LayeredNoise world = noise::startup_noise();
  const NoiseLayer expected[] = {{1, 0.0026041667f, 1.0f}, {2, 0.0052083335f, 0.5f}, {3, 0.010416667f, 0.25f}, {4, 0.020833334f, 0.06f}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(world.layers[i], expected[i]) << "layer " << i + 1;
  EXPECT_EQ(world.scale, 1500.0f);
  EXPECT_EQ(world.power, 4.7f);
  EXPECT_EQ(world.width, 384);
  EXPECT_EQ(world.height, 384);
}

// Expected values from an independent evaluation of the same steps in double precision, rounded to
// single precision after every operation (which gives the IEEE single results for +, -, x, /), and
// the hash with Python's integers: bit for bit.
TEST(Noise, SimplexMatchesAnIndependentSinglePrecisionEvaluation) {
  struct Case {
    NoiseLayer layer;
    float x, y;
    uint32_t bits;
  };
  const Case cases[] = {
      {{1, 1.0f / 384.0f, 1.0f}, 100.0f, 200.0f, 0xbf1927ea},
      {{2, 1.0f / 192.0f, 0.5f}, 17.0f, 300.0f, 0x3e148942},
      {{3, 1.0f / 96.0f, 0.25f}, 383.0f, 383.0f, 0x3d5e872a},
      {{4, 1.0f / 48.0f, 0.06f}, 250.0f, 5.0f, 0x3ce2aab3},
      {{1, 1.0f / 384.0f, 1.0f}, -50.5f, 20.25f, 0x3efa251a},  // a negative lattice cell hashes as 0
      {{7, 0.37f, 1.0f}, 1.5f, 2.75f, 0x3db5ac4c},
      {{3, 1.0f, 1.0f}, 0.3f, 0.3f, 0x3e8eb745},  // on the diagonal x0 == y0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(noise::simplex2d(c.layer, c.x, c.y)), hex(std::bit_cast<float>(c.bits)))
        << "seed " << c.layer.seed << " at (" << c.x << ", " << c.y << ")";
  }
}

TEST(Noise, GradientIndexIsTheSeededSquirrelHashModuloTwelve) {
  struct Case {
    uint32_t a, b, seed, index;
  };
  const Case cases[] = {{0, 0, 1, 2}, {1, 0, 1, 5}, {0, 1, 1, 4}, {1, 1, 1, 0}, {5, 7, 3, 9}, {4294967295u, 1, 4, 3}, {100, 200, 2, 10}};
  for (const Case& c : cases) EXPECT_EQ(noise::lattice_gradient_index(c.a, c.b, c.seed), c.index) << c.a << ", " << c.b << ", " << c.seed;
}

// Layered samples go through the C library's powf, so these are pinned from this build and agree
// with the independent evaluation (powf's result taken as pow in double, rounded).
TEST(Noise, LayeredSamplesArePinnedBitForBit) {
  struct Case {
    uint16_t x, y;
    uint32_t bits;
  };
  const Case cases[] = {{100, 200, 0xc0c5f8c9}, {383, 0, 0xc05cce2d}, {0, 383, 0x3a03eb12}, {200, 100, 0xc15f9191},
                        {50, 300, 0x418455fd}, {383, 383, 0xbffa8bee}, {64, 64, 0xbe61f554}};
  const LayeredNoise world = noise::startup_noise();
  for (const Case& c : cases) {
    EXPECT_EQ(hex(world.sample(c.x, c.y)), hex(std::bit_cast<float>(c.bits))) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(Noise, SampleAtTheOriginIsZeroForAnySeedsAndFrequencies) {
  LayeredNoise other = noise::startup_noise();
  other.layers = {{{9, 0.3f, 2.0f}, {123456, 1.7f, 0.1f}, {0xFFFFFFFFu, 0.001f, 1.0f}, {42, 5.0f, 0.5f}}};
  for (const LayeredNoise& n : {noise::startup_noise(), other}) {
    EXPECT_EQ(std::bit_cast<uint32_t>(n.sample(0, 0)), 0u);
  }
}

TEST(Noise, EveryGridHeightLiesWithinTheScale) {
  const LayeredNoise world = noise::startup_noise();
  float lowest = 0.0f, highest = 0.0f;
  for (uint16_t y = 0; y < world.height; ++y) {
    for (uint16_t x = 0; x < world.width; ++x) {
      const float h = world.sample(x, y);
      ASSERT_GE(h, -1500.0f) << x << ", " << y;
      ASSERT_LE(h, 1500.0f) << x << ", " << y;
      lowest = std::min(lowest, h);
      highest = std::max(highest, h);
    }
  }
  // The ground is not flat: the curve leaves rare hills and hollows (-64.8 to 149.7).
  EXPECT_LT(lowest, -50.0f);
  EXPECT_GT(highest, 100.0f);
}

TEST(Noise, BilinearSampleClampsToTheGridAndMatchesGridPoints) {
  const LayeredNoise world = noise::startup_noise();
  struct Case {
    float x, y;
    uint16_t gx, gy;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0, 0},      {17.0f, 250.0f, 17, 250}, {-3.5f, 40.0f, 0, 40},      {40.0f, -0.25f, 40, 0},
      {383.0f, 10.0f, 382, 10}, {10.0f, 1e9f, 10, 382},  {1000.0f, -7.0f, 382, 0}, {382.0f, 382.0f, 382, 382},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(world.sample_bilinear(c.x, c.y)), hex(world.sample(c.gx, c.gy))) << "(" << c.x << ", " << c.y << ")";
  }
  // Between grid points: the mean of the four corners at the cell's centre.
  const float centre = world.sample_bilinear(100.5f, 200.5f);
  const float mean = 0.25f * (world.sample(100, 200) + world.sample(100, 201) + world.sample(101, 200) + world.sample(101, 201));
  EXPECT_NEAR(centre, mean, 1e-4f);
}

TEST(Noise, BilinearSamplesArePinnedBitForBit) {
  struct Case {
    float x, y;
    uint32_t bits;
  };
  // The road's ends, the vehicle's first ground height, and a cell interior.
  const Case cases[] = {{30.0f, 0.0f, 0x420cd199}, {40.375f, 375.0f, 0xb918c7bb}, {36.0f, 349.97000122f, 0x3b0f8a26}, {12.25f, 7.5f, 0x3cd00f54}};
  const LayeredNoise world = noise::startup_noise();
  for (const Case& c : cases) {
    EXPECT_EQ(hex(world.sample_bilinear(c.x, c.y)), hex(std::bit_cast<float>(c.bits))) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(Noise, CopiesGiveTheSameBitsOnEveryThread) {
  const LayeredNoise world = noise::startup_noise();
  auto row = [](LayeredNoise n) {
    std::vector<uint32_t> bits;
    for (uint16_t x = 0; x < n.width; ++x) bits.push_back(std::bit_cast<uint32_t>(n.sample_bilinear(x + 0.3f, 77.6f)));
    return bits;
  };
  const std::vector<uint32_t> here = row(world);
  std::vector<std::vector<uint32_t>> there(4);
  std::vector<std::thread> threads;
  for (auto& result : there) threads.emplace_back([&result, &row, world] { result = row(world); });
  for (auto& t : threads) t.join();
  for (const auto& result : there) EXPECT_EQ(result, here);
}

TEST(Noise, MultiplyAddsAreNotFused) {
  const float a = 1.0f + 0x1p-12f;
  EXPECT_EQ(noise::fp_contraction_probe(a, a, -(1.0f + 0x1p-11f)), 0.0f)
      << "the world maths were built with floating-point contraction; build them with -ffp-contract=off";
}

TEST(NoiseDeathTest, ASeedOfZeroIsFatal) {
  EXPECT_DEATH(noise::simplex2d({0, 0.1f, 1.0f}, 3.0f, 4.0f), "called `Result::unwrap\\(\\)` on an `Err` value: SeedInvalid");
}

TEST(NoiseDeathTest, ANormalisedSumOutsideTheUnitRangeIsFatal) {
  // Amplitudes summing to 0 make the mean NaN.
  LayeredNoise cancelling = noise::startup_noise();
  cancelling.layers = {{{1, 0.01f, 1.0f}, {2, 0.01f, -1.0f}, {3, 0.01f, 0.5f}, {4, 0.01f, -0.5f}}};
  EXPECT_DEATH(cancelling.sample(10, 20), "assertion failed: a >= -1\\.0");
  // A tiny weight against full-size layers pushes the mean far out of range: 3.03 at (1, 20), -4.6 at
  // (8, 20).
  LayeredNoise lopsided = noise::startup_noise();
  lopsided.layers = {{{1, 0.01f, 1.0f}, {2, 0.01f, -0.999f}, {3, 0.01f, 0.0f}, {4, 0.01f, 0.0f}}};
  EXPECT_DEATH(lopsided.sample(1, 20), "assertion failed: a <= 1\\.0");
  EXPECT_DEATH(lopsided.sample(8, 20), "assertion failed: a >= -1\\.0");
}

}  // namespace
