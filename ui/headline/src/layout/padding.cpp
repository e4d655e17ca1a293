/*
 * Fits a child inside insets given in layout units, converted to pixels first.
 */
#include "headline/layout/padding.hpp"

#include <algorithm>

namespace headline {

// Both width bounds grow by the left plus right inset and both height bounds by top plus bottom;
// e.g. insets of 3 and 5 units add 16 pixels, turning a width range of 10 to 20 into 26 to 36.
Size padded_size(const Size& child, const Insets& units) {
  const uint16_t across = layout_units_to_pixels(min_sum(units.left, units.right));
  const uint16_t down = layout_units_to_pixels(min_sum(units.top, units.bottom));
  Size size;
  size.min_width = min_sum(child.min_width, across);
  size.max_width = max_sum_at_least(child.max_width, across, size.min_width);
  size.min_height = min_sum(child.min_height, down);
  size.max_height = max_sum_at_least(child.max_height, down, size.min_height);
  // A nonzero bottom inset adds its pixels to the baseline, saturating.
  size.baseline =
      units.bottom == 0 ? child.baseline : saturating_max_sum(child.baseline, layout_units_to_pixels(units.bottom));
  return size;
}

Frame padded_frame(const Frame& frame, const Insets& units) {
  const uint16_t left = layout_units_to_pixels(units.left);
  const uint16_t top = layout_units_to_pixels(units.top);
  const uint16_t across = layout_units_to_pixels(min_sum(units.left, units.right));
  const uint16_t down = layout_units_to_pixels(min_sum(units.top, units.bottom));
  // The origin moves by the left and top insets; width and height shrink by both insets, stopping
  // at zero.
  return Frame{static_cast<uint16_t>(frame.x + left), static_cast<uint16_t>(frame.y + top),
               std::min(remainder(frame.width, across), remainder(frame.width, left)),
               std::min(remainder(frame.height, down), remainder(frame.height, top))};
}

}  // namespace headline
