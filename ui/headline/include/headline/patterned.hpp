#pragma once
// Wrappers that set the fill pattern (Patterned) or the stroke pattern (StrokePatterned) of the
// drawing state while their child is sized and drawn, then restore it.

#include <optional>
#include <utility>

#include "headline/context_setting_view.hpp"
#include "headline/type_names.hpp"

namespace headline {

template <class Child>
class Patterned final : public ContextSettingView<Patterned<Child>, Child, Pattern> {
 public:
  static constexpr std::string_view kTypeName = type_names::kPatterned;

  Patterned(Pattern pattern, Child child)
      : ContextSettingView<Patterned<Child>, Child, Pattern>(pattern, std::move(child)) {}

  static Pattern& field(DrawContext& context) { return context.fill_pattern; }
};

template <class Child>
class StrokePatterned final : public ContextSettingView<StrokePatterned<Child>, Child, std::optional<Pattern>> {
 public:
  static constexpr std::string_view kTypeName = type_names::kStrokePatterned;

  StrokePatterned(Pattern pattern, Child child)
      : ContextSettingView<StrokePatterned<Child>, Child, std::optional<Pattern>>(pattern, std::move(child)) {}

  static std::optional<Pattern>& field(DrawContext& context) { return context.stroke_pattern; }
};

}  // namespace headline
