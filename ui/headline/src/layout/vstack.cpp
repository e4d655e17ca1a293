/*
 * Stacks items top to bottom, with a gap between each neighbouring pair taken from v_pad on their
 * layout identities. stack_size combines the items' sizes, and stack_draw hands each item its band
 * of the frame in order, shrinking what remains as it goes.
 */
#include "headline/layout/vstack.hpp"

#include <algorithm>

#include "headline/framed_texture.hpp"

namespace headline {

// An empty list counts as Zero; otherwise identities fold left to right through best.
LayoutIdentity best_of(std::initializer_list<LayoutIdentity> identities) {
  if (identities.size() == 0) return LayoutIdentity::Zero;
  auto it = identities.begin();
  LayoutIdentity result = *it;
  for (++it; it != identities.end(); ++it) result = best(result, *it);
  return result;
}

// Heights add up with gaps: minimums of 10 and 20 with a 16-pixel gap give 46. Width takes the
// largest minimum and the smallest maximum, and the baseline is the last item's.
Size stack_size(DrawContext& context, std::span<const StackItem> items) {
  if (items.empty()) return kEmptySize;
  Size total = items[0].size(context);
  LayoutIdentity upper = items[0].layout_identity();
  for (size_t i = 1; i < items.size(); ++i) {
    const Size size = items[i].size(context);
    const LayoutIdentity lower = items[i].layout_identity();
    const uint16_t spacing = v_pad(upper, lower);
    total.min_width = std::max(total.min_width, size.min_width);
    total.max_width = std::min(total.max_width, size.max_width);
    total.min_height = min_sum(min_sum(total.min_height, spacing), size.min_height);
    total.max_height = saturating_max_sum(saturating_max_sum(total.max_height, spacing), size.max_height);
    total.baseline = size.baseline;
    upper = lower;
  }
  // Keeps each range from inverting when children disagree.
  total.max_width = std::max(total.max_width, total.min_width);
  total.max_height = std::max(total.max_height, total.min_height);
  return total;
}

void stack_draw(DrawContext& context, FramedTexture& canvas, std::span<const StackItem> items) {
  SavedFrame saved(canvas);
  const Frame stack = saved.saved();
  uint16_t rest = stack.height;
  uint16_t used = 0;
  uint16_t frame_height = stack.height;
  for (size_t i = 0; i < items.size(); ++i) {
    const uint16_t child_height = items[i].size(context).height().clamp(rest);
    canvas.frame = Frame{stack.x, static_cast<uint16_t>(stack.y + used), stack.width, std::min(child_height, frame_height)};
    items[i].draw(context, canvas);
    used = min_sum(used, child_height);
    uint16_t spacing = 0;
    if (i + 1 < items.size()) {
      spacing = v_pad(items[i].layout_identity(), items[i + 1].layout_identity());
      used = min_sum(used, spacing);
    }
    canvas.frame = stack;
    // Nothing is left for the children below.
    if (uint32_t{rest} <= uint32_t{child_height} + spacing) break;
    // With 100 pixels left, a 40-pixel child and a 16-pixel gap leave 44.
    rest = static_cast<uint16_t>(rest - child_height - spacing);
    frame_height = std::min(rest, remainder(stack.height, used));
  }
}

}  // namespace headline
