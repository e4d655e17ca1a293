#pragma once
// The shape of a wrapper that puts its own value into one field of the drawing state while its child
// is sized and drawn (a fill pattern, a stroke pattern, a text style) and restores it afterwards.

#include <utility>

#include "headline/draw_context.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

// `Self::field(context)` names the field.
template <class Self, class Child, class T>
class ContextSettingView : public WrapperView<Self, Child> {
 public:
  ContextSettingView(T value, Child child) : WrapperView<Self, Child>(std::move(child)), value_(std::move(value)) {}

  Size size(DrawContext& context) override {
    Override<T> set(Self::field(context), value_);
    return this->child_.size(context);
  }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    Override<T> set(Self::field(context), value_);
    this->child_.draw(context, canvas);
  }

 protected:
  T value_;
};

}  // namespace headline
