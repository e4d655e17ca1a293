/*
 * Builds a square terrain mesh of kTerrainMeshSide × kTerrainMeshSide vertices, laid out
 * kTerrainMeshSpacing apart in x and y. Each vertex's z comes from sampling the softmap at col /
 * side and row / side, and the triangle indices come from grid_indices16.
 */
#include "zided_uruv/terrain_mesh.hpp"

#include "noise/float_exactness.hpp"
#include "zided_uruv/grid_indices.hpp"

namespace zided_uruv {

TerrainMesh build_terrain_mesh(const Softmap& softmap) {
  TerrainMesh mesh;
  mesh.vertices.reserve(kTerrainMeshSide * kTerrainMeshSide);
  const float side = static_cast<float>(kTerrainMeshSide);
  for (uint32_t row = 0; row < kTerrainMeshSide; ++row) {
    for (uint32_t col = 0; col < kTerrainMeshSide; ++col) {
      const float c = static_cast<float>(col);
      const float r = static_cast<float>(row);
      // The sample coordinates run from 0 up to (side − 1) / side, so the mesh never samples at u
      // or v = 1.
      mesh.vertices.push_back({c * kTerrainMeshSpacing, r * kTerrainMeshSpacing, softmap.sample(c / side, r / side)});
    }
  }
  mesh.indices = grid_indices16(kTerrainMeshSide, kTerrainMeshSide);
  return mesh;
}

}  // namespace zided_uruv
