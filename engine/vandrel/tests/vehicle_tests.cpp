/*
 * Tests for Vehicle: its single world-target rectangle and how advance() moves it, the mousedown
 * and selected flags that press, release and deselect leave for the next advance, SelectionSync
 * writing the "selected" uniform only when those flags change, and the inspector entry shown while
 * selected.
 */
#include "vandrel/vehicle.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <optional>

#include "noise/layered_noise.hpp"
#include "vandrel/runloop.hpp"

namespace {

using missing_key::WorldTarget;
using vandrel::SelectedUniform;

TEST(Vehicle, IsTheSedanWhoseFootprintFollowsItDownTheRoad) {
  auto vehicle = vandrel::Vehicle::create(noise::startup_noise());
  EXPECT_EQ(vehicle->name(), "sedan");
  // Before any advance the rectangle's origin is the footprint corner around (36, 350). Its width
  // and depth, 2.1993 and 5, are twice the half-extents 1.09965 and 2.5, and its height is 0.
  EXPECT_EQ(vehicle->world_targets(), (std::vector<WorldTarget>{{36.0f - 1.09965f, 350.0f - 2.5f, 2.1993f, 5.0f, 0.0f, 0}}));

  const vandrel::VehicleStep step = vehicle->advance();
  EXPECT_EQ(std::bit_cast<uint32_t>(step.y), std::bit_cast<uint32_t>(349.97000122f));
  EXPECT_EQ(step.height, noise::startup_noise().sample_bilinear(36.0f, step.y));
  const auto rects = vehicle->world_targets();
  ASSERT_EQ(rects.size(), 1u);
  // The rectangle follows the step: its origin moves with y, and its height field carries the
  // step's ground height.
  EXPECT_EQ(rects[0].origin_y, step.y - 2.5f);
  EXPECT_EQ(rects[0].height, step.height);
  // The rectangle is the quad the run loop writes: its first and last vertices are its corners.
  const auto quad = vandrel::vehicle_vertices(noise::startup_noise(), step.x, step.y);
  EXPECT_EQ(rects[0].origin_x, quad[0].x);
  EXPECT_EQ(rects[0].origin_y, quad[0].y);
  // NEAR, because origin plus width is summed in float again and need not round to the same bits
  // as the quad's far corner.
  EXPECT_NEAR(rects[0].origin_x + rects[0].width, quad[3].x, 1e-5);
  EXPECT_NEAR(rects[0].origin_y + rects[0].depth, quad[3].y, 1e-4);
}

TEST(Vehicle, PressSelectsAndPressesReleaseAndDeselectClearOneFlagEach) {
  auto vehicle = vandrel::Vehicle::create(noise::startup_noise());
  // Each call runs advance, so reading the flags also moves the vehicle one step.
  auto flags = [&] {
    const auto step = vehicle->advance();
    return std::pair(step.mousedown, step.selected);
  };
  EXPECT_EQ(flags(), std::pair(false, false));
  EXPECT_TRUE(vehicle->press(42));
  EXPECT_TRUE(vehicle->is_selected());
  EXPECT_EQ(flags(), std::pair(true, true));
  // The ids passed (42 to press, 7 to release) differ, and the flags still change, as the next
  // check shows.
  vehicle->release(7);
  EXPECT_EQ(flags(), std::pair(false, true));
  vehicle->press(0);
  vehicle->deselect();  // deselect keeps a press in progress
  EXPECT_EQ(flags(), std::pair(true, false));
  vehicle->release(0);
  EXPECT_EQ(flags(), std::pair(false, false));
  EXPECT_FALSE(vehicle->is_selected());
}

// What each iteration of the run loop writes to "selected" for the flags its step reads.
TEST(RunLoopSelection, WritesOnlyWhenTheFlagsDifferFromTheLastWrite) {
  // A written value of nullopt means change() should report no write for that iteration.
  struct Step {
    const char* what;
    void (*act)(vandrel::Vehicle&);
    std::optional<SelectedUniform> written;
  };
  // Traced flags (mousedown, selected) and the last write: (0,0) equals the initial write, so
  // nothing is written; press gives (1,1); held stays at (1,1); release gives (0,1); deselect
  // gives (0,0); press, release, deselect end at (0,0), so nothing is written; deselect then press
  // gives (1,1); release, deselect, press end at (1,1) again, so nothing is written.
  const Step steps[] = {
      {"first iteration", [](vandrel::Vehicle&) {}, std::nullopt},
      {"press", [](vandrel::Vehicle& v) { v.press(0); }, SelectedUniform{1, 1}},
      {"held", [](vandrel::Vehicle&) {}, std::nullopt},
      {"release", [](vandrel::Vehicle& v) { v.release(0); }, SelectedUniform{0, 1}},
      {"deselect", [](vandrel::Vehicle& v) { v.deselect(); }, SelectedUniform{0, 0}},
      {"changed and changed back",
       [](vandrel::Vehicle& v) {
         v.press(0);
         v.release(0);
         v.deselect();
       },
       std::nullopt},
      {"click again", [](vandrel::Vehicle& v) { v.deselect(), v.press(0); }, SelectedUniform{1, 1}},
      {"release and click again", [](vandrel::Vehicle& v) { v.release(0), v.deselect(), v.press(0); }, std::nullopt},
  };
  auto vehicle = vandrel::Vehicle::create(noise::startup_noise());
  vandrel::SelectionSync sync;
  // Starting at {0, 0}, the buffer's initial content, means a first iteration with no change
  // writes nothing.
  EXPECT_EQ(sync.last_written(), (SelectedUniform{0, 0}));  // the buffer's initial content
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(*vehicle);
    const auto step = vehicle->advance();
    // change() compares only the flags seen at advance time with the last write, so changes
    // between two advances that cancel out produce no write.
    EXPECT_EQ(sync.change(step.mousedown, step.selected), s.written);
    // last_written is checked only after a write, because it must keep the older value when
    // nothing was written.
    if (s.written) {
      EXPECT_EQ(sync.last_written(), *s.written);
    }
  }
}

TEST(RunLoopSelection, TheInspectorShowsTheVehicleOnlyWhileSelected) {
  const auto shown = vandrel::inspector_entries(true);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].sections.size(), 1u);
  EXPECT_EQ(shown[0].sections[0], (vandrel::ObjectProperties{0, "hi from vandrel", {1.0f, 0.0f, 0.0f}}));
  // When not selected the inspector gets no entries at all, not an empty section.
  EXPECT_TRUE(vandrel::inspector_entries(false).empty());
  EXPECT_EQ(platform::debug_string(shown[0]),
            "Investigatable { sections: [ObjectProperties { id: 0, type: \"hi from vandrel\", position: (1, 0, 0) }] }");
}

}  // namespace
