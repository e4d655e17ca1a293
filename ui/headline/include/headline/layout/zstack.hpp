#pragma once
// An overlay stack: every child is drawn in the whole frame, in child order, so later children cover
// earlier ones (a Rect first gives the others a background). As large as its largest child needs.

#include <array>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "headline/headline_view.hpp"
#include "headline/type_names.hpp"

namespace headline {

template <class... Views>
struct ZViews {};
template <class A, class B>
using ZViews2 = ZViews<A, B>;
template <class A, class B, class C>
using ZViews3 = ZViews<A, B, C>;
template <class A, class B, class C, class D>
using ZViews4 = ZViews<A, B, C, D>;

// Minima: the largest of the children's; maxima: the smallest, but not below the minima; baseline 0.
// No children at all need nothing and accept any frame: kEmptySize.
Size overlay_size(std::span<const Size> children);

template <class Group>
class ZStack;

template <class... Views>
class ZStack<ZViews<Views...>> final : public TypedView<ZStack<ZViews<Views...>>> {
 public:
  static constexpr std::string_view kTypeName = type_names::kZStack;

  explicit ZStack(Views... views) : views_(std::move(views)...) {}

  void for_each_child(ChildVisitor visit) override {
    std::apply([&](auto&... view) { (visit(view), ...); }, views_);
  }
  // One step that awaits the children's own steps in child order (they then prepare as usual).
  PrepareStep own_prepare_step() override {
    std::vector<PrepareStep> steps;
    std::apply([&](auto&... view) { (steps.push_back(view.own_prepare_step()), ...); }, views_);
    return steps_in_order(std::move(steps));
  }
  Size size(DrawContext& context) override {
    const std::array<Size, sizeof...(Views)> sizes =
        std::apply([&](auto&... view) { return std::array<Size, sizeof...(Views)>{view.size(context)...}; }, views_);
    return overlay_size(sizes);
  }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    std::apply([&](auto&... view) { (view.draw(context, canvas), ...); }, views_);
  }

  template <size_t I>
  auto& child() {
    return std::get<I>(views_);
  }

 private:
  std::tuple<Views...> views_;
};

template <class... Views>
ZStack(Views...) -> ZStack<ZViews<Views...>>;

}  // namespace headline
