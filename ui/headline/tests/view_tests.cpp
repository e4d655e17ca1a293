/*
 * Exercises how views report their printed type names and how the prepare pass collects and runs
 * their asynchronous steps. Local views stand in for the program's root: Named logs its name when
 * its own step is polled, and Investigator and Overlay reuse that step while taking printed names
 * from type_names, with Investigator never settling. Tests build a tree, call prepare to fill a
 * PrepareList, then poll the boxed steps with a counting waker and compare the log; an unsettled
 * update loop and a finished step polled again are both checked as fatal.
 */
#include "headline/headline_view.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "headline/empty.hpp"
#include "headline/if.hpp"
#include "headline/layout/grow.hpp"
#include "headline/layout/zstack.hpp"
#include "headline/type_names.hpp"
#include "headline/update_loop.hpp"
#include "test_views.hpp"
#include "testkit/counting_waker.hpp"
#include "testkit/regex_literal.hpp"

namespace headline {
namespace {

using ::testing::ElementsAre;
using testing::Group;
using testing::Log;

TEST(ViewTypeName, CutsBeforeTheFirstGenericArgument) {
  EXPECT_EQ(view_type_name(ViewType{"headline::text::Text"}), "headline::text::Text");
  // Only the text before the first '<' is kept, so the generic arguments of a composed type never
  // show in the name.
  EXPECT_EQ(view_type_name(ViewType{"headline::layout::grow::Grow<headline::layout::zstack::ZStack<x>>"}),
            "headline::layout::grow::Grow");
  EXPECT_EQ(view_type_name(view_type_of<If<Empty, Empty>>()), "headline::if::If");
  EXPECT_EQ(view_type_name(view_type_of<Empty>()), "headline::empty::Empty");
}

TEST(ViewTypeName, ThePrintedNamesOfTheViewTypes) {
  namespace n = type_names;
  // The array size must match the 29 initialisers, and ElementsAre checks each name by position,
  // so reordering either list breaks the test.
  const std::array<std::string_view, 29> names = {
      n::kPadding, n::kPatterned, n::kZStack, n::kAlign, n::kVStack, n::kGrow, n::kStyled, n::kWidth,
      n::kHPair, n::kLayoutIdentified, n::kIntrinsicSizeReader, n::kSList, n::kGroupBox, n::kPane,
      n::kSection, n::kIf, n::kEmpty, n::kHLine, n::kVLine, n::kStrokePatterned, n::kRect, n::kRoundRect,
      n::kText, n::kInvestigator, n::kProperty, n::kLongProperty, n::kObjectPropertiesView, n::kOverlay,
      n::kSeparator,
  };
  EXPECT_THAT(names, ElementsAre("headline::layout::padding::Padding", "headline::pattern::Patterned",
                                 "headline::layout::zstack::ZStack", "headline::layout::align::Align",
                                 "headline::layout::vstack::VStack", "headline::layout::grow::Grow",
                                 "headline::text_style::Styled", "headline::layout::width::Width",
                                 "headline::layout::hpair::HPair", "headline::layout::identity::LayoutIdentified",
                                 "headline::layout::instrinsic_size_reader::IntrinsicSizeReader",
                                 "headline::layout::slist::SList", "headline::kit::group_box::GroupBox",
                                 "headline::kit::pane::Pane", "headline::kit::section::Section", "headline::if::If",
                                 "headline::empty::Empty", "headline::line::HLine", "headline::line::VLine",
                                 "headline::pattern::StrokePatterned", "headline::rect::Rect",
                                 "headline::round_rect::RoundRect", "headline::text::Text",
                                 "investigator::Investigator", "investigator::property::Property",
                                 "investigator::long_property::LongProperty",
                                 "investigator::sections::object_properties::ObjectPropertiesView",
                                 "Lumenvale::engine::overlay::Overlay", "headline::kit::separator::Separator"));
}

// A view whose own preparation step logs its name when it runs.
class Named final : public testing::Undrawn<Named> {
 public:
  static constexpr std::string_view kTypeName = "headline::testing::Named";
  Named(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

  // Each call boxes a fresh Logging future, so every step returned logs on its own when polled.
  PrepareStep own_prepare_step() override {
    return futures::box_future(Logging{name_, log_});
  }

 private:
  struct Logging {
    std::string name;
    Log* log;
    // Completes on its first poll after logging, and never returns pending.
    futures::Poll<futures::Unit> poll(const futures::Waker&) {
      log->push_back(name);
      return futures::Unit{};
    }
  };
  std::string name_;
  Log* log_;
};

// Stand-ins for the inspector and the overlay under the program's root, with their printed names.
class Investigator final : public testing::Undrawn<Investigator> {
 public:
  static constexpr std::string_view kTypeName = type_names::kInvestigator;
  explicit Investigator(Log* log) : log_(log) {}
  // A temporary Named builds the step; the boxed Logging holds its own string and the log pointer,
  // so the temporary may be destroyed at once.
  PrepareStep own_prepare_step() override { return Named("investigator", log_).own_prepare_step(); }
  // Keeps finding its observed value changed, as a feedback that never settles would.
  bool observed_value_changed() override { return true; }

 private:
  Log* log_;
};

class Overlay final : public testing::Undrawn<Overlay> {
 public:
  static constexpr std::string_view kTypeName = type_names::kOverlay;
  explicit Overlay(Log* log) : log_(log) {}
  PrepareStep own_prepare_step() override { return Named("overlay", log_).own_prepare_step(); }

 private:
  Log* log_;
};

using Root = Grow<ZStack<ZViews2<Investigator, Overlay>>>;

Root make_root(Log* log) { return Root(ZStack<ZViews2<Investigator, Overlay>>(Investigator(log), Overlay(log))); }

TEST(ViewTypeName, TheProgramsRootPrintsAsGrow) {
  Log log;
  Root root = make_root(&log);
  EXPECT_EQ(view_type_name(root.view_type()), "headline::layout::grow::Grow");
  EXPECT_EQ(view_type_name(root.child().view_type()), "headline::layout::zstack::ZStack");
  EXPECT_EQ(view_type_name(root.child().child<0>().view_type()), "investigator::Investigator");
  EXPECT_EQ(view_type_name(root.child().child<1>().view_type()), "Lumenvale::engine::overlay::Overlay");
}

TEST(ViewTypeNameDeathTest, AnUnsettledRootNamesItsDirtyViews) {
  Log log;
  Root root = make_root(&log);
  // Investigator's observed_value_changed is always true, so every pass finds it dirty and the
  // loop hits its limit; Overlay reports no change and stays out of the list.
  EXPECT_DEATH(run_update_loop(root), testkit::regex_literal(
                                          "Too many iterations in update loop.  Dirty views: [\"investigator::Investigator\"]."));
}

// Every step here must finish on its first poll; ASSERT_TRUE leaves run_steps at the first one
// that does not.
void run_steps(PrepareList& list) {
  testkit::CountingWaker waker;
  for (PrepareStep& step : list.steps()) ASSERT_TRUE(step->poll(waker.waker()).is_ready());
}

TEST(Prepare, TheListIsTheTreeInDepthFirstPreOrder) {
  Log log;
  Group<Named, Group<Named, Named>, Named> root(nullptr, Named("a", &log),
                                                Group<Named, Named>(nullptr, Named("b", &log), Named("c", &log)),
                                                Named("d", &log));
  PrepareList list;
  // prepare appends each view's own step before its children's, giving root group, a, inner group,
  // b, c, d.
  root.prepare(list);
  // The groups' own steps complete at once and log nothing.
  EXPECT_EQ(list.size(), 6u);
  run_steps(list);
  EXPECT_THAT(log, ElementsAre("a", "b", "c", "d"));
}

TEST(Prepare, TheRootsListStartsWithGrowThenTheOverlayStacksStepOverItsChildren) {
  Log log;
  Root root = make_root(&log);
  PrepareList list;
  root.prepare(list);
  // Grow's own step, the ZStack's step over the children's own steps, then the children's own steps.
  ASSERT_EQ(list.size(), 4u);
  testkit::CountingWaker waker;
  EXPECT_TRUE(list.steps()[0]->poll(waker.waker()).is_ready());
  EXPECT_THAT(log, ElementsAre());
  // The ZStack's step runs both children's own steps in child order within a single poll.
  EXPECT_TRUE(list.steps()[1]->poll(waker.waker()).is_ready());
  EXPECT_THAT(log, ElementsAre("investigator", "overlay"));
  // Index 2 is Investigator's own step, which logs a second time; index 3 would be Overlay's.
  EXPECT_TRUE(list.steps()[2]->poll(waker.waker()).is_ready());
  EXPECT_THAT(log, ElementsAre("investigator", "overlay", "investigator"));
}

TEST(Prepare, StepsInOrderAwaitsEachStepInTurn) {
  Log log;
  std::vector<PrepareStep> steps;
  bool second_ready = false;
  struct Gate {
    bool* open;
    Log* log;
    futures::Poll<futures::Unit> poll(const futures::Waker&) {
      log->push_back(*open ? "second done" : "second waits");
      if (!*open) return futures::pending;
      return futures::Unit{};
    }
  };
  steps.push_back(Named("first", &log).own_prepare_step());
  steps.push_back(futures::box_future(Gate{&second_ready, &log}));
  steps.push_back(Named("third", &log).own_prepare_step());
  // steps_in_order awaits the steps one after another and keeps its place between polls.
  PrepareStep all = steps_in_order(std::move(steps));
  testkit::CountingWaker waker;
  // The first poll runs the first step, then stops at the gate, which returns pending.
  EXPECT_TRUE(all->poll(waker.waker()).is_pending());
  second_ready = true;
  // The second poll resumes at the gate without rerunning the first step, then runs the third.
  EXPECT_TRUE(all->poll(waker.waker()).is_ready());
  EXPECT_THAT(log, ElementsAre("first", "second waits", "second done", "third"));
  // Polling a combined step that has completed is fatal instead of returning ready again.
  EXPECT_DEATH(all->poll(waker.waker()), testkit::regex_literal("`async fn` resumed after completion"));
}

TEST(Prepare, AViewsOwnStepCompletesOnceAndOnlyOnce) {
  PrepareStep step = Empty{}.own_prepare_step();
  testkit::CountingWaker waker;
  EXPECT_TRUE(step->poll(waker.waker()).is_ready());
  // Even a view with no work of its own hands out a step that completes once; a second poll is
  // fatal.
  EXPECT_DEATH(step->poll(waker.waker()), testkit::regex_literal("`async fn` resumed after completion"));
}

}  // namespace
}  // namespace headline
