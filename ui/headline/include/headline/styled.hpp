#pragma once
// Sets the text style index for its child while the child is sized and drawn, then restores it.
// Text in the small unit style (3) stands in a stack as TextUnit.

#include <cstdint>
#include <utility>

#include "headline/draw_context.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

// The small style that unit labels are drawn in.
inline constexpr uint8_t kUnitTextStyle = 3;

template <class Child>
class Styled final : public WrapperView<Styled<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kStyled;

  Styled(uint8_t text_style, Child child) : WrapperView<Styled<Child>, Child>(std::move(child)), text_style_(text_style) {}

  Size size(DrawContext& context) override {
    Override<uint8_t> style(context.text_style, text_style_);
    return this->child_.size(context);
  }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    Override<uint8_t> style(context.text_style, text_style_);
    this->child_.draw(context, canvas);
  }
  LayoutIdentity layout_identity() const override {
    return text_style_ == kUnitTextStyle ? LayoutIdentity::TextUnit : this->child_.layout_identity();
  }

 private:
  uint8_t text_style_;
};

}  // namespace headline
