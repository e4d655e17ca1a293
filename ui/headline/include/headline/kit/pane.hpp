#pragma once
// A pane: content on the panel colour with a bevelled frame. Light lines run along the top and the
// left just inside the edge; along the right and the bottom run dark edge lines (the right one in the
// fill colour in force around the pane), with a second, softer pair just inside them. The content
// sits inside padding of (12, 12, 16, 16) units.

#include <cstdint>
#include <utility>

#include "headline/layout/align.hpp"
#include "headline/layout/grow.hpp"
#include "headline/layout/padding.hpp"
#include "headline/layout/zstack.hpp"
#include "headline/line.hpp"
#include "headline/patterned.hpp"
#include "headline/rect.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

// The look of a pane (colours 0xAARRGGBB, insets in layout units).
namespace pane_look {
inline constexpr uint32_t kBackground = 0xFFEAEFEF;
inline constexpr uint32_t kLightLines = 0xFFFDFEFE;
inline constexpr Insets kLightLineInsets{1, 0, 1, 0};
inline constexpr uint32_t kBottomEdge = 0xFF57656A;
inline constexpr uint32_t kInnerEdges = 0xFF91A9AC;
inline constexpr Insets kInnerEdgeInsets{0, 1, 1, 1};
inline constexpr Insets kContentInsets{12, 12, 16, 16};
}  // namespace pane_look

using PaneLightLines = Patterned<Grow<ZStack<ZViews2<Padding<VLine>, Padding<HLine>>>>>;
using PaneInnerEdges = Patterned<Padding<Grow<ZStack<ZViews2<Align<VLine>, Align<HLine>>>>>>;
using PaneEdges = Grow<ZStack<ZViews3<Align<VLine>, Patterned<Align<HLine>>, PaneInnerEdges>>>;

template <class Content>
using PaneTree = ZStack<ZViews4<Patterned<Rect>, PaneLightLines, PaneEdges, Padding<Content>>>;

template <class Content>
class Pane final : public WrapperView<Pane<Content>, PaneTree<Content>> {
 public:
  static constexpr std::string_view kTypeName = type_names::kPane;

  explicit Pane(Content content) : WrapperView<Pane<Content>, PaneTree<Content>>(build(std::move(content))) {}

  Content& content() { return this->child_.template child<3>().child(); }

 private:
  // Built one part after the other, so the insets' bindings are created in a fixed order.
  static PaneTree<Content> build(Content content) {
    namespace look = pane_look;
    const auto right_line = [] { return Align(AlignAxis::Horizontal, VLine()); };
    const auto bottom_line = [] { return Align(AlignAxis::Vertical, HLine()); };
    Padding light_left(look::kLightLineInsets, VLine());
    Padding light_top(look::kLightLineInsets, HLine());
    PaneLightLines light_lines(Pattern::solid(look::kLightLines), Grow(ZStack(std::move(light_left), std::move(light_top))));
    PaneInnerEdges inner_edges(Pattern::solid(look::kInnerEdges),
                               Padding(look::kInnerEdgeInsets, Grow(ZStack(right_line(), bottom_line()))));
    PaneEdges edges(ZStack(right_line(), Patterned(Pattern::solid(look::kBottomEdge), bottom_line()), std::move(inner_edges)));
    Padding padded_content(look::kContentInsets, std::move(content));
    return PaneTree<Content>(Patterned(Pattern::solid(look::kBackground), Rect()), std::move(light_lines), std::move(edges),
                             std::move(padded_content));
  }
};

}  // namespace headline
