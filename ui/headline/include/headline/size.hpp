#pragma once
// A view's intrinsic size: the width and height ranges it can be drawn in, plus its text baseline,
// all in canvas pixels. Containers combine their children's sizes with the arithmetic here.

#include <cstdint>

namespace headline {

// One axis of a size: the smallest and the largest length a view accepts. max >= min always.
struct Dimension {
  uint16_t min = 0;
  uint16_t max = 0;

  // A proposed length must lie in [min, max]; outside it is a fatal stop (the min test runs first).
  void check(uint16_t length) const;
  // The length brought into [min, max]; when min exceeds it, min wins.
  uint16_t clamp(uint16_t length) const;

  friend bool operator==(const Dimension&, const Dimension&) = default;
};

struct Size {
  uint16_t min_width = 0;
  uint16_t max_width = 0;
  uint16_t min_height = 0;
  uint16_t max_height = 0;
  // Counted up from the bottom edge of the view's box; 0 for views without text of their own.
  uint16_t baseline = 0;

  Dimension width() const { return {min_width, max_width}; }
  Dimension height() const { return {min_height, max_height}; }

  friend bool operator==(const Size&, const Size&) = default;
};

// The largest length a view can use when nothing bounds it.
inline constexpr uint16_t kUnbounded = 0xFFFF;

// The size of nothing to show: it needs no pixels and accepts any frame.
inline constexpr Size kEmptySize{0, kUnbounded, 0, kUnbounded, 0};

// A sum of maxima: reaching or passing 0xFFFF gives 0xFFFF.
uint16_t saturating_max_sum(uint16_t a, uint16_t b);
// A sum of maxima raised to the matching minimum when it came out smaller, so max >= min holds.
uint16_t max_sum_at_least(uint16_t a, uint16_t b, uint16_t min);
// A sum of minima: a plain 16-bit sum (the trees of this program stay far below the wrap).
uint16_t min_sum(uint16_t a, uint16_t b);
// A length minus a used part, floored at 0.
uint16_t remainder(uint16_t length, uint16_t used);
// Lengths that views store are in layout units of two pixels; doubled on 16 bits before use.
uint16_t layout_units_to_pixels(uint16_t units);

}  // namespace headline
