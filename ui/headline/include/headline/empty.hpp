#pragma once
// A view that draws nothing: the hidden side of a conditional view.

#include "headline/headline_view.hpp"
#include "headline/type_names.hpp"

namespace headline {

class Empty final : public TypedView<Empty> {
 public:
  static constexpr std::string_view kTypeName = type_names::kEmpty;

  // Accepts any frame and needs none.
  Size size(DrawContext&) override { return kEmptySize; }
  void draw(DrawContext&, FramedTexture&) override {}
};

}  // namespace headline
