#pragma once
// The shape of a view with one child: it visits the child, and unless it says otherwise it has the
// child's size and identity and draws the child in its own frame.

#include <utility>

#include "headline/headline_view.hpp"

namespace headline {

template <class Self, class Child>
class WrapperView : public TypedView<Self> {
 public:
  explicit WrapperView(Child child) : child_(std::move(child)) {}

  void for_each_child(ChildVisitor visit) override { visit(child_); }
  Size size(DrawContext& context) override { return child_.size(context); }
  LayoutIdentity layout_identity() const override { return child_.layout_identity(); }
  void draw(DrawContext& context, FramedTexture& canvas) override { child_.draw(context, canvas); }

  Child& child() { return child_; }
  const Child& child() const { return child_; }

 protected:
  Child child_;
};

}  // namespace headline
