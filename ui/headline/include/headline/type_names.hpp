/*
 * Holds one printed name per view type, each a module path followed by the type's name, which
 * view_type_of stores in a ViewType and which lists such as dirty_view_names print. None of these
 * strings holds a "<", so view_type_name prints each one whole. All views composed from one
 * template share one string, and only the descriptor's address tells them apart.
 */
#pragma once
// The printed names of the view types, with the module paths the views are known by. A view
// template declares its name as `static constexpr std::string_view kTypeName` from this list.

#include <string_view>

namespace headline::type_names {

inline constexpr std::string_view kPadding = "headline::layout::padding::Padding";
inline constexpr std::string_view kPatterned = "headline::pattern::Patterned";
inline constexpr std::string_view kStrokePatterned = "headline::pattern::StrokePatterned";
inline constexpr std::string_view kZStack = "headline::layout::zstack::ZStack";
inline constexpr std::string_view kAlign = "headline::layout::align::Align";
inline constexpr std::string_view kVStack = "headline::layout::vstack::VStack";
inline constexpr std::string_view kGrow = "headline::layout::grow::Grow";
// Styled<Child> takes this name for every Child, so a Styled view prints the same whatever it
// wraps.
inline constexpr std::string_view kStyled = "headline::text_style::Styled";
inline constexpr std::string_view kWidth = "headline::layout::width::Width";
inline constexpr std::string_view kHPair = "headline::layout::hpair::HPair";
inline constexpr std::string_view kLayoutIdentified = "headline::layout::identity::LayoutIdentified";
// The module's name is spelt this way.
inline constexpr std::string_view kIntrinsicSizeReader =
    "headline::layout::instrinsic_size_reader::IntrinsicSizeReader";
inline constexpr std::string_view kSList = "headline::layout::slist::SList";
inline constexpr std::string_view kGroupBox = "headline::kit::group_box::GroupBox";
inline constexpr std::string_view kPane = "headline::kit::pane::Pane";
inline constexpr std::string_view kSection = "headline::kit::section::Section";
inline constexpr std::string_view kSeparator = "headline::kit::separator::Separator";
inline constexpr std::string_view kIf = "headline::if::If";
inline constexpr std::string_view kEmpty = "headline::empty::Empty";
inline constexpr std::string_view kHLine = "headline::line::HLine";
inline constexpr std::string_view kVLine = "headline::line::VLine";
inline constexpr std::string_view kRect = "headline::rect::Rect";
inline constexpr std::string_view kRoundRect = "headline::round_rect::RoundRect";
inline constexpr std::string_view kText = "headline::text::Text";
// The names from here on carry module paths outside headline. They are printed by the same code as
// the rest, so a view from another module can appear in the same messages.
inline constexpr std::string_view kInvestigator = "investigator::Investigator";
inline constexpr std::string_view kProperty = "investigator::property::Property";
inline constexpr std::string_view kLongProperty = "investigator::long_property::LongProperty";
inline constexpr std::string_view kObjectPropertiesView =
    "investigator::sections::object_properties::ObjectPropertiesView";
inline constexpr std::string_view kOverlay = "Lumenvale::engine::overlay::Overlay";

}  // namespace headline::type_names
