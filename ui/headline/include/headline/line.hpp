#pragma once
// Lines 2 pixels thick, filled with the current fill pattern. Along their axis they take the length
// they are given; an Align above places them against an edge. A frame thinner than 2 pixels gives a
// thinner line, or none.

#include "headline/headline_view.hpp"
#include "headline/type_names.hpp"

namespace headline {

inline constexpr uint16_t kLineThickness = 2;

// A horizontal line along the top of its frame.
class HLine final : public TypedView<HLine> {
 public:
  static constexpr std::string_view kTypeName = type_names::kHLine;

  Size size(DrawContext& context) override;
  void draw(DrawContext& context, FramedTexture& canvas) override;
};

// A vertical line along the left of its frame.
class VLine final : public TypedView<VLine> {
 public:
  static constexpr std::string_view kTypeName = type_names::kVLine;

  Size size(DrawContext& context) override;
  void draw(DrawContext& context, FramedTexture& canvas) override;
};

}  // namespace headline
