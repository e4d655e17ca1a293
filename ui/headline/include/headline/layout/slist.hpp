#pragma once
// A list of items with a separator between them. The lists of this program hold a single item, which
// is stacked alone (sized and drawn as a one-child VStack); lists of more items are not built.

#include <array>
#include <utility>

#include "headline/kit/separator.hpp"
#include "headline/layout/vstack.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

template <class Group, class Rule>
class SList;

template <class Item, class Rule>
class SList<VViews<Item>, Rule> final : public WrapperView<SList<VViews<Item>, Rule>, Item> {
 public:
  static constexpr std::string_view kTypeName = type_names::kSList;

  explicit SList(Item item, Rule separator = Rule{})
      : WrapperView<SList<VViews<Item>, Rule>, Item>(std::move(item)), separator_(std::move(separator)) {}

  Size size(DrawContext& context) override { return stack_size(context, items()); }
  void draw(DrawContext& context, FramedTexture& canvas) override { stack_draw(context, canvas, items()); }

 private:
  std::array<StackItem, 1> items() { return {StackItem(this->child_)}; }

  Rule separator_;
};

}  // namespace headline
