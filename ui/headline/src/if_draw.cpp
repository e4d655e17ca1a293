#include <utility>

#include "headline/draw_context.hpp"
#include "headline/if.hpp"

namespace headline {

void IfState::draw(DrawContext& context, FramedTexture& canvas, HeadlineView& when_true, HeadlineView& when_false) {
  step_animations();
  // Each side draws with its own slot in force: exchanged in, not combined, so a conditional view
  // nested below sees only its own animation.
  const auto draw_side = [&](HeadlineView& side, AnimationSlot& slot) {
    std::swap(context.animation, slot);
    side.draw(context, canvas);
    std::swap(context.animation, slot);
  };
  if (draws_false_side()) draw_side(when_false, false_animation_);
  if (draws_true_side()) draw_side(when_true, true_animation_);
  finish_draw();
  if (!true_animation_.is_none() || !false_animation_.is_none()) context.animations_running = true;
}

}  // namespace headline
