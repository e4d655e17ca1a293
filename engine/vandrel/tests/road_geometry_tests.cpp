/*
 * Pins the road's vertex layout and both index lists to exact values, and checks
 * grid_triangle_count against the road's index count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "noise/layered_noise.hpp"
#include "vandrel/road_geometry.hpp"
#include "vandrel/vehicle_state.hpp"

namespace {

using zided_uruv::WorldVertex;

TEST(RoadGeometry, IsAStripOfThirtyQuadsLyingOnTheGround) {
  const noise::LayeredNoise world = noise::startup_noise();
  const std::vector<WorldVertex> road = vandrel::road_vertices(world);
  // 62 vertices are 2 per row over 31 rows; 744 bytes is 12 per vertex.
  ASSERT_EQ(road.size(), 62u);
  EXPECT_EQ(road.size() * sizeof(WorldVertex), 744u);
  // Exact z equality holds because both sides compute the same sample_bilinear call plus 0.5.
  EXPECT_EQ(road.front(), (WorldVertex{30.0f, 0.0f, world.sample_bilinear(30.0f, 0.0f) + 0.5f}));
  // The far corner: x is 30 + 10.375, and y is 30 rows of 12.5 = 375.
  EXPECT_EQ(road.back(), (WorldVertex{40.375f, 375.0f, world.sample_bilinear(40.375f, 375.0f) + 0.5f}));
  for (size_t k = 0; k < road.size(); ++k) {
    EXPECT_EQ(road[k].x, k % 2 == 0 ? 30.0f : 40.375f) << k;
    EXPECT_EQ(road[k].y, static_cast<float>(k / 2) * 12.5f) << k;
  }
  // Pinned: 35.2047 + 0.5 at the start (the noise's own values are pinned in its tests).
  EXPECT_FLOAT_EQ(road.front().z, 35.704685f);
}

TEST(RoadGeometry, IndexBuffersFollowTheGridOrder) {
  const std::vector<uint16_t> road = vandrel::road_indices();
  ASSERT_EQ(road.size(), 180u);
  // Each quad is two triangles, (a, a+2, a+1) then (a+1, a+2, a+3), for a = 0, 2 and so on; the
  // last quad starts at 58.
  EXPECT_EQ(std::vector<uint16_t>(road.begin(), road.begin() + 12), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
  EXPECT_EQ(std::vector<uint16_t>(road.end() - 6, road.end()), (std::vector<uint16_t>{58, 60, 59, 59, 60, 61}));
  EXPECT_EQ(road.size() * sizeof(uint16_t), 360u);
  EXPECT_EQ(vandrel::vehicle_indices(), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));

  EXPECT_EQ(vandrel::grid_triangle_count(vandrel::kRoadColumns, vandrel::kRoadRows), 60u);
  EXPECT_EQ(vandrel::grid_triangle_count(vandrel::kVehicleColumns, vandrel::kVehicleRows), 2u);
  // 60 triangles of 3 indices each give the 180 checked above.
  EXPECT_EQ(vandrel::grid_triangle_count(vandrel::kRoadColumns, vandrel::kRoadRows) * 3, road.size());
}

}  // namespace
