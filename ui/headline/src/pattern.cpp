/*
 * Fills the canvas frame with one colour, or with a gradient from first to second down the frame's
 * height.
 */
#include "headline/pattern.hpp"

namespace headline {

void Pattern::fill(FramedTexture& canvas) const {
  switch (kind) {
    case Kind::Solid:
      canvas.fill_color(first);
      return;
    case Kind::VerticalGradient:
      canvas.fill_gradient(canvas.frame.y, canvas.frame.height, first, second);
      return;
  }
}

}  // namespace headline
