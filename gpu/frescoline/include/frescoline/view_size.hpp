#pragma once
// A view's size in points with its backing scale; the rendering size in pixels is the truncated
// product.

#include <cstdint>

namespace frescoline {

struct ViewSize {
  uint16_t width = 0;   // points
  uint16_t height = 0;  // points
  double scale = 1.0;   // pixels per point

  friend bool operator==(const ViewSize&, const ViewSize&) = default;
};

}  // namespace frescoline
