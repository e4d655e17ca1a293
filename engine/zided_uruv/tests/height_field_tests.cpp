/*
 * Tests the height field: Softmap filling, reading and bilinear sampling, the control values of
 * SlopeLimitedSegment, HeightPatch corners, border clamping and fatal checks, and PatchCache moves
 * that must match freshly built patches bit for bit. Most tests use the shared 384 × 384
 * world_grid, and the rest use small formula_grid grids with known heights.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cstdint>
#include <vector>

#include "noise/layered_noise.hpp"
#include "world_grid.hpp"
#include "zided_uruv/height_patch.hpp"
#include "zided_uruv/patch_cache.hpp"
#include "zided_uruv/softmap.hpp"

namespace {

using zided_uruv::HeightPatch;
using zided_uruv::PatchCache;
using zided_uruv::SlopeLimitedSegment;
using zided_uruv::Softmap;
using zided_uruv_test::formula_grid;
using zided_uruv_test::hex;
using zided_uruv_test::same_bits;
using zided_uruv_test::world_grid;

TEST(Softmap, HoldsTheNoiseAtEveryGridPointWithTheLastRowAndColumnRepeated) {
  const Softmap& grid = world_grid();
  const noise::LayeredNoise world = noise::startup_noise();
  ASSERT_EQ(grid.width, 384u);
  ASSERT_EQ(grid.height, 384u);
  ASSERT_EQ(grid.data.size(), 147456u);
  for (uint32_t y = 0; y < grid.height; ++y) {
    for (uint32_t x = 0; x < grid.width; ++x) {
      // Expected coordinates stop at 382, so the grid's last row and column must hold the same
      // noise as the ones before them.
      const auto nx = static_cast<uint16_t>(std::min(x, 382u));
      const auto ny = static_cast<uint16_t>(std::min(y, 382u));
      // Compared as bit patterns, so values differing only in the sign of zero would fail.
      ASSERT_EQ(hex(grid.get(x, y)), hex(world.sample(nx, ny))) << x << ", " << y;
    }
  }
}

TEST(Softmap, SampleAtMeshVerticesIsTheGridHeightThere) {
  const Softmap& grid = world_grid();
  for (uint32_t j = 0; j < 64; ++j) {
    for (uint32_t k = 0; k < 64; ++k) {
      // 384 = 6 × 64, so u = k / 64 lands exactly on grid column 6k with fx = 0. For example, k =
      // 1 gives x = 6.
      ASSERT_EQ(hex(grid.sample(static_cast<float>(k) / 64.0f, static_cast<float>(j) / 64.0f)), hex(grid.get(6 * k, 6 * j)))
          << k << ", " << j;
    }
  }
}

TEST(Softmap, SampleBlendsBetweenPointsAndRepeatsTheLastColumnAndRow) {
  // Heights rise by 1 per column and 10 per row.
  const Softmap grid = formula_grid(4, 4, [](float x, float y) { return x + 10.0f * y; });
  struct Case {
    float u, v, expected;
  };
  // At u = 1 and v = 0.25: x = 4 clamps both columns to 3, y = 1, so the result is 3 + 10 = 13. At
  // 1.75 both axes clamp to the corner (3, 3), giving 33.
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},       {0.125f, 0.0f, 0.5f},  {0.125f, 0.375f, 15.5f},  // fractions of a cell
      {0.75f, 0.75f, 33.0f},    {1.0f, 0.25f, 13.0f},  {0.25f, 1.0f, 31.0f},     // at 1: the last column or row
      {1.75f, 1.75f, 33.0f},                                                     // beyond: still the corner
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(grid.sample(c.u, c.v), c.expected) << c.u << ", " << c.v;
}

TEST(SoftmapDeathTest, ReadingOutsideTheGridIsFatal) {
  // A 3 × 2 grid: column 3 and row 2 are just outside, and five values are one short of six.
  const Softmap grid(std::vector<float>(6, 1.0f), 3, 2);
  EXPECT_DEATH(grid.get(3, 0), "assertion failed: x < self\\.width");
  EXPECT_DEATH(grid.get(0, 2), "assertion failed: y < self\\.height");
  EXPECT_DEATH(Softmap(std::vector<float>(5, 1.0f), 3, 2), "assertion failed: data\\.len\\(\\) == width \\* height");
}

TEST(SlopeLimitedSegment, ControlValuesTakeTheSmallerNeighbouringStep) {
  struct Case {
    float p0, p1, p2, p3;
    float control1, control2;
    const char* why;
  };
  // The expected values fit control1 = p1 + 0.35 × the smaller-magnitude step of (p1 − p0, p2 −
  // p1) and control2 = p2 − 0.35 × the smaller of (p2 − p1, p3 − p2). In the third case, steps 1
  // and 2 give 1 + 0.35 = 1.35, and steps 2 and −1 give 3 + 0.35 = 3.35.
  const Case cases[] = {
      {0.0f, 1.0f, 0.5f, 1.0f, 0.825f, 0.325f, "equal magnitudes: the step nearer the far side wins"},
      {5.0f, 5.0f, 8.0f, 9.0f, 5.0f, 7.65f, "a flat start keeps the first control at the start"},
      {0.0f, 1.0f, 3.0f, 2.0f, 1.35f, 3.35f, "the sign is not looked at"},
      {4.0f, 3.0f, 2.0f, 1.0f, 2.65f, 2.35f, "an even fall"},
      {7.0f, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f, "constant"},
  };
  for (const Case& c : cases) {
    const SlopeLimitedSegment s = SlopeLimitedSegment::through(c.p0, c.p1, c.p2, c.p3);
    EXPECT_FLOAT_EQ(s.control1, c.control1) << c.why;
    EXPECT_FLOAT_EQ(s.control2, c.control2) << c.why;
    // Exact equality: the segment passes through p1 at 0 and p2 at 1 with no rounding.
    EXPECT_EQ(s.at(0.0f), c.p1) << c.why;
    EXPECT_EQ(s.at(1.0f), c.p2) << c.why;
  }
  // The first case dips below its end before it arrives there.
  EXPECT_LT(SlopeLimitedSegment::through(0.0f, 1.0f, 0.5f, 1.0f).at(0.9f), 0.5f);
}

TEST(HeightPatch, CornersAreTheGridHeightsOfEveryCell) {
  const Softmap& grid = world_grid();
  for (uint32_t row = 0; row < grid.height; ++row) {
    for (uint32_t col = 0; col < grid.width; ++col) {
      const HeightPatch patch(grid, static_cast<uint16_t>(col), static_cast<uint16_t>(row));
      ASSERT_EQ(hex(patch.evaluate(0.0f, 0.0f)), hex(grid.get(col, row))) << col << ", " << row;
      // The far corner clamps to 383, so the last column and row of cells end on their own point.
      ASSERT_EQ(hex(patch.evaluate(1.0f, 1.0f)), hex(grid.get(std::min(col + 1, 383u), std::min(row + 1, 383u))))
          << col << ", " << row;
    }
  }
}

TEST(HeightPatch, BorderCellsClampTheirNeighbourhood) {
  // Heights that differ everywhere: x^2 + 7y.
  const Softmap grid = formula_grid(6, 5, [](float x, float y) { return x * x + 7.0f * y; });

  // Column 0 reads columns {0, 0, 1, 2} and row 2 reads rows {1, 2, 3, 4}, so the first two
  // samples are both grid point (0, 1). The zero first step leaves control1 at the start.
  const HeightPatch first(grid, 0, 2);
  for (const SlopeLimitedSegment& row : first.rows) EXPECT_EQ(row.control1, row.start) << "a flat start at column 0";
  EXPECT_EQ(first.samples[0], grid.get(0, 1));
  EXPECT_EQ(first.samples[1], grid.get(0, 1));

  // The last cell reads columns {4, 5, 5, 5} and rows {3, 4, 4, 4}, so each row's segment runs
  // from column 5 to itself, and rows 1 and 2 are both grid row 4.
  const HeightPatch last(grid, 5, 4);
  for (const SlopeLimitedSegment& row : last.rows) {
    EXPECT_EQ(row.end, row.start) << "the last column is constant";
    EXPECT_EQ(row.control1, row.start);
    EXPECT_EQ(row.control2, row.start);
  }
  EXPECT_FLOAT_EQ(last.evaluate(0.5f, 0.5f), grid.get(5, 4));
}

TEST(HeightPatchDeathTest, FractionsOutsideTheCellAndCellsOutsideTheGridAreFatal) {
  const Softmap grid(std::vector<float>(16, 2.0f), 4, 4);
  const HeightPatch patch(grid, 1, 1);
  const char* kFraction = "assertion failed: \\(0\\.0\\.\\.=1\\.0\\)\\.contains\\(&t\\)";
  EXPECT_DEATH(patch.evaluate(1.5f, 0.5f), kFraction);
  EXPECT_DEATH(patch.evaluate(0.5f, -0.01f), kFraction);
  // NaN fails the range check as well.
  EXPECT_DEATH(patch.evaluate(std::numeric_limits<float>::quiet_NaN(), 0.5f), kFraction);
  EXPECT_DEATH(HeightPatch(grid, 4, 0), "assertion failed: col < softmap\\.width");
  EXPECT_DEATH(HeightPatch(grid, 0, 4), "assertion failed: row < softmap\\.height");
}

// From every cell of the world grid, each way the cache can move (one row down or up, one column
// right or left, a jump, staying) must give exactly the patch a fresh build gives.
TEST(PatchCache, EveryMoveFromEveryCellEqualsAFreshPatch) {
  const Softmap& grid = world_grid();
  // Down, up, right, left, a jump, a diagonal (rebuilt, not shifted) and staying put.
  const int offsets[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {2, 3}, {-1, -1}, {0, 0}};
  for (int row = 0; row < static_cast<int>(grid.height); ++row) {
    for (int col = 0; col < static_cast<int>(grid.width); ++col) {
      for (const auto& offset : offsets) {
        const int to_col = col + offset[0], to_row = row + offset[1];
        // Targets outside the grid are skipped, because covering them is fatal.
        if (to_col < 0 || to_row < 0 || to_col >= static_cast<int>(grid.width) || to_row >= static_cast<int>(grid.height)) {
          continue;
        }
        // A new cache for each case, so every move starts from a freshly built patch.
        PatchCache cache(grid, static_cast<uint16_t>(col), static_cast<uint16_t>(row));
        const HeightPatch& moved = cache.cover(static_cast<uint16_t>(to_col), static_cast<uint16_t>(to_row));
        ASSERT_TRUE(same_bits(moved, HeightPatch(grid, static_cast<uint16_t>(to_col), static_cast<uint16_t>(to_row))))
            << "from " << col << ", " << row << " to " << to_col << ", " << to_row;
      }
    }
  }
}

TEST(PatchCache, AWalkAlongTheEdgesStaysEqualToFreshPatches) {
  const Softmap& grid = world_grid();
  // Down the first column, along the last row, up the last column, back along the first row.
  std::vector<std::pair<uint16_t, uint16_t>> walk;
  for (uint16_t r = 0; r < 384; ++r) walk.push_back({0, r});
  for (uint16_t c = 0; c < 384; ++c) walk.push_back({c, 383});
  // `r-- > 0` starting at 383 pushes 382 down to 0, so the corner reached at the end of the last
  // row is not pushed twice.
  for (uint16_t r = 383; r-- > 0;) walk.push_back({383, r});
  for (uint16_t c = 383; c-- > 0;) walk.push_back({c, 0});
  // One cache for the whole walk, so any drift from a shift would carry into the moves after it.
  PatchCache cache(grid, 0, 0);
  for (const auto& [col, row] : walk) {
    ASSERT_TRUE(same_bits(cache.cover(col, row), HeightPatch(grid, col, row))) << col << ", " << row;
  }
}

}  // namespace
