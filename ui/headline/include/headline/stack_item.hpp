#pragma once
// How a vertical stack sees one of its children: the three operations it asks of it, forwarded to
// the child's own.

#include "headline/headline_view.hpp"

namespace headline {

class StackItem {
 public:
  explicit StackItem(HeadlineView& child) : child_(&child) {}

  LayoutIdentity layout_identity() const { return child_->layout_identity(); }
  void draw(DrawContext& context, FramedTexture& canvas) const { child_->draw(context, canvas); }
  Size size(DrawContext& context) const { return child_->size(context); }

 private:
  HeadlineView* child_;
};

}  // namespace headline
