#include "headline/update_loop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_views.hpp"
#include "testkit/regex_literal.hpp"

namespace headline {
namespace {

using ::testing::ElementsAre;
using testing::Feeder;
using testing::Group;
using testing::Log;
using testing::NumberView;
using testkit::regex_literal;

TEST(UpdateLoop, NothingDirtyCostsOnePass) {
  Log log;
  Group<Feeder, NumberView> root(&log, Feeder{}, NumberView("number", &log, Binding<int>(0)));
  run_update_loop(root);
  EXPECT_THAT(log, ElementsAre("pass"));
}

TEST(UpdateLoop, ASendReachesItsViewInTheNextPassEvenWhenTheViewComesLater) {
  Log log;
  Binding<int> first(0);
  Binding<int> second(0);
  Group<Feeder, NumberView, NumberView> root(&log, Feeder{}, NumberView("first", &log, first),
                                             NumberView("second", &log, second));
  // first's update feeds second, which stands after it in tree order.
  root.child<1>().on_update = [&](int shown) { second.send(shown * 10); };
  root.child<0>().observe([&] { first.send(4); });
  run_update_loop(root);
  EXPECT_THAT(log, ElementsAre("pass", "pass", "first 4", "pass", "second 40"));
  EXPECT_EQ(root.child<2>().shown(), 40);

  // The same value again changes nothing: one pass after the feeder's.
  log.clear();
  root.child<0>().observe([&] { first.send(4); });
  run_update_loop(root);
  EXPECT_THAT(log, ElementsAre("pass"));
}

// A view whose update counts its own binding down by one until it reaches 0: a feedback that takes
// one pass per step. A start of n settles after n + 1 passes.
void run_countdown(int start) {
  Binding<int> counter(0);
  Group<Feeder, NumberView> root(nullptr, Feeder{}, NumberView("countdown", nullptr, counter));
  root.child<1>().on_update = [&](int shown) {
    if (shown > 0) counter.send(shown - 1);
  };
  root.child<0>().observe([&] { counter.send(start); });
  run_update_loop(root);
}

TEST(UpdateLoopDeathTest, ElevenPassesAreAllowedAndATwelfthIsFatalNamingTheDirtyViews) {
  // The feeder's pass plus ten countdown passes: eleven in all.
  run_countdown(9);
  EXPECT_DEATH(run_countdown(10), regex_literal("Too many iterations in update loop.  Dirty views: [\"headline::testing::NumberView\"]."));
}

TEST(UpdateLoopDeathTest, DirtyViewsAreListedByTheirPrintedNames) {
  Binding<int> a(0);
  Binding<int> b(0);
  Group<Feeder, NumberView, Group<NumberView>> root(nullptr, Feeder{}, NumberView("a", nullptr, a),
                                                    Group<NumberView>(nullptr, NumberView("b", nullptr, b)));
  // Two views that keep feeding themselves.
  root.child<1>().on_update = [&](int shown) { a.send(shown + 1); };
  root.child<2>().child<0>().on_update = [&](int shown) { b.send(shown + 1); };
  root.child<0>().observe([&] {
    a.send(1);
    b.send(1);
  });
  std::string names = regex_literal("\"headline::testing::NumberView\"");
  EXPECT_DEATH(run_update_loop(root),
               regex_literal("Too many iterations in update loop.  Dirty views: [") + names + ", " + names + "\\]\\.");
}

TEST(UpdateLoopDeathTest, ABindingLeftDirtyBeforeThePassIsFatalBeforeAnyUpdate) {
  Log log;
  Binding<int> number(0);
  Group<NumberView> root(&log, NumberView("number", &log, number));
  number.identifier().dirty = true;
  EXPECT_DEATH(run_update_loop(root),
               regex_literal("Bindings should not be dirty before update.  This is an API violation.  Please ensure "
                             "that you are not updating bindings outside of the update pass."));
}

TEST(DirtyViewSet, EntriesAreAddressAndComposedTypeTogether) {
  Group<NumberView> inner(nullptr, NumberView("n", nullptr, Binding<int>(0)));
  Group<Group<NumberView>> outer(nullptr, std::move(inner));
  HeadlineView& child = outer.child<0>();
  // Two composed types of one template: distinct descriptors, one printed name.
  EXPECT_NE(&outer.view_type(), &child.view_type());
  DirtyViewSet set;
  set.insert(child, outer.view_type());
  EXPECT_FALSE(set.contains(child, child.view_type()));
  set.insert(child, child.view_type());
  set.insert(child, child.view_type());
  EXPECT_EQ(set.size(), 2u);
  EXPECT_THAT(dirty_view_names(set), ElementsAre("headline::testing::Group", "headline::testing::Group"));
  DirtyViewSet taken = set.take();
  EXPECT_TRUE(set.empty());
  EXPECT_TRUE(taken.contains(child, child.view_type()));
}

}  // namespace
}  // namespace headline
