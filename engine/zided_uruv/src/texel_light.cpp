#include "zided_uruv/texel_light.hpp"

#include <algorithm>
#include <cmath>

#include "noise/float_exactness.hpp"
#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"
#include "zided_uruv/patch_cache.hpp"

namespace zided_uruv {

namespace {

constexpr float kStepLength = 0.5f;  // grid units
constexpr int kSteps = 6;
constexpr float kHeightTolerance = 0.5f;
constexpr float kOcclusionWeight = 1.8f;
constexpr float kDarkening = -0.3f;
constexpr float kRayStepCount = 864.0f;  // 144 rays x 6 steps
constexpr float kPolarStep = 0.1308997f;    // 7.5 degrees
constexpr float kAzimuthStep = 0.5235988f;  // 30 degrees
constexpr float kAzimuthStart = 1.5707964f; // 90 degrees

// A ray stays within the cells that have a next column (row), so that its patch never reaches past
// the grid: up to size - 2. A grid one point wide (high) has no such cell, and its rays stay on that
// one column (row), as they stay on the first column of a grid two points wide.
float clamp_to_cells(float p, uint32_t size) {
  const float last = size < 2 ? 0.0f : static_cast<float>(size - 2);
  return p < 0.0f ? 0.0f : (p > last ? last : p);
}

// How many of a ray's six steps are free before the terrain rises above it: 6 when none is blocked,
// k - 1 when step k is the first blocked one.
int free_steps(const Softmap& softmap, PatchCache& cache, float x, float y, float h0, Vec3 d) {
  for (int k = 1; k <= kSteps; ++k) {
    const float s = static_cast<float>(k) * kStepLength;
    const float px = clamp_to_cells(x + d.x * s, softmap.width);
    const float py = clamp_to_cells(y + d.y * s, softmap.height);
    const float cell_x = std::floor(px);
    const float cell_y = std::floor(py);
    const HeightPatch& patch = cache.cover(platform::saturating_cast<uint16_t>(cell_x), platform::saturating_cast<uint16_t>(cell_y));
    const float ground = patch.evaluate(px - cell_x, py - cell_y);
    const float ray = h0 + d.z * s;
    if (ground > ray + kHeightTolerance) return k - 1;
  }
  return kSteps;
}

}  // namespace

Vec3 Rotation::turn(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Rotation rotation_from_up(Vec3 n) {
  const Vec3 a{0.0f, 0.0f, 1.0f};
  const Vec3 v{a.y * n.z - a.z * n.y, a.z * n.x - a.x * n.z, a.x * n.y - a.y * n.x};
  const float c = a.x * n.x + a.y * n.y + a.z * n.z;
  if (c == -1.0f) platform::fatal("assertion failed: c != -1.0");
  const float k = 1.0f / (1.0f + c);
  Rotation r;
  r.m[0] = {1.0f - k * (v.y * v.y + v.z * v.z), k * v.x * v.y - v.z, v.y + k * v.x * v.z};
  r.m[1] = {v.z + k * v.x * v.y, 1.0f - k * (v.x * v.x + v.z * v.z), k * v.y * v.z - v.x};
  r.m[2] = {k * v.x * v.z - v.y, v.x + k * v.y * v.z, 1.0f - k * (v.x * v.x + v.y * v.y)};
  return r;
}

Vec3 terrain_normal(const Softmap& softmap, uint32_t x, uint32_t y) {
  const float h = softmap.get(x, y);
  const float hx = softmap.get(std::min(x + 1, softmap.width - 1), y);
  const float hy = softmap.get(x, std::min(y + 1, softmap.height - 1));
  const float dx = hx - h;
  const float dy = hy - h;
  const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
  return {-dx / length, -dy / length, 1.0f / length};
}

const std::array<Vec3, 144>& local_ray_directions() {
  static const std::array<Vec3, 144> directions = [] {
    std::array<Vec3, 144> out;
    for (int i = 0; i < 12; ++i) {
      float sin_a, cos_a;
      ::sincosf(static_cast<float>(i) * kPolarStep, &sin_a, &cos_a);
      for (int j = 0; j < 12; ++j) {
        float sin_b, cos_b;
        ::sincosf(static_cast<float>(j) * kAzimuthStep + kAzimuthStart, &sin_b, &cos_b);
        out[12 * i + j] = {cos_b * sin_a, sin_b * sin_a, cos_a};
      }
    }
    return out;
  }();
  return directions;
}

float texel_light(const Softmap& softmap, uint16_t x, uint16_t y) {
  const Vec3 n = terrain_normal(softmap, x, y);
  PatchCache cache(softmap, x, y);
  const float h0 = cache.patch().evaluate(0.0f, 0.0f);

  float dif = kLightDirection.x * n.x + kLightDirection.y * n.y + kLightDirection.z * n.z;
  if (!(dif > 0.0f)) dif = 0.0f;  // NaN counts as 0 too

  const Rotation r = rotation_from_up(n);
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  int free = 0;
  for (const Vec3& local : local_ray_directions()) free += free_steps(softmap, cache, fx, fy, h0, r.turn(local));

  const float visibility = static_cast<float>(free) / kRayStepCount;
  const float shade = std::clamp((1.0f - visibility) * kOcclusionWeight + (1.0f - dif), 0.0f, 1.0f);
  return 1.0f + kDarkening * shade;
}

}  // namespace zided_uruv
