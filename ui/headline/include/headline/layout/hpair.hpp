#pragma once
// A horizontal pair: a left and a right child side by side with a gap chosen from their identities
// (none after a padded view, 8 pixels before a unit, 24 otherwise), their baselines lined up by
// moving the one with the smaller baseline down.

#include <utility>

#include "headline/headline_view.hpp"
#include "headline/type_names.hpp"

namespace headline {

// The gap in pixels; a left child of identity TextUnit is a fatal stop ("not yet implemented").
uint16_t pair_gap(LayoutIdentity left, LayoutIdentity right);
Size pair_size(HeadlineView& left, HeadlineView& right, DrawContext& context);
// Fatal when the frame's height lies outside the common height range of the two children.
void pair_draw(HeadlineView& left, HeadlineView& right, DrawContext& context, FramedTexture& canvas);

template <class Left, class Right>
class HPair final : public TypedView<HPair<Left, Right>> {
 public:
  static constexpr std::string_view kTypeName = type_names::kHPair;

  HPair(Left left, Right right) : left_(std::move(left)), right_(std::move(right)) {}

  void for_each_child(ChildVisitor visit) override {
    visit(left_);
    visit(right_);
  }
  Size size(DrawContext& context) override { return pair_size(left_, right_, context); }
  LayoutIdentity layout_identity() const override { return best(left_.layout_identity(), right_.layout_identity()); }
  void draw(DrawContext& context, FramedTexture& canvas) override { pair_draw(left_, right_, context, canvas); }

  Left& left() { return left_; }
  Right& right() { return right_; }

 private:
  Left left_;
  Right right_;
};

}  // namespace headline
