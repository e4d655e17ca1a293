/*
 * Turns laid-out text lines into whole-pixel sizes: width from the rightmost glyph edge, height
 * from the highest line top down to the lowest line's reach below its baseline, and the last
 * line's rounded baseline. text_size combines all three, and text_vertical_shift says how far to
 * move drawing down when a top lies above zero.
 */
#include "tessaro/text_metrics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/saturating_cast.hpp"

namespace tessaro {

namespace {

// 0.3 as single precision (0x3E99999A): how far a line reaches below its baseline.
constexpr float kBelowBaseline = 0.3f;

uint16_t ceiling_u16(float value) { return platform::saturating_cast<uint16_t>(std::ceil(value)); }

// Yields +infinity when there are no runs, so callers return early on empty input.
float highest_top(const std::vector<LayoutRun>& runs) {
  float top = std::numeric_limits<float>::infinity();
  for (const LayoutRun& run : runs) top = std::min(top, run.line_y - run.line_height);
  return top;
}

}  // namespace

uint16_t measure_text_width(const std::vector<LayoutRun>& runs) {
  float right = 0;
  float widest_line = 0;
  for (const LayoutRun& run : runs) {
    widest_line = std::max(widest_line, run.line_w);
    for (const LayoutGlyph& glyph : run.glyphs) right = std::max(right, glyph.x + glyph.w);
  }
  // With no glyph edge past zero, the widest line_w is used instead; one glyphless line of 7.5
  // gives 8.
  return ceiling_u16(right != 0 ? right : widest_line);
}

uint16_t text_height(const std::vector<LayoutRun>& runs) {
  if (runs.empty()) return 0;
  float bottom = -std::numeric_limits<float>::infinity();
  for (const LayoutRun& run : runs) bottom = std::max(bottom, run.line_y + kBelowBaseline * run.line_height);
  // A baseline of 24.5 and height of 28 give a top of -3.5 and a bottom of 32.9, so the height is
  // ceil(36.4) = 37.
  return ceiling_u16(std::max(bottom - highest_top(runs), 0.0f));
}

uint16_t last_baseline_offset(const std::vector<LayoutRun>& runs) {
  if (runs.empty()) return 0;
  return platform::saturating_cast<uint16_t>(std::round(runs.back().line_y));
}

headline::Size text_size(const std::vector<LayoutRun>& runs) {
  uint16_t height = text_height(runs);
  uint16_t width = measure_text_width(runs);
  uint16_t baseline = headline::remainder(height, last_baseline_offset(runs));
  return {width, width, height, height, baseline};
}

int32_t text_vertical_shift(const std::vector<LayoutRun>& runs) {
  if (runs.empty()) return 0;
  float top = highest_top(runs);
  // A top of -3.5 gives a shift of 3.
  return top < 0 ? platform::saturating_cast<int32_t>(-top) : 0;
}

}  // namespace tessaro
