#include "headline/if.hpp"

namespace headline {

void IfState::draw(DrawContext& context, FramedTexture& canvas, HeadlineView& when_true, HeadlineView& when_false) {
  step_animations();
  if (draws_false_side()) when_false.draw(context, canvas);
  if (draws_true_side()) when_true.draw(context, canvas);
  finish_draw();
}

}  // namespace headline
