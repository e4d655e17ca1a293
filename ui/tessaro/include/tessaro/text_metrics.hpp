#pragma once
// What a text view takes from its laid-out lines: width, height and baseline in whole pixels.
//
// Width: the rightmost glyph edge (x + advance), else the widest line; ceilings, at most 0xFFFF.
// Height: from the highest line top (baseline - line height) to the lowest line bottom (baseline +
// 0.3 x line height), ceiling. Baseline: counted up from the bottom edge to the last line's
// baseline, never below 0 (a face whose ascent far exceeds its line height can put the baseline
// below the computed height).

#include <cstdint>
#include <vector>

#include "headline/size.hpp"
#include "tessaro/layout_run.hpp"

namespace tessaro {

uint16_t measure_text_width(const std::vector<LayoutRun>& runs);
uint16_t text_height(const std::vector<LayoutRun>& runs);
// The last line's baseline position, rounded (halves away from zero), 0 when negative or no lines.
uint16_t last_baseline_offset(const std::vector<LayoutRun>& runs);

// Min and max width the width, min and max height the height, and the baseline.
headline::Size text_size(const std::vector<LayoutRun>& runs);

// How far drawing moves the text down so that lines reaching above the layout's top stay inside:
// the integer part of -(highest line top) when that is negative, else 0.
int32_t text_vertical_shift(const std::vector<LayoutRun>& runs);

}  // namespace tessaro
