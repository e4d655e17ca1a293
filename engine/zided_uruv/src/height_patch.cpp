/*
 * Heights come from bicubic patches: the constructor copies a clamped 4 x 4 neighbourhood into
 * samples, and build_rows turns each row into a slope-limited segment. evaluate reads every row
 * segment at tx, then passes those four values through one more segment read at ty.
 */
#include "zided_uruv/height_patch.hpp"

#include <cmath>

#include "neighbourhood.hpp"
#include "noise/float_exactness.hpp"
#include "platform/fatal.hpp"

namespace zided_uruv {

namespace {

constexpr float kControlReach = 0.35f;

void check_fraction(float t) {
  if (!(t >= 0.0f && t <= 1.0f)) platform::fatal("assertion failed: (0.0..=1.0).contains(&t)");
}

}  // namespace

SlopeLimitedSegment SlopeLimitedSegment::through(float p0, float p1, float p2, float p3) {
  const float d01 = (p1 - p0) * kControlReach;
  const float d12 = (p2 - p1) * kControlReach;
  const float d23 = (p3 - p2) * kControlReach;
  // Strict < picks the later step when magnitudes tie. For p = 0, 1, 1, 3: d01 = 0.35, d12 = 0,
  // d23 = 0.7, so both picks are 0 and the segment stays flat at 1.
  const float first = std::fabs(d01) < std::fabs(d12) ? d01 : d12;
  const float second = std::fabs(d12) < std::fabs(d23) ? d12 : d23;
  return {p1, p2, p1 + first, p2 - second};
}

float SlopeLimitedSegment::at(float t) const {
  const float u = 1.0f - t;
  const float b0 = u * u * u;
  const float b1 = 3.0f * t * u * u;
  const float b2 = 3.0f * t * t * u;
  const float b3 = t * t * t;
  // In float, changing the order of this sum can change the last bits of the result.
  return b1 * control1 + b0 * start + b2 * control2 + b3 * end;
}

HeightPatch::HeightPatch(const Softmap& softmap, uint16_t col, uint16_t row) : col(col), row(row) {
  if (col >= softmap.width) platform::fatal("assertion failed: col < softmap.width");
  if (row >= softmap.height) platform::fatal("assertion failed: row < softmap.height");
  const auto columns = detail::neighbourhood(col, softmap.width);
  const auto lines = detail::neighbourhood(row, softmap.height);
  for (int r = 0; r < 4; ++r) {
    // The offset of neighbourhood row r is computed in size_t before indexing the row-major data.
    const float* line = softmap.data.data() + size_t{lines[r]} * softmap.width;
    for (int c = 0; c < 4; ++c) samples[4 * r + c] = line[columns[c]];
  }
  // build_rows must run after samples is filled, because the segments read only samples.
  build_rows();
}

void HeightPatch::build_rows() {
  for (int r = 0; r < 4; ++r) {
    const float* s = &samples[4 * r];
    rows[r] = SlopeLimitedSegment::through(s[0], s[1], s[2], s[3]);
  }
}

float HeightPatch::evaluate(float tx, float ty) const {
  check_fraction(tx);
  check_fraction(ty);
  const float r0 = rows[0].at(tx);
  const float r1 = rows[1].at(tx);
  const float r2 = rows[2].at(tx);
  const float r3 = rows[3].at(tx);
  // Running the column pass through the same limiter keeps ty from overshooting the four row
  // values much.
  return SlopeLimitedSegment::through(r0, r1, r2, r3).at(ty);
}

}  // namespace zided_uruv
