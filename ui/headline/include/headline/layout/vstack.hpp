#pragma once
// A vertical stack: its children top to bottom, each as high as it wants within what is left, with
// the spacing the identities of each pair of neighbours call for (v_pad). A stack offered less height
// than it needs draws its first children and stops after the one that used up the rest.

#include <array>
#include <initializer_list>
#include <span>
#include <tuple>
#include <utility>

#include "headline/headline_view.hpp"
#include "headline/stack_item.hpp"
#include "headline/type_names.hpp"

namespace headline {

// The child group of a stack or a list: the children's types in order.
template <class... Views>
struct VViews {};
template <class A>
using VViews1 = VViews<A>;
template <class A, class B>
using VViews2 = VViews<A, B>;
template <class A, class B, class C>
using VViews3 = VViews<A, B, C>;

// The stack rules over its items, in child order: the combined size, the drawing, and the identity
// (the best of the children's, folded from the first). A stack of no items is what Empty is: of
// kEmptySize, identity Zero, drawing nothing.
Size stack_size(DrawContext& context, std::span<const StackItem> items);
void stack_draw(DrawContext& context, FramedTexture& canvas, std::span<const StackItem> items);
LayoutIdentity best_of(std::initializer_list<LayoutIdentity> identities);

template <class Group>
class VStack;

template <class... Views>
class VStack<VViews<Views...>> final : public TypedView<VStack<VViews<Views...>>> {
 public:
  static constexpr std::string_view kTypeName = type_names::kVStack;

  explicit VStack(Views... views) : views_(std::move(views)...) {}

  void for_each_child(ChildVisitor visit) override {
    std::apply([&](auto&... view) { (visit(view), ...); }, views_);
  }
  Size size(DrawContext& context) override { return stack_size(context, items()); }
  LayoutIdentity layout_identity() const override {
    return std::apply([](const auto&... view) { return best_of({view.layout_identity()...}); }, views_);
  }
  void draw(DrawContext& context, FramedTexture& canvas) override { stack_draw(context, canvas, items()); }

  template <size_t I>
  auto& child() {
    return std::get<I>(views_);
  }
  template <size_t I>
  const auto& child() const {
    return std::get<I>(views_);
  }

 private:
  std::array<StackItem, sizeof...(Views)> items() {
    return std::apply([](auto&... view) { return std::array<StackItem, sizeof...(Views)>{StackItem(view)...}; }, views_);
  }

  std::tuple<Views...> views_;
};

template <class... Views>
VStack(Views...) -> VStack<VViews<Views...>>;

}  // namespace headline
