#pragma once
// Wrappers that set the fill pattern (Patterned) or the stroke pattern (StrokePatterned) of the
// drawing state while their child is sized and drawn, then restore it.

#include <utility>

#include "headline/draw_context.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

template <class Child>
class Patterned final : public WrapperView<Patterned<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kPatterned;

  Patterned(Pattern pattern, Child child) : WrapperView<Patterned<Child>, Child>(std::move(child)), pattern_(pattern) {}

  Size size(DrawContext& context) override {
    Override<Pattern> fill(context.fill_pattern, pattern_);
    return this->child_.size(context);
  }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    Override<Pattern> fill(context.fill_pattern, pattern_);
    this->child_.draw(context, canvas);
  }

 private:
  Pattern pattern_;
};

template <class Child>
class StrokePatterned final : public WrapperView<StrokePatterned<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kStrokePatterned;

  StrokePatterned(Pattern pattern, Child child)
      : WrapperView<StrokePatterned<Child>, Child>(std::move(child)), pattern_(pattern) {}

  Size size(DrawContext& context) override {
    Override<std::optional<Pattern>> stroke(context.stroke_pattern, pattern_);
    return this->child_.size(context);
  }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    Override<std::optional<Pattern>> stroke(context.stroke_pattern, pattern_);
    this->child_.draw(context, canvas);
  }

 private:
  Pattern pattern_;
};

}  // namespace headline
