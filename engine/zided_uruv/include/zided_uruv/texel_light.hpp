#pragma once
// The light of one grid point: ambient occlusion from 144 short rays marched over the terrain's
// bicubic patches, mixed with a fixed directional light. The result lies in [0.7, 1.0]: 1 - 0.3 x
// shade, where shade = clamp((1 - visibility) x 1.8 + (1 - diffuse), 0, 1).

#include <array>
#include <cstdint>

#include "zided_uruv/softmap.hpp"

namespace zided_uruv {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The unit direction towards the light (up is +z).
inline constexpr Vec3 kLightDirection{-0.382f, -0.382f, 0.8414f};

// A 3 x 3 rotation, rows first.
struct Rotation {
  std::array<std::array<float, 3>, 3> m{};
  Vec3 turn(Vec3 v) const;
};

// The rotation that turns +z onto the unit vector n (Rodrigues' formula). n = -z has no such
// rotation and is a fatal stop: "assertion failed: c != -1.0".
Rotation rotation_from_up(Vec3 n);

// The terrain normal at grid point (x, y) from the forward differences to the next column and row (0
// across the last column or row).
Vec3 terrain_normal(const Softmap& softmap, uint32_t x, uint32_t y);

// The 144 ray directions around +z, before they are turned onto the normal: polar angles 0 to 82.5
// degrees in steps of 7.5, and within each, azimuths 90 to 420 degrees in steps of 30.
const std::array<Vec3, 144>& local_ray_directions();

// The light at grid point (x, y), which must lie in the grid. The rays are held inside the grid; on a
// grid one point wide or high they stay on its one column or row.
float texel_light(const Softmap& softmap, uint16_t x, uint16_t y);

}  // namespace zided_uruv
