#pragma once
// A vertex of the terrain, the road or the vehicle: world x and y on the ground plane, z the height.
// Three f32, 12 bytes, as the vertex buffers hold them (fields "x", "y", "z").

namespace zided_uruv {

struct WorldVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  friend bool operator==(const WorldVertex&, const WorldVertex&) = default;
};
static_assert(sizeof(WorldVertex) == 12);

}  // namespace zided_uruv
