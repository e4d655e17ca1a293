/*
 * Tests for the vehicle's state: its starting values, what move_vehicle changes on each step
 * (including after y turns negative, where heights come from the clamped edge row), and the quad
 * vehicle_vertices builds around a position.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "noise/layered_noise.hpp"
#include "vandrel/vehicle_state.hpp"

namespace {

using zided_uruv::WorldVertex;

TEST(VehicleState, StartsAtTheRoadsFarEndUnselected) {
  const vandrel::VehicleState state;
  EXPECT_EQ(state.x, 36.0f);
  EXPECT_EQ(state.y, 350.0f);
  EXPECT_EQ(state.height, 0.0f);
  EXPECT_EQ(state.noise, noise::startup_noise());
  EXPECT_EQ(state.id, 0);
  EXPECT_FALSE(state.selected);
  EXPECT_FALSE(state.mousedown);
}

TEST(VehicleState, EachStepMovesDownTheRoadAndRefreshesTheGround) {
  vandrel::VehicleState state;
  vandrel::move_vehicle(state);
  // Comparing bit patterns requires the exact float that one step of -0.03 produces from 350, not
  // just a close value.
  EXPECT_EQ(std::bit_cast<uint32_t>(state.y), std::bit_cast<uint32_t>(349.97000122f));
  EXPECT_EQ(state.x, 36.0f);
  EXPECT_EQ(state.height, state.noise.sample_bilinear(36.0f, 349.97000122f));

  // y first turns negative at step 11,668; past the edge the ground is the edge row's.
  int steps = 1;
  while (state.y >= 0.0f) {
    vandrel::move_vehicle(state);
    ++steps;
  }
  EXPECT_EQ(steps, 11668);
  // y is negative here, yet the height equals the sample at y = 0, so the noise clamps off-grid
  // lookups to the edge row.
  EXPECT_EQ(state.height, state.noise.sample_bilinear(36.0f, 0.0f));
}

TEST(VehicleVertices, AreTheFootprintsCornersOneAboveTheGround) {
  const noise::LayeredNoise world = noise::startup_noise();
  const float x = 36.0f, y = 349.97000122f;
  const auto quad = vandrel::vehicle_vertices(world, x, y);
  const float corners[4][2] = {{x - 1.09965f, y - 2.5f}, {x + 1.09965f, y - 2.5f}, {x - 1.09965f, y + 2.5f}, {x + 1.09965f, y + 2.5f}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(quad[k].x, corners[k][0], 1e-5) << k;
    EXPECT_NEAR(quad[k].y, corners[k][1], 1e-4) << k;
    // Exact equality: each corner's z is sampled at that corner's own x and y, not at the centre,
    // plus one.
    EXPECT_EQ(quad[k].z, world.sample_bilinear(quad[k].x, quad[k].y) + 1.0f) << k;
  }
  EXPECT_NEAR(quad[1].x - quad[0].x, vandrel::kVehicleWidth, 1e-5);
  EXPECT_NEAR(quad[2].y - quad[0].y, vandrel::kVehicleDepth, 1e-4);
  // Off the grid the vertices follow the clamped edge.
  const auto gone = vandrel::vehicle_vertices(world, 36.0f, -40.0f);
  // At y = -40 all four corners stay below zero (y ± 2.5), so each z is the edge-row height at its
  // own x plus one.
  for (const WorldVertex& v : gone) EXPECT_EQ(v.z, world.sample_bilinear(v.x, 0.0f) + 1.0f);
}

}  // namespace
