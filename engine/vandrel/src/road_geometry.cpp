/*
 * Lays the road out as a grid of vertices lifted kRoadLift above the noise surface, and builds the
 * triangle index lists for the road and vehicle grids.
 */
#include "vandrel/road_geometry.hpp"

#include "noise/float_exactness.hpp"
#include "vandrel/vehicle_state.hpp"
#include "zided_uruv/grid_indices.hpp"

namespace vandrel {

std::vector<zided_uruv::WorldVertex> road_vertices(const noise::LayeredNoise& noise) {
  const uint32_t per_row = kRoadColumns + 1;
  std::vector<zided_uruv::WorldVertex> vertices;
  vertices.reserve(per_row * (kRoadRows + 1));
  for (uint32_t k = 0; k < per_row * (kRoadRows + 1); ++k) {
    // Vertices run row by row: with two vertices per row, k = 3 is column 1 of row 1.
    const float x = static_cast<float>(k % per_row) * kRoadColumnWidth + kRoadLeft;
    const float y = static_cast<float>(k / per_row) * kRoadRowLength;
    vertices.push_back({x, y, noise.sample_bilinear(x, y) + kRoadLift});
  }
  return vertices;
}

std::vector<uint16_t> road_indices() { return zided_uruv::grid_indices16(kRoadColumns + 1, kRoadRows + 1); }

std::vector<uint16_t> vehicle_indices() { return zided_uruv::grid_indices16(kVehicleColumns + 1, kVehicleRows + 1); }

// Two triangles per cell, so 1 column by 30 rows gives 60.
uint32_t grid_triangle_count(uint32_t columns, uint32_t rows) { return (2 * (columns + 1) - 2) * rows; }

}  // namespace vandrel
