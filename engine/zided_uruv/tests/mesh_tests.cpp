/*
 * Checks that the terrain mesh built from the shared world grid takes every sixth grid point into
 * a 64 x 64 vertex lattice with two triangles per cell. It also checks that the 16-bit grid index
 * generator matches the middleware's grid order, index for index, for several shapes, and that
 * degenerate or oversized grids are fatal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frescoline/vertex_layout.hpp"
#include "world_grid.hpp"
#include "zided_uruv/grid_indices.hpp"
#include "zided_uruv/terrain_mesh.hpp"

namespace {

using zided_uruv_test::world_grid;

TEST(TerrainMesh, HasTheGridsVerticesAndIndices) {
  const zided_uruv::TerrainMesh mesh = zided_uruv::build_terrain_mesh(world_grid());
  ASSERT_EQ(mesh.vertices.size(), 4096u);
  // 63 x 63 cells, each two triangles of three indices: 3969 x 6 = 23814.
  ASSERT_EQ(mesh.indices.size(), 23814u);
  EXPECT_EQ(mesh.indices.size() / 3, 7938u);
  const std::vector<uint16_t> first(mesh.indices.begin(), mesh.indices.begin() + 6);
  const std::vector<uint16_t> last(mesh.indices.end() - 6, mesh.indices.end());
  // The first cell's two triangles: top-left 0, the point below it 64, then 1; then 1, 64, 65.
  EXPECT_EQ(first, (std::vector<uint16_t>{0, 64, 1, 1, 64, 65}));
  // Last cell top-left is row 62, column 62: 62 x 64 + 62 = 4030.
  EXPECT_EQ(last, (std::vector<uint16_t>{4030, 4094, 4031, 4031, 4094, 4095}));

  EXPECT_EQ(mesh.vertices.front(), (zided_uruv::WorldVertex{0.0f, 0.0f, world_grid().get(0, 0)}));
  // Column 63 at a spacing of 6 gives 378.
  EXPECT_EQ(mesh.vertices.back(), (zided_uruv::WorldVertex{378.0f, 378.0f, world_grid().get(378, 378)}));
  for (uint32_t i = 0; i < 4096; ++i) {
    const uint32_t col = i % 64, row = i / 64;
    ASSERT_EQ(mesh.vertices[i], (zided_uruv::WorldVertex{6.0f * col, 6.0f * row, world_grid().get(6 * col, 6 * row)})) << i;
  }
  // The shader's texture coordinate at the far corner: texel 378 of 384.
  EXPECT_EQ(mesh.vertices.back().x / zided_uruv::kMetersPerBlock, 0.984375f);
}

// The GPU middleware draws with its own grid order; ours must be the same index for index.
TEST(GridIndices, FollowTheMiddlewaresGridOrder) {
  // Includes non-square and minimal grids, so swapping width and height or misplacing a row would
  // show.
  const uint32_t grids[][2] = {{64, 64}, {2, 31}, {2, 2}, {5, 3}};
  for (const auto& grid : grids) {
    const std::vector<uint16_t> ours = zided_uruv::grid_indices16(grid[0], grid[1]);
    ASSERT_EQ(ours.size(), frescoline::grid_index_count(grid[0], grid[1])) << grid[0] << " x " << grid[1];
    for (uint32_t k = 0; k < ours.size(); ++k) {
      ASSERT_EQ(ours[k], frescoline::grid_index(grid[0], grid[1], k)) << grid[0] << " x " << grid[1] << " index " << k;
    }
  }
}

TEST(GridIndicesDeathTest, DegenerateOrTooLargeGridsAreFatal) {
  // A grid one point wide has no cell to triangulate.
  EXPECT_DEATH(zided_uruv::grid_indices16(1, 5), "Invalid geometry");
  EXPECT_DEATH(zided_uruv::grid_indices16(4, 0), "Invalid geometry");
  // 257 x 256 = 65792 vertices, which cannot all be addressed with 16-bit indices.
  EXPECT_DEATH(zided_uruv::grid_indices16(257, 256), "called `Result::unwrap\\(\\)` on an `Err` value");
  // 256 x 256 is the largest that fits: its last index is 65535.
  EXPECT_EQ(zided_uruv::grid_indices16(256, 256).back(), 65535);
}

}  // namespace
