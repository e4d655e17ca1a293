// The inspector's bookkeeping: what it shows for the channel's values and when it stops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headline/dirty_view_set.hpp"
#include "headline/update_loop.hpp"
#include "investigator/investigator.hpp"
#include "testkit/own_process.hpp"

namespace investigator {
namespace {

// Every test builds the inspector, which takes 70 of a process's 255 binding identifiers: each runs
// in a process of its own.

std::vector<std::string> shown_texts(Investigator& view) {
  const PropertyTexts& texts = view.properties_view().texts();
  return {texts.id.get(), texts.type.get(), texts.x.get(), texts.y.get(), texts.z.get()};
}

Selection one_object(ObjectProperties properties) { return {Investigatable{{std::move(properties)}}}; }

TEST(Investigator, NothingSelectedShowsPlaceholdersAndHidesThePanel) {
  if (testkit::ran_in_own_process()) return;
  waitmesh::Value<Selection> channel{Selection{}};
  Investigator view = build_object_properties_view(channel.observer());
  EXPECT_EQ(shown_texts(view), (std::vector<std::string>{"0", "None", "0", "0", "0"}));
  EXPECT_FALSE(view.conditional().state().current());
}

TEST(Investigator, TheSelectionFlowsThroughTheUpdatePassAndStaysWhenCleared) {
  if (testkit::ran_in_own_process()) return;
  waitmesh::Value<Selection> channel{Selection{}};
  Investigator view = build_object_properties_view(channel.observer());
  headline::run_update_loop(view);

  channel.set(one_object({0, "hi from vandrel", {1.0f, 0.0f, 0.0f}}));
  headline::run_update_loop(view);
  EXPECT_TRUE(view.conditional().state().current());
  EXPECT_EQ(shown_texts(view), (std::vector<std::string>{"0", "hi from vandrel", "1", "0", "0"}));

  channel.set(one_object({513, "crate", {-0.5f, 1e10f, 0.1f}}));
  headline::run_update_loop(view);
  EXPECT_EQ(shown_texts(view), (std::vector<std::string>{"513", "crate", "-0.5", "10000000000", "0.1"}));

  // Cleared: hidden, but the panel slides out with the values it showed.
  channel.set({});
  headline::run_update_loop(view);
  EXPECT_FALSE(view.conditional().state().current());
  EXPECT_EQ(shown_texts(view)[1], "crate");
  EXPECT_FALSE(view.observed_value_changed());
}

// A new list whose shown record equals the one shown: the inspector takes it, but the properties
// view is not dirtied, so no further pass runs for it.
TEST(Investigator, AnEqualRecordDirtiesNothingBelowTheInspector) {
  if (testkit::ran_in_own_process()) return;
  const ObjectProperties shown{0, "hi from vandrel", {1.0f, 0.0f, 0.0f}};
  waitmesh::Value<Selection> channel{one_object(shown)};
  Investigator view = build_object_properties_view(channel.observer());
  headline::run_update_loop(view);

  channel.set(Selection{Investigatable{{ObjectProperties{7, "other", {}}}}, Investigatable{{shown}}});
  headline::DirtyViewSet first;
  view.collect_dirty(first);
  ASSERT_TRUE(first.contains(view, view.view_type()));
  view.begin_update();
  view.update(first);
  view.end_update();
  headline::DirtyViewSet second;
  view.collect_dirty(second);
  EXPECT_TRUE(second.empty());
}

TEST(Investigator, TheLastObjectIsShown) {
  if (testkit::ran_in_own_process()) return;
  waitmesh::Value<Selection> channel{Selection{Investigatable{{ObjectProperties{1, "first", {}}}},
                                               Investigatable{{ObjectProperties{2, "second", {}}}}}};
  Investigator view = build_object_properties_view(channel.observer());
  EXPECT_EQ(shown_texts(view)[1], "second");
  EXPECT_TRUE(view.conditional().state().current());
}

using InvestigatorDeathTest = ::testing::Test;

TEST(InvestigatorDeathTest, MalformedChannelsAreFatal) {
  if (testkit::ran_in_own_process()) return;
  {
    waitmesh::Value<Selection> channel{Selection{}};
    auto observer = channel.observer();
    channel.hang_up();
    EXPECT_DEATH(build_object_properties_view(observer), "no inspect");
  }
  waitmesh::Value<Selection> two{Selection{Investigatable{{ObjectProperties{}, ObjectProperties{}}}}};
  EXPECT_DEATH(build_object_properties_view(two.observer()), "assertion failed: inspectable.sections.is_empty\\(\\)");
  waitmesh::Value<Selection> none{Selection{Investigatable{}}};
  EXPECT_DEATH(build_object_properties_view(none.observer()), "called `Option::unwrap\\(\\)` on a `None` value");

  // The same faults arriving later stop the update pass.
  waitmesh::Value<Selection> later{Selection{}};
  Investigator view = build_object_properties_view(later.observer());
  later.set(Selection{Investigatable{}});
  EXPECT_DEATH(headline::run_update_loop(view), "called `Option::unwrap\\(\\)` on a `None` value");
}

}  // namespace
}  // namespace investigator
