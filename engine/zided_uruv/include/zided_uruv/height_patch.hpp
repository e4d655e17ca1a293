#pragma once
// Smooth heights inside one grid cell: a bicubic patch over the cell's 4 x 4 neighbourhood, built
// from slope-limited cubic segments so that it never overshoots much past its neighbours. The
// lighting bake's rays read the terrain through it.

#include <array>
#include <cstdint>

#include "zided_uruv/softmap.hpp"

namespace zided_uruv {

// The cubic Bezier from p1 to p2 of four consecutive heights p0..p3. Each control value lies 0.35 of
// the smaller neighbouring step (in magnitude, sign ignored) away from its end; on equal magnitudes
// the step nearer the far side wins.
struct SlopeLimitedSegment {
  float start = 0.0f;     // p1
  float end = 0.0f;       // p2
  float control1 = 0.0f;  // next to p1
  float control2 = 0.0f;  // next to p2

  static SlopeLimitedSegment through(float p0, float p1, float p2, float p3);
  // The value at t in [0, 1] (not checked here; HeightPatch::evaluate checks its fractions).
  float at(float t) const;
};

// The patch of grid cell (col, row). Its neighbourhood is columns col - 1 .. col + 2 and rows
// row - 1 .. row + 2, each clamped into the grid.
struct HeightPatch {
  std::array<SlopeLimitedSegment, 4> rows{};  // one per neighbourhood row, from column col to col + 1
  uint16_t col = 0;
  uint16_t row = 0;
  std::array<float, 16> samples{};  // the neighbourhood heights, row by row

  // A cell outside the grid is a fatal stop ("assertion failed: col < softmap.width", "... row <
  // softmap.height").
  HeightPatch(const Softmap& softmap, uint16_t col, uint16_t row);

  // The height at fractions (tx, ty) of the cell. A fraction outside [0, 1] (tx checked first) is a
  // fatal stop: "assertion failed: (0.0..=1.0).contains(&t)". At (0, 0) it is the height at (col,
  // row), at (1, 1) the height at (col + 1, row + 1) clamped.
  float evaluate(float tx, float ty) const;

 private:
  friend class PatchCache;
  HeightPatch() = default;
  // Builds the row segments from `samples`.
  void build_rows();
};

}  // namespace zided_uruv
