#pragma once
// The shape of a wrapper that puts its own value into one field of the drawing state while its child
// is sized and drawn (a fill pattern, a stroke pattern, a text style) and restores it afterwards.

#include <utility>

#include "headline/draw_context.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

template <class Self, class Child, class T, T DrawContext::*Field>
class ContextSettingView : public WrapperView<Self, Child> {
 public:
  ContextSettingView(T value, Child child) : WrapperView<Self, Child>(std::move(child)), value_(std::move(value)) {}

  Size size(DrawContext& context) override {
    Override<T> set(context.*Field, value_);
    return this->child_.size(context);
  }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    Override<T> set(context.*Field, value_);
    this->child_.draw(context, canvas);
  }

 protected:
  T value_;
};

}  // namespace headline
