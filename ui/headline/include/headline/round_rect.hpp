#pragma once
// A rounded rectangle stroked 2 pixels wide in the current stroke pattern (which must be a solid
// colour): four straight edges filled as strips and four quarter rings traced pixel by pixel. Radii
// are in layout units (two pixels), in the order top-left, top-right, bottom-left, bottom-right; a
// radius larger than half the frame is drawn as half the frame. In this program it stands under a
// StrokePatterned inside a Padding.

#include <cstdint>

#include "headline/headline_view.hpp"
#include "headline/type_names.hpp"

namespace headline {

struct CornerRadii {
  uint16_t top_left = 0;
  uint16_t top_right = 0;
  uint16_t bottom_left = 0;
  uint16_t bottom_right = 0;
};

class RoundRect final : public TypedView<RoundRect> {
 public:
  static constexpr std::string_view kTypeName = type_names::kRoundRect;

  explicit RoundRect(CornerRadii radii_units) : radii_units_(radii_units) {}

  // At least as wide as the top radii and as high as the bottom radii; otherwise any size.
  Size size(DrawContext& context) override;
  // Fatal without a stroke pattern ("not yet implemented: RoundRect requires a stroke pattern to be
  // set.") and, after the edges, with a gradient one ("not yet implemented").
  void draw(DrawContext& context, FramedTexture& canvas) override;

 private:
  CornerRadii radii_units_;
};

}  // namespace headline
