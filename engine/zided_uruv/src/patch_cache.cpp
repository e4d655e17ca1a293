/*
 * Keeps one HeightPatch, the 4×4 neighbourhood of heights around a grid cell, and moves it to a
 * requested cell. A step of one row or column shifts the held samples and reads only the line that
 * enters. Any other target is rebuilt from the grid. The cache stores a pointer to the Softmap, so
 * the grid must outlive it. Samples are held row by row: samples[4 * r + c], with rows[r] the
 * segment through row r.
 */
#include "zided_uruv/patch_cache.hpp"

#include <algorithm>

#include "neighbourhood.hpp"
#include "noise/float_exactness.hpp"

namespace zided_uruv {

namespace {

// One neighbourhood line of four heights along x (`columns`) at grid row `line`.
void read_line(const Softmap& softmap, const std::array<uint32_t, 4>& columns, uint32_t line, float* out) {
  // Start of grid row `line` in the row-major data; the size_t widening keeps line × width from
  // overflowing 32 bits.
  const float* heights = softmap.data.data() + size_t{line} * softmap.width;
  for (int c = 0; c < 4; ++c) out[c] = heights[columns[c]];
}

}  // namespace

PatchCache::PatchCache(const Softmap& softmap, uint16_t col, uint16_t row)
    : softmap_(&softmap), patch_(softmap, col, row) {}

const HeightPatch& PatchCache::cover(uint16_t col, uint16_t row) {
  // Clamped like the neighbourhood. At row 0 `up` is 0, which equals patch_.row, so the "already
  // there" branch must be tested first; otherwise move_up would run and decrement row 0.
  const uint16_t up = patch_.row == 0 ? 0 : patch_.row - 1;
  const uint16_t left = patch_.col == 0 ? 0 : patch_.col - 1;
  // Checked before any move, so a shift never reads past the grid.
  if (col >= softmap_->width || row >= softmap_->height) {
    rebuild(col, row);  // a fatal stop, as for any patch outside the grid
  } else if (col == patch_.col && row == patch_.row) {
    // already there
  } else if (col == patch_.col && row == patch_.row + 1) {
    move_down();
  } else if (col == patch_.col && row == up) {
    move_up();
  } else if (row == patch_.row && col == patch_.col + 1) {
    move_right();
  } else if (row == patch_.row && col == left) {
    move_left();
  } else {
    // Jumps, diagonals and moves of more than one cell are not shifted.
    rebuild(col, row);
  }
  return patch_;
}

// The neighbourhood of the new cell is that of the old one shifted by one line, because both are
// clamped the same way; only the line that enters is read.
void PatchCache::move_down() {
  patch_.row += 1;
  // Rows 1..3 of samples become rows 0..2, and the segments follow them.
  std::copy(patch_.samples.begin() + 4, patch_.samples.end(), patch_.samples.begin());
  std::copy(patch_.rows.begin() + 1, patch_.rows.end(), patch_.rows.begin());
  // The line two below the new row, clamped. For example, on a grid 384 high, moving to row 382
  // reads line min(384, 383) = 383.
  const uint32_t entering = std::min<uint32_t>(patch_.row + 2u, softmap_->height - 1);
  read_line(*softmap_, detail::neighbourhood(patch_.col, softmap_->width), entering, &patch_.samples[12]);
  const float* s = &patch_.samples[12];
  patch_.rows[3] = SlopeLimitedSegment::through(s[0], s[1], s[2], s[3]);
}

void PatchCache::move_up() {
  patch_.row -= 1;
  std::copy_backward(patch_.samples.begin(), patch_.samples.end() - 4, patch_.samples.end());
  std::copy_backward(patch_.rows.begin(), patch_.rows.end() - 1, patch_.rows.end());
  // The line above the new row, clamped at 0 to match neighbourhood().
  const uint32_t entering = patch_.row == 0 ? 0 : patch_.row - 1u;
  read_line(*softmap_, detail::neighbourhood(patch_.col, softmap_->width), entering, &patch_.samples[0]);
  const float* s = &patch_.samples[0];
  patch_.rows[0] = SlopeLimitedSegment::through(s[0], s[1], s[2], s[3]);
}

void PatchCache::move_right() {
  patch_.col += 1;
  const uint32_t entering = std::min<uint32_t>(patch_.col + 2u, softmap_->width - 1);
  const auto lines = detail::neighbourhood(patch_.row, softmap_->height);
  for (int r = 0; r < 4; ++r) {
    float* s = &patch_.samples[4 * r];
    // Each sample row slides one column left, making room for the entering column at index 3.
    std::copy(s + 1, s + 4, s);
    s[3] = softmap_->data[size_t{lines[r]} * softmap_->width + entering];
  }
  // Every row gained a new sample, so all four segments are recomputed. Only the column shift does
  // this; the row moves rebuild just one segment.
  patch_.build_rows();
}

void PatchCache::move_left() {
  patch_.col -= 1;
  const uint32_t entering = patch_.col == 0 ? 0 : patch_.col - 1u;
  const auto lines = detail::neighbourhood(patch_.row, softmap_->height);
  for (int r = 0; r < 4; ++r) {
    float* s = &patch_.samples[4 * r];
    // Each sample row slides one column right, freeing index 0 for the entering column.
    std::copy_backward(s, s + 3, s + 4);
    s[0] = softmap_->data[size_t{lines[r]} * softmap_->width + entering];
  }
  patch_.build_rows();
}

// A fresh HeightPatch re-reads all sixteen samples, and its constructor checks that the cell lies
// in the grid.
void PatchCache::rebuild(uint16_t col, uint16_t row) { patch_ = HeightPatch(*softmap_, col, row); }

}  // namespace zided_uruv
