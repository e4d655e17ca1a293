#pragma once
// The road's and the vehicle's meshes on the CPU: grids of quads with (columns + 1) x (rows + 1)
// vertices, vertex k at column k mod (columns + 1) and row k div (columns + 1), indexed in the GPU
// middleware's grid order. The road is a strip of 1 x 30 quads from y = 0 to 375 at x = 30 to 40.375,
// lying 0.5 above the ground; the vehicle is one quad (vehicle_state.hpp has its grid and places its
// vertices).

#include <cstdint>
#include <vector>

#include "noise/layered_noise.hpp"
#include "zided_uruv/world_vertex.hpp"

namespace vandrel {

inline constexpr uint32_t kRoadColumns = 1;
inline constexpr uint32_t kRoadRows = 30;
inline constexpr float kRoadColumnWidth = 10.375f;
inline constexpr float kRoadLeft = 30.0f;
inline constexpr float kRoadRowLength = 12.5f;
inline constexpr float kRoadLift = 0.5f;  // above the ground

// The road's 62 vertices: (c x 10.375 + 30, r x 12.5, ground there + 0.5) on the given noise.
std::vector<zided_uruv::WorldVertex> road_vertices(const noise::LayeredNoise& noise);

// The index buffers: 180 indices for the road, 6 (0, 2, 1, 1, 2, 3) for the vehicle.
std::vector<uint16_t> road_indices();
std::vector<uint16_t> vehicle_indices();

// The triangles a pass draws for a grid of quads: (2 x (columns + 1) - 2) x rows, 60 for the road and
// 2 for the vehicle.
uint32_t grid_triangle_count(uint32_t columns, uint32_t rows);

}  // namespace vandrel
