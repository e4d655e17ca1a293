#pragma once
// A fixed width (stored in layout units of two pixels): the child is sized and drawn that wide, or
// narrower when the frame is.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "headline/framed_texture.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

template <class Child>
class Width final : public WrapperView<Width<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kWidth;

  Width(uint16_t width_units, Child child) : WrapperView<Width<Child>, Child>(std::move(child)), width_units_(width_units) {}

  Size size(DrawContext& context) override {
    Size size = this->child_.size(context);
    size.min_width = size.max_width = layout_units_to_pixels(width_units_);
    return size;
  }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    SavedFrame saved(canvas);
    canvas.frame.width = std::min(layout_units_to_pixels(width_units_), canvas.frame.width);
    this->child_.draw(context, canvas);
  }

 private:
  uint16_t width_units_;
};

}  // namespace headline
