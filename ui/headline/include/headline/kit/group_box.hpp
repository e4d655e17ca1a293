#pragma once
// A group box: content under a title row, inside a rounded border (a light and a dark rounded
// rectangle, one pixel offset from each other) whose top edge runs through the middle of the title
// row. The title row sits on the panel colour, so the border does not show behind the title.
//
// The border learns the title row's height through the update pass: the row publishes half its min
// height when it is sized, sends it into the box's measured height, and the box sends half of that
// (a length in units, as insets are) into the border's top inset. From the frame after the first one
// on, the border is in place.

#include <cstdint>
#include <utility>
#include <vector>

#include "headline/binding.hpp"
#include "headline/layout/grow.hpp"
#include "headline/layout/identity.hpp"
#include "headline/layout/intrinsic_size_reader.hpp"
#include "headline/layout/padding.hpp"
#include "headline/layout/vstack.hpp"
#include "headline/layout/zstack.hpp"
#include "headline/patterned.hpp"
#include "headline/rect.hpp"
#include "headline/round_rect.hpp"
#include "headline/styled.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

// The look of a group box (colours 0xAARRGGBB; insets, radii and widths in layout units).
namespace group_box_look {
inline constexpr uint32_t kLightStroke = 0xFFFDFEFE;
inline constexpr Insets kLightInsets{1, 0, 1, 0};
inline constexpr CornerRadii kLightRadii{6, 5, 5, 7};
inline constexpr uint32_t kDarkStroke = 0xFFB9C8CA;
inline constexpr Insets kDarkInsets{0, 1, 0, 1};
inline constexpr CornerRadii kDarkRadii{7, 5, 5, 6};
inline constexpr uint32_t kTitleBackground = 0xFFEAEFEF;
inline constexpr uint32_t kTitleColour = 0xFF57656A;
inline constexpr uint8_t kTitleStyle = 1;
inline constexpr Insets kTitleRowInsets{16, 0, 0, 0};
inline constexpr Insets kTitleTextInsets{4, 4, 0, 0};
inline constexpr Insets kBodyInsets{0, 0, 0, 12};
}  // namespace group_box_look

template <class TitleText>
using GroupBoxTitleRow = IntrinsicSizeReader<
    LayoutIdentified<Padding<ZStack<ZViews2<Patterned<Rect>, Patterned<Styled<Padding<TitleText>>>>>>>>;

using GroupBoxStroke = Padding<StrokePatterned<RoundRect>>;
using GroupBoxBorder = Grow<Padding<ZStack<ZViews2<GroupBoxStroke, GroupBoxStroke>>>>;

template <class Content, class TitleText>
using GroupBoxTree = ZStack<ZViews2<GroupBoxBorder, Padding<VStack<VViews2<GroupBoxTitleRow<TitleText>, Content>>>>>;

template <class Content, class TitleText>
class GroupBox final : public WrapperView<GroupBox<Content, TitleText>, GroupBoxTree<Content, TitleText>> {
 public:
  static constexpr std::string_view kTypeName = type_names::kGroupBox;

  GroupBox(TitleText title, Content content) : GroupBox(new_heights(), std::move(title), std::move(content)) {}

  void binding_identifiers(std::vector<BindingIdentifier*>& out) override { out.push_back(&heights_.measured.identifier()); }
  LayoutIdentity layout_identity() const override { return LayoutIdentity::GroupBox; }

  GroupBoxTitleRow<TitleText>& title_row() { return body_stack().template child<0>(); }
  Content& content() { return body_stack().template child<1>(); }

 protected:
  void take_values() override { heights_.border_top.send(static_cast<uint16_t>(heights_.measured.get() >> 1)); }

 private:
  // The title row's measured half height (units) and the border's top inset, fed from it.
  struct Heights {
    Binding<uint16_t> measured;
    Binding<uint16_t> border_top;
  };
  static Heights new_heights() { return Heights{Binding<uint16_t>(0), Binding<uint16_t>(0)}; }

  GroupBox(Heights heights, TitleText title, Content content)
      : WrapperView<GroupBox, GroupBoxTree<Content, TitleText>>(build(heights, std::move(title), std::move(content))),
        heights_(std::move(heights)) {}

  // Built one part after the other, so the bindings are created in a fixed order: the border's
  // insets, the title row's, the body's.
  static GroupBoxTree<Content, TitleText> build(const Heights& heights, TitleText title, Content content) {
    namespace look = group_box_look;
    const auto stroke = [](uint32_t colour, Insets insets, CornerRadii radii) {
      return GroupBoxStroke(insets, StrokePatterned<RoundRect>(Pattern::solid(colour), RoundRect(radii)));
    };
    InsetBindings border_insets{Binding<uint16_t>(0), Binding<uint16_t>(0), heights.border_top, Binding<uint16_t>(0)};
    GroupBoxStroke light = stroke(look::kLightStroke, look::kLightInsets, look::kLightRadii);
    GroupBoxStroke dark = stroke(look::kDarkStroke, look::kDarkInsets, look::kDarkRadii);
    GroupBoxBorder border(Padding(std::move(border_insets), ZStack(std::move(light), std::move(dark))));

    InsetBindings row_insets = InsetBindings::holding(look::kTitleRowInsets);
    Padding padded_title(look::kTitleTextInsets, std::move(title));
    GroupBoxTitleRow<TitleText> title_row(
        heights.measured,
        LayoutIdentified(LayoutIdentity::GroupBoxTitle,
                         Padding(std::move(row_insets),
                                 ZStack(Patterned(Pattern::solid(look::kTitleBackground), Rect()),
                                        Patterned(Pattern::solid(look::kTitleColour),
                                                  Styled(look::kTitleStyle, std::move(padded_title)))))));
    Padding body(look::kBodyInsets, VStack(std::move(title_row), std::move(content)));
    return GroupBoxTree<Content, TitleText>(std::move(border), std::move(body));
  }

  VStack<VViews2<GroupBoxTitleRow<TitleText>, Content>>& body_stack() {
    return this->child_.template child<1>().child();
  }

  Heights heights_;
};

}  // namespace headline
