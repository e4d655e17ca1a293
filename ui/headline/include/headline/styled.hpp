#pragma once
// Sets the text style index for its child while the child is sized and drawn, then restores it.
// Text in the small unit style (3) stands in a stack as TextUnit.

#include <cstdint>
#include <utility>

#include "headline/context_setting_view.hpp"
#include "headline/type_names.hpp"

namespace headline {

// The small style that unit labels are drawn in.
inline constexpr uint8_t kUnitTextStyle = 3;

template <class Child>
class Styled final : public ContextSettingView<Styled<Child>, Child, uint8_t> {
 public:
  static constexpr std::string_view kTypeName = type_names::kStyled;

  Styled(uint8_t text_style, Child child)
      : ContextSettingView<Styled<Child>, Child, uint8_t>(text_style, std::move(child)) {}

  static uint8_t& field(DrawContext& context) { return context.text_style; }

  LayoutIdentity layout_identity() const override {
    return this->value_ == kUnitTextStyle ? LayoutIdentity::TextUnit : this->child_.layout_identity();
  }
};

}  // namespace headline
