#pragma once
// Places its child against the far edge of its frame along one axis (the bottom for vertical, the
// right for horizontal), at the child's preferred length scaled by the running animation's fraction:
// a conditional view's appearing side grows in from that edge, its disappearing side shrinks back.

#include <cstdint>
#include <utility>

#include "headline/draw_context.hpp"
#include "headline/framed_texture.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

enum class AlignAxis : uint8_t { Horizontal = 0, Vertical = 1 };

// The child's frame: along the axis, length = round(fraction * the child's range clamped to the frame
// length), against the far edge. A child longer than the frame gets length 0 and is not visible.
Frame aligned_frame(const Frame& frame, const Size& child, AlignAxis axis, float fraction);

template <class Child>
class Align final : public WrapperView<Align<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kAlign;

  Align(AlignAxis axis, Child child) : WrapperView<Align<Child>, Child>(std::move(child)), axis_(axis) {}

  void draw(DrawContext& context, FramedTexture& canvas) override {
    const Size child = this->child_.size(context);
    SavedFrame saved(canvas);
    canvas.frame = aligned_frame(saved.saved(), child, axis_, context.animation_fraction());
    this->child_.draw(context, canvas);
  }

 private:
  AlignAxis axis_;
};

}  // namespace headline
