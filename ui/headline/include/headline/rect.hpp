#pragma once
// A rectangle that takes any size and fills its frame with the current fill pattern. Under a ZStack
// beside a view it becomes that view's background.

#include "headline/headline_view.hpp"
#include "headline/type_names.hpp"

namespace headline {

class Rect final : public TypedView<Rect> {
 public:
  static constexpr std::string_view kTypeName = type_names::kRect;

  Size size(DrawContext& context) override;
  void draw(DrawContext& context, FramedTexture& canvas) override;
};

}  // namespace headline
