#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/srgb.hpp"
#include "world_grid.hpp"
#include "zided_uruv/light_texel.hpp"
#include "zided_uruv/lighting_bake.hpp"
#include "zided_uruv/softmap.hpp"
#include "zided_uruv/terrain_colour.hpp"
#include "zided_uruv/texel_light.hpp"

namespace {

using zided_uruv::Rotation;
using zided_uruv::Softmap;
using zided_uruv::Vec3;
using zided_uruv_test::formula_grid;
using zided_uruv_test::hex;
using zided_uruv_test::world_grid;

// What the shaders get from an sRGB texel byte.
double srgb_decode(uint8_t byte) {
  const double e = byte / 255.0;
  return e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
}

Softmap flat_grid(uint32_t width, uint32_t height, float level) {
  return formula_grid(width, height, [level](float, float) { return level; });
}

// The light of ground that nothing shades: no ray blocked, diffuse 0.8414.
constexpr double kOpenFlatLight = 1.0 - 0.3 * (1.0 - 0.8414);

TEST(TexelLight, AFlatGridIsLitTheSameEverywhere) {
  for (float level : {0.0f, -250.0f, 1200.0f}) {
    const Softmap grid = flat_grid(12, 9, level);
    for (uint16_t y = 0; y < 9; ++y) {
      for (uint16_t x = 0; x < 12; ++x) {
        ASSERT_NEAR(zided_uruv::texel_light(grid, x, y), kOpenFlatLight, 1e-6) << x << ", " << y << " at " << level;
      }
    }
  }
}

TEST(TexelLight, ATexelAtTheBottomOfAWellIsFullyShaded) {
  // Height 10 everywhere but 0 at (8, 8): every ray meets a wall within its first half step.
  Softmap grid = flat_grid(16, 16, 10.0f);
  grid.data[8 * 16 + 8] = 0.0f;
  EXPECT_EQ(zided_uruv::texel_light(grid, 8, 8), 0.7f);
  // The rim around it still sees the sky above the well.
  EXPECT_GT(zided_uruv::texel_light(grid, 7, 7), 0.7f);
}

TEST(TexelLight, WorldLightsLieInRangeAndArePinnedBitForBit) {
  const Softmap& grid = world_grid();
  for (uint16_t y = 0; y < 384; y += 23) {
    for (uint16_t x = 0; x < 384; x += 23) {
      const float light = zided_uruv::texel_light(grid, x, y);
      ASSERT_GE(light, 0.7f) << x << ", " << y;
      ASSERT_LE(light, 1.0f) << x << ", " << y;
    }
  }
  struct Case {
    uint16_t x, y;
    uint32_t bits;
  };
  // Pinned from this code at -O0 and -O2 alike; a change means the arithmetic changed (an
  // evaluation order, or multiply-adds fused by the compiler).
  const Case cases[] = {
      {0, 0, 0x3f73d1cc},      // 0.95242: open flat ground
      {383, 383, 0x3f73d1cc},  // the far corner, no differences across the border
      {200, 100, 0x3f7d151c},  // 0.98860335: facing the light
      {36, 350, 0x3f73c337},   // 0.9521975: under the vehicle's start
      {150, 250, 0x3f72f20e},  // 0.94900596: some rays blocked
      {300, 20, 0x3f73d1d2},
      {7, 191, 0x3f73d1cd},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(zided_uruv::texel_light(grid, c.x, c.y)), hex(std::bit_cast<float>(c.bits))) << c.x << ", " << c.y;
  }
}

// A grid one point wide (or high) has no cell beside its column: its rays stay on it, and so it is lit
// exactly as its twin two points wide whose second column repeats the first.
TEST(TexelLight, AGridOnePointWideOrHighIsLitAsItsTwinWithThatPointRepeated) {
  auto hills = [](float x, float y) { return 4.0f * std::sin(0.7f * (x + y)) + 0.5f * y - 0.3f * x; };
  struct Case {
    uint32_t width, height;
  };
  const Case cases[] = {{1, 9}, {9, 1}, {1, 1}};
  for (const Case& c : cases) {
    const Softmap grid = formula_grid(c.width, c.height, hills);
    const Softmap twin = formula_grid(std::max(c.width, 2u), std::max(c.height, 2u), [&](float x, float y) {
      return grid.get(std::min(static_cast<uint32_t>(x), c.width - 1), std::min(static_cast<uint32_t>(y), c.height - 1));
    });
    const std::vector<float> lights = zided_uruv::bake_terrain_lights_here(grid);
    const std::vector<float> twin_lights = zided_uruv::bake_terrain_lights_here(twin);
    ASSERT_EQ(lights.size(), size_t{c.width} * c.height);
    for (uint32_t y = 0; y < c.height; ++y) {
      for (uint32_t x = 0; x < c.width; ++x) {
        EXPECT_EQ(hex(lights[y * c.width + x]), hex(twin_lights[y * twin.width + x]))
            << c.width << " x " << c.height << " at " << x << ", " << y;
      }
    }
  }
}

TEST(TexelLight, NormalsUseForwardDifferencesAndNoneAcrossTheBorder) {
  const Softmap grid = formula_grid(5, 4, [](float x, float y) { return x + 2.0f * y; });
  struct Case {
    uint32_t x, y;
    double dx, dy;
  };
  const Case cases[] = {{1, 1, 1, 2}, {4, 1, 0, 2}, {1, 3, 1, 0}, {4, 3, 0, 0}};
  for (const Case& c : cases) {
    const Vec3 n = zided_uruv::terrain_normal(grid, c.x, c.y);
    const double length = std::sqrt(c.dx * c.dx + c.dy * c.dy + 1.0);
    EXPECT_NEAR(n.x, -c.dx / length, 1e-6) << c.x << ", " << c.y;
    EXPECT_NEAR(n.y, -c.dy / length, 1e-6) << c.x << ", " << c.y;
    EXPECT_NEAR(n.z, 1.0 / length, 1e-6) << c.x << ", " << c.y;
  }
}

TEST(RotationFromUp, TurnsUpOntoTheNormalAndStaysARotation) {
  const Vec3 normals[] = {{0.0f, 0.0f, 1.0f}, {0.6f, 0.0f, 0.8f}, {-0.48f, 0.6f, 0.64f}, {0.0f, -0.995f, 0.0998749f}};
  for (const Vec3& n : normals) {
    const Rotation r = zided_uruv::rotation_from_up(n);
    const Vec3 up = r.turn({0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(up.x, n.x, 1e-6);
    EXPECT_NEAR(up.y, n.y, 1e-6);
    EXPECT_NEAR(up.z, n.z, 1e-6);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double dot = double{r.m[i][0]} * r.m[j][0] + double{r.m[i][1]} * r.m[j][1] + double{r.m[i][2]} * r.m[j][2];
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-5) << "rows " << i << " and " << j;
      }
    }
  }
  const Rotation identity = zided_uruv::rotation_from_up({0.0f, 0.0f, 1.0f});
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(identity.m[i][j], i == j ? 1.0f : 0.0f);
  }
}

TEST(RotationFromUpDeathTest, StraightDownHasNoRotation) {
  EXPECT_DEATH(zided_uruv::rotation_from_up({0.0f, 0.0f, -1.0f}), "assertion failed: c != -1\\.0");
}

TEST(TexelLight, RayDirectionsSweepPolarAnglesOuterAndAzimuthsInner) {
  const auto& directions = zided_uruv::local_ray_directions();
  const double degree = 3.14159265358979 / 180.0;
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      const Vec3 d = directions[12 * i + j];
      const double a = 7.5 * i * degree, b = (90.0 + 30.0 * j) * degree;
      ASSERT_NEAR(d.x, std::cos(b) * std::sin(a), 1e-6) << i << ", " << j;
      ASSERT_NEAR(d.y, std::sin(b) * std::sin(a), 1e-6) << i << ", " << j;
      ASSERT_NEAR(d.z, std::cos(a), 1e-6) << i << ", " << j;
    }
  }
}

TEST(LightTexel, EachLightIsAGreySrgbTexelThatDecodesToIt) {
  for (int step = 0; step <= 1000; ++step) {
    const float light = static_cast<float>(step) / 1000.0f;
    const uint32_t texel = zided_uruv::light_texel(light);
    const auto b = static_cast<uint8_t>(texel), g = static_cast<uint8_t>(texel >> 8), r = static_cast<uint8_t>(texel >> 16);
    ASSERT_EQ(texel >> 24, 0xFFu) << light;
    ASSERT_EQ(b, r) << light;
    ASSERT_EQ(g, r) << light;
    // The nearest byte in sRGB: no other byte's encoding is nearer to the light's.
    const double encoded = platform::srgb_encode(light) * 255.0;
    ASSERT_LE(std::abs(encoded - r), 0.5 + 1e-4) << light;
    // And what the shader's red channel reads back is the light, within one sRGB step.
    const double step_size = std::max(srgb_decode(r) - srgb_decode(r == 0 ? 0 : r - 1), srgb_decode(r == 255 ? 255 : r + 1) - srgb_decode(r));
    ASSERT_NEAR(srgb_decode(r), light, step_size / 2 + 1e-6) << light;
  }
  struct Case {
    float light;
    uint32_t texel;
  };
  const Case cases[] = {{0.0f, 0xFF000000}, {0.7f, 0xFFDADADA}, {static_cast<float>(kOpenFlatLight), 0xFFFAFAFA}, {1.0f, 0xFFFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(zided_uruv::light_texel(c.light), c.texel) << c.light;
  EXPECT_EQ(zided_uruv::light_texels(std::vector<float>{0.7f, 1.0f}), (std::vector<uint32_t>{0xFFDADADA, 0xFFFFFFFF}));
}

TEST(TerrainColour, GreenFollowsHeightBeforeTheLight) {
  const zided_uruv::Rgb ground = zided_uruv::terrain_colour_unlit(0.0f);
  EXPECT_NEAR(ground.red, 0.0602, 1e-4);
  EXPECT_NEAR(ground.green, 0.2198, 1e-6);
  EXPECT_NEAR(ground.blue, 0.0796, 1e-4);
  // High ground: saturation past 1 sends red below 0.
  EXPECT_LT(zided_uruv::terrain_colour_unlit(1000.0f).red, 0.0f);
}

TEST(TerrainColour, TexelsAreTheLitColourAsSrgbBytes) {
  struct Case {
    float height, light;
    uint32_t texel;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0xFF0F3814},     // 15.35, 56.05, 20.30
      {0.0f, 0.7f, 0xFF0B270E},     // 10.75, 39.23, 14.21
      {1000.0f, 1.0f, 0xFF001200},   // red and blue clipped at 0
      {-1500.0f, 1.0f, 0xFF747174},  // low ground: nearly grey and brighter
  };
  for (const Case& c : cases) {
    const Softmap grid = flat_grid(3, 2, c.height);
    const std::vector<float> lights(6, c.light);
    EXPECT_EQ(zided_uruv::terrain_colour(grid, lights, 2, 1), c.texel) << c.height << " lit " << c.light;
  }
  // The map is row by row.
  Softmap grid = flat_grid(3, 2, 0.0f);
  std::vector<float> lights(6, 1.0f);
  lights[4] = 0.7f;  // (1, 1)
  const std::vector<uint32_t> map = zided_uruv::terrain_colour_map(grid, lights);
  ASSERT_EQ(map.size(), 6u);
  EXPECT_EQ(map[4], 0xFF0B270Eu);
  EXPECT_EQ(map[3], 0xFF0F3814u);
}

}  // namespace
