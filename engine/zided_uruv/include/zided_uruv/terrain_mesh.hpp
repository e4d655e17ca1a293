#pragma once
// The ground mesh: 64 x 64 vertices, one every 6 grid points (0 to 378 on both axes), heights from
// the softmap, and the grid's 23,814 indices (7938 triangles). CPU data only; the terrain pass
// uploads it.

#include <cstdint>
#include <vector>

#include "zided_uruv/softmap.hpp"
#include "zided_uruv/world_vertex.hpp"

namespace zided_uruv {

inline constexpr uint32_t kTerrainMeshSide = 64;      // vertices along each axis
inline constexpr float kTerrainMeshSpacing = 6.0f;    // world units between neighbouring vertices
inline constexpr float kMetersPerBlock = 384.0f;      // world units per light-map width

struct TerrainMesh {
  std::vector<WorldVertex> vertices;  // vertex i = row x 64 + col at (6 col, 6 row, height there)
  std::vector<uint16_t> indices;
};

TerrainMesh build_terrain_mesh(const Softmap& softmap);

}  // namespace zided_uruv
