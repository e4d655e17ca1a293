// The update pass over a tree shaped like the inspector's (about 70 bindings on 90 views) when
// nothing changed, which is every frame whose redraw some other value brought, against the least
// such a frame must do: one walk of the same tree with one dirty-set look-up per view.
//
// Also a pass in which one binding changed (two passes: the feeder's and the view's).

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "headline/binding.hpp"
#include "headline/headline_view.hpp"
#include "headline/update_loop.hpp"

namespace {

using namespace headline;

template <class Self>
class Undrawn : public TypedView<Self> {
 public:
  Size size(DrawContext&) override { return {}; }
  void draw(DrawContext&, FramedTexture&) override {}
};

class Leaf final : public Undrawn<Leaf> {
 public:
  static constexpr std::string_view kTypeName = "bench::Leaf";
  explicit Leaf(Binding<int> value) : value_(std::move(value)) {}
  void binding_identifiers(std::vector<BindingIdentifier*>& out) override { out.push_back(&value_.identifier()); }
  Binding<int>& value() { return value_; }

 protected:
  void take_values() override { shown_ = value_.get(); }

 private:
  Binding<int> value_;
  int shown_ = 0;
};

// Four leaves and a bare wrapper over them, the way rows sit in wrappers in the inspector.
class Row final : public Undrawn<Row> {
 public:
  static constexpr std::string_view kTypeName = "bench::Row";
  Row() : leaves_{Leaf(Binding<int>(0)), Leaf(Binding<int>(0)), Leaf(Binding<int>(0)), Leaf(Binding<int>(0))} {}
  void for_each_child(ChildVisitor visit) override {
    for (Leaf& leaf : leaves_) visit(leaf);
  }
  Leaf& first() { return leaves_[0]; }

 private:
  std::array<Leaf, 4> leaves_;
};

class Root final : public Undrawn<Root> {
 public:
  static constexpr std::string_view kTypeName = "bench::Root";
  void for_each_child(ChildVisitor visit) override {
    for (Row& row : rows_) visit(row);
  }
  bool observed_value_changed() override { return static_cast<bool>(step_); }
  void observe(std::function<void()> step) { step_ = std::move(step); }
  Row& row(size_t i) { return rows_[i]; }

 protected:
  void take_values() override { std::exchange(step_, nullptr)(); }

 private:
  std::array<Row, 17> rows_;
  std::function<void()> step_;
};

// A process holds at most 255 bindings, so every benchmark and repetition shares one tree.
Root& tree() {
  static Root* root = new Root;
  return *root;
}

void BM_UpdateLoopNothingChanged(benchmark::State& state) {
  Root& root = tree();
  for (auto _ : state) run_update_loop(root);
}
BENCHMARK(BM_UpdateLoopNothingChanged);

void BM_UpdateLoopOneBindingChanged(benchmark::State& state) {
  Root& root = tree();
  int next = 0;
  for (auto _ : state) {
    root.observe([&] { root.row(8).first().value().send(++next); });
    run_update_loop(root);
  }
}
BENCHMARK(BM_UpdateLoopOneBindingChanged);

// The baseline: one walk over the same tree with one look-up of each view in an empty set.
void lookups(HeadlineView& view, const DirtyViewSet& set, int& found) {
  found += set.contains(view, view.view_type());
  view.for_each_child([&](HeadlineView& child) { lookups(child, set, found); });
}

void BM_BaselineOneLookupPerView(benchmark::State& state) {
  Root& root = tree();
  DirtyViewSet empty;
  for (auto _ : state) {
    int found = 0;
    lookups(root, empty, found);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_BaselineOneLookupPerView);

}  // namespace

BENCHMARK_MAIN();
