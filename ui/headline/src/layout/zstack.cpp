/*
 * Overlays children in one box: each size bound keeps the tightest limit any child sets, maxima
 * are lifted to the minima if they cross, and the baseline becomes 0.
 */
#include "headline/layout/zstack.hpp"

#include <algorithm>

namespace headline {

Size overlay_size(std::span<const Size> children) {
  if (children.empty()) return kEmptySize;
  Size size = children[0];
  for (const Size& child : children.subspan(1)) {
    size.min_width = std::max(size.min_width, child.min_width);
    size.max_width = std::min(size.max_width, child.max_width);
    size.min_height = std::max(size.min_height, child.min_height);
    size.max_height = std::min(size.max_height, child.max_height);
  }
  size.max_width = std::max(size.max_width, size.min_width);
  size.max_height = std::max(size.max_height, size.min_height);
  size.baseline = 0;
  return size;
}

}  // namespace headline
