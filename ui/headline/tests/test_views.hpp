#pragma once
// Small views for the tests: a container over any children, a view with one number binding, and a
// view that sends values from outside into the update pass, as an application's update step does.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "headline/binding.hpp"
#include "headline/headline_view.hpp"

namespace headline::testing {

// Whatever the views did, in order.
using Log = std::vector<std::string>;

// A view with no size or drawing of its own; the tests never draw.
template <class Self>
class Undrawn : public TypedView<Self> {
 public:
  Size size(DrawContext&) override { return {}; }
  void draw(DrawContext&, FramedTexture&) override {}
};

// A container over children of any types, which logs every pass that reaches it.
template <class... Children>
class Group final : public Undrawn<Group<Children...>> {
 public:
  static constexpr std::string_view kTypeName = "headline::testing::Group<...>";

  Group(Log* log, Children... children) : log_(log), children_(std::move(children)...) {}

  void for_each_child(ChildVisitor visit) override {
    std::apply([&](auto&... child) { (visit(child), ...); }, children_);
  }
  void update(const DirtyViewSet& pass) override {
    if (log_) log_->push_back("pass");
    HeadlineView::update(pass);
  }

  template <size_t I>
  auto& child() { return std::get<I>(children_); }

 private:
  Log* log_;
  std::tuple<Children...> children_;
};

// A view showing one number; its update takes the number and runs `on_update`, if any.
class NumberView final : public Undrawn<NumberView> {
 public:
  static constexpr std::string_view kTypeName = "headline::testing::NumberView";

  NumberView(std::string name, Log* log, Binding<int> number) : name_(std::move(name)), log_(log), number_(std::move(number)) {}

  void binding_identifiers(std::vector<BindingIdentifier*>& out) override { out.push_back(&number_.identifier()); }

  int shown() const { return shown_; }
  std::function<void(int)> on_update;

 protected:
  void take_values() override {
    shown_ = number_.get();
    if (log_) log_->push_back(name_ + " " + std::to_string(shown_));
    if (on_update) on_update(shown_);
  }

 private:
  std::string name_;
  Log* log_;
  Binding<int> number_;
  int shown_ = 0;
};

// Stands for an observing view: `observe` makes it report a change once, and its update step then
// runs `step` inside the pass, where sends are allowed.
class Feeder final : public Undrawn<Feeder> {
 public:
  static constexpr std::string_view kTypeName = "headline::testing::Feeder";

  void observe(std::function<void()> step) { step_ = std::move(step); }

  bool observed_value_changed() override { return static_cast<bool>(step_); }

 protected:
  void take_values() override { std::exchange(step_, nullptr)(); }

 private:
  std::function<void()> step_;
};

}  // namespace headline::testing
