/*
 * Lays out two views side by side with a gap that depends on their layout identities, shifting one
 * of them down so that their baselines agree. pair_size and pair_draw each measure both children
 * again through pair_layout, so the same gap and shifts reach both. pair_draw saves the incoming
 * frame and gives the left child its clamped width before placing the right child after the gap in
 * whatever width remains.
 */
#include "headline/layout/hpair.hpp"

#include <algorithm>

#include "headline/framed_texture.hpp"
#include "platform/fatal.hpp"

namespace headline {

// The gap is in pixels. Checks on the left side run first, so a Padding beside a TextUnit gives 0.
// A unit label placed right of another view sits 8 pixels away, and any other pair sits 24 pixels
// apart.
uint16_t pair_gap(LayoutIdentity left, LayoutIdentity right) {
  if (left == LayoutIdentity::Padding) return 0;
  if (left == LayoutIdentity::TextUnit) platform::fatal("not yet implemented");
  if (right == LayoutIdentity::TextUnit) return 8;
  return 24;
}

namespace {

uint16_t capped(uint32_t value) { return static_cast<uint16_t>(std::min<uint32_t>(value, kUnbounded)); }

// What both operations need: the two sizes, the gap and how far each child moves down so that the
// baselines line up.
struct PairLayout {
  Size left;
  Size right;
  uint16_t gap;
  uint16_t left_shift;
  uint16_t right_shift;
};

PairLayout pair_layout(HeadlineView& left, HeadlineView& right, DrawContext& context) {
  PairLayout layout{left.size(context), right.size(context), 0, 0, 0};
  layout.gap = pair_gap(left.layout_identity(), right.layout_identity());
  // Only the child with the smaller baseline gets a shift. Example: baselines 10 and 4 give
  // left_shift 0 and right_shift 6.
  layout.left_shift = remainder(layout.right.baseline, layout.left.baseline);
  layout.right_shift = remainder(layout.left.baseline, layout.right.baseline);
  return layout;
}

}  // namespace

Size pair_size(HeadlineView& left, HeadlineView& right, DrawContext& context) {
  const PairLayout p = pair_layout(left, right, context);
  Size size;
  size.min_width = min_sum(min_sum(p.left.min_width, p.gap), p.right.min_width);
  // Maxima saturate (an unbounded child keeps the pair unbounded) and stay at least the minimum.
  size.max_width = max_sum_at_least(saturating_max_sum(p.left.max_width, p.gap), p.right.max_width, size.min_width);
  // Each child needs its own minimum plus its shift. The pair's minimum is the larger of the two,
  // capped at kUnbounded.
  size.min_height = capped(std::max(uint32_t{p.left.min_height} + p.left_shift, uint32_t{p.right.min_height} + p.right_shift));
  // The pair can be no taller than the smaller of the shifted maxima, but never less than its
  // minimum.
  size.max_height = std::max(
      size.min_height, capped(std::min(uint32_t{p.left.max_height} + p.left_shift, uint32_t{p.right.max_height} + p.right_shift)));
  size.baseline = std::min(p.left.baseline, p.right.baseline);
  return size;
}

void pair_draw(HeadlineView& left, HeadlineView& right, DrawContext& context, FramedTexture& canvas) {
  const PairLayout p = pair_layout(left, right, context);
  SavedFrame saved(canvas);
  const Frame frame = saved.saved();
  const uint16_t common_min = std::max(p.left.min_height, p.right.min_height);
  // The frame height must lie in the children's common height range, taken without shifts. Outside
  // that range, check stops the process.
  Dimension{common_min, std::max(common_min, std::min(p.left.max_height, p.right.max_height))}.check(frame.height);

  const uint16_t left_width =
      std::min(frame.width, p.left.width().clamp(remainder(frame.width, p.gap)));
  // When the frame is too narrow to hold the full gap, the gap shrinks to whatever width the left
  // child leaves over.
  const uint16_t gap_used = std::min(remainder(frame.width, left_width), p.gap);
  canvas.frame = Frame{frame.x, static_cast<uint16_t>(frame.y + p.left_shift), left_width,
                       remainder(frame.height, p.left_shift)};
  left.draw(context, canvas);

  // Example: frame width 100, gap 24, left width range 10..50. The left child gets 50 and the gap
  // 24, so the right child is offered 26 and starts 74 pixels in.
  const uint16_t right_wanted = p.right.width().clamp(remainder(frame.width, capped(uint32_t{left_width} + p.gap)));
  canvas.frame = Frame{static_cast<uint16_t>(frame.x + left_width + gap_used), static_cast<uint16_t>(frame.y + p.right_shift),
                       std::min(right_wanted, remainder(frame.width, static_cast<uint16_t>(left_width + gap_used))),
                       remainder(frame.height, p.right_shift)};
  right.draw(context, canvas);
}

}  // namespace headline
