#include "headline/layout/align.hpp"

#include <cmath>

#include "platform/saturating_cast.hpp"

namespace headline {

Frame aligned_frame(const Frame& frame, const Size& child, AlignAxis axis, float fraction) {
  const bool vertical = axis == AlignAxis::Vertical;
  const uint16_t length = vertical ? frame.height : frame.width;
  const uint16_t preferred = (vertical ? child.height() : child.width()).clamp(length);
  const auto extent = platform::saturating_cast<uint16_t>(std::round(fraction * static_cast<float>(preferred)));
  // Against the far edge; a child longer than the frame moves out before it and shows nothing.
  const auto offset = static_cast<uint16_t>(length - extent);
  const uint16_t visible = extent <= length ? extent : 0;
  Frame placed = frame;
  if (vertical) {
    placed.y = static_cast<uint16_t>(frame.y + offset);
    placed.height = visible;
  } else {
    placed.x = static_cast<uint16_t>(frame.x + offset);
    placed.width = visible;
  }
  return placed;
}

}  // namespace headline
