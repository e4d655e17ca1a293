// The keyboard and the mouse, end to end: xdotool drives the program's window on the X display, and
// the program's frame dumps and its "hover_tag: ..." lines show what came of it. Every wait polls for
// its condition with a generous limit, so a slow machine only makes the tests slower.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "headline/kit/pane.hpp"
#include "program_run.hpp"
#include "testkit/frame_dump.hpp"
#include "testkit/temporary_directory.hpp"

namespace brightmoor {
namespace {

using std::chrono::seconds;
using test_support::FrameDump;
using test_support::FrameDumps;
using test_support::poll_until;
using test_support::xdotool;

constexpr auto kLimit = std::chrono::milliseconds(seconds(90));

// The program running with frame dumps in a fresh working directory (its assets folder links to the
// repository's), its window up and its first frames dumped.
class ProgramOnTheDisplay : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory_symlink(std::filesystem::path(BRIGHTMOOR_SOURCE_DIR) / "assets",
                                              directory_.path() / "assets");
    program_.emplace(std::vector<std::string>{}, std::vector<std::string>{"FL_DUMP_FRAMEBUFFER=1"},
                     directory_.path().string());
    ASSERT_TRUE(test_support::wait_for_window(*program_, kLimit)) << "no window";
    // The input task is spawned before the frame loop starts, so a dumped frame means it runs.
    ASSERT_TRUE(dumps_.next_after(1, kLimit)) << "no frames dumped:\n" << program_->out_so_far();
    // Without a window manager the keyboard follows the pointer: keep the pointer in the window.
    ASSERT_TRUE(xdotool("mousemove --sync 320 240"));
  }

  // A dump of a frame begun after this call, and its number.
  FrameDumps::Numbered fresh() {
    const uint64_t now = dumps_.latest().value_or(FrameDumps::Numbered{}).number;
    std::optional<FrameDumps::Numbered> next = dumps_.next_after(now + 1, kLimit);
    if (!next) ADD_FAILURE() << "no frame dumped after frame " << now;
    return next ? std::move(*next) : FrameDumps::Numbered{now, FrameDump{}};
  }
  FrameDump fresh_frame() { return fresh().dump; }
  uint64_t fresh_frame_number() { return fresh().number; }

  std::optional<test_support::VehicleBox> bring_the_vehicle_into_view();
  static std::optional<test_support::VehicleBox> visible_vehicle(const FrameDump& frame);

  // Holds the primary button down until what the program prints from now on matches `pattern`,
  // then lets it go; true when it matched.
  bool hold_button_until_printed(const std::regex& pattern) {
    const size_t printed = program_->out_so_far().size();
    if (!xdotool("mousedown 1")) return false;
    const bool came = poll_until(kLimit, [&] { return std::regex_search(program_->out_so_far().substr(printed), pattern); });
    xdotool("mouseup 1");
    return came;
  }

  testkit::TemporaryDirectory directory_;
  std::optional<test_support::RunningProgram> program_;
  FrameDumps dumps_{directory_.path()};
};

// The first row from the top at `x` that is not the clear colour.
int top_edge(const FrameDump& frame, int x) {
  for (int y = 0; y < frame.height; ++y) {
    if (frame.at(x, y) != 0u) return y;
  }
  return frame.height;
}

// W moves the camera towards smaller world y, about 100 units in a second: the terrain slides down the
// window, its top edge with it, alike across the window.
TEST_F(ProgramOnTheDisplay, HoldingWForASecondSlidesTheTerrainDownTheWindow) {
  const FrameDump before = fresh_frame();
  ASSERT_TRUE(xdotool("keydown w"));
  std::this_thread::sleep_for(seconds(1));
  ASSERT_TRUE(xdotool("keyup w"));
  const FrameDump after = fresh_frame();
  ASSERT_EQ(before.width, 640);
  ASSERT_EQ(after.width, 640);

  for (int x : {400, 450, 500}) {
    EXPECT_LT(top_edge(before, x), 100) << "x " << x;
    EXPECT_GE(top_edge(after, x) - top_edge(before, x), 30) << "x " << x;
  }
  // Slid, not turned: the top edge moved alike across the window.
  const int shift = top_edge(after, 450) - top_edge(before, 450);
  for (int x : {400, 500}) EXPECT_NEAR(top_edge(after, x) - top_edge(before, x), shift, 8) << "x " << x;
  EXPECT_EQ(after.at(0, 240), 0u);
}

struct Bounds {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// The last "hover_tag: target bounds (..) to (..)" line in `out`.
std::optional<Bounds> last_bounds(const std::string& out) {
  static const std::regex kBounds(R"(hover_tag: target bounds \(([-0-9.]+), ([-0-9.]+)\) to \(([-0-9.]+), ([-0-9.]+)\)\n)");
  std::optional<Bounds> bounds;
  for (std::sregex_iterator it(out.begin(), out.end(), kBounds), end; it != end; ++it) {
    bounds = Bounds{std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4])};
  }
  return bounds;
}

// The vehicle's press highlight: its red turned orange.
bool is_press_orange(uint32_t p) {
  using namespace test_support;
  return alpha(p) == 255 && red(p) > 140 && green(p) > 90 && green(p) < red(p) - 20 && blue(p) < green(p) - 40;
}

int count_in(const FrameDump& frame, const test_support::VehicleBox& box, bool (*is)(uint32_t)) {
  int count = 0;
  for (int y = std::max(box.top - 3, 0); y <= std::min(box.bottom + 3, frame.height - 1); ++y) {
    for (int x = std::max(box.left - 3, 0); x <= std::min(box.right + 3, frame.width - 1); ++x) count += is(frame.at(x, y));
  }
  return count;
}

// The inspector's pane, as wide as its background reaches in a row near the window's top: 0 while it
// is hidden; it slides in from the window's right edge.
int pane_width(const FrameDump& frame) {
  int width = 0;
  for (int x = 0; x < frame.width; ++x) width += testkit::near_colour(frame.at(x, 15), headline::pane_look::kBackground, 3);
  return width;
}

// The vehicle starts under the overlay's box: S slides the world up the window until the vehicle shows
// above the box. S goes in short presses, each followed by a frame drawn after it: the world moves a
// few pixels a press, so however slowly frames come (a third of a second each under ThreadSanitizer),
// the vehicle cannot pass the band above the box unseen. Its box in the first frame that shows it.
std::optional<test_support::VehicleBox> ProgramOnTheDisplay::bring_the_vehicle_into_view() {
  const bool overlay_drawn = poll_until(kLimit, [&] {
    const std::optional<FrameDumps::Numbered> frame = dumps_.latest();
    return frame && test_support::overlay_box(frame->dump);
  });
  if (!overlay_drawn) return std::nullopt;
  const auto deadline = test_support::Clock::now() + kLimit;
  while (test_support::Clock::now() < deadline) {
    if (std::optional<test_support::VehicleBox> vehicle = visible_vehicle(fresh_frame())) return vehicle;
    if (!xdotool("keydown s")) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (!xdotool("keyup s")) return std::nullopt;
  }
  return std::nullopt;
}

// The vehicle above the overlay's box, with room to spare; none before the overlay is drawn (the
// first frames), so that the box is known.
std::optional<test_support::VehicleBox> ProgramOnTheDisplay::visible_vehicle(const FrameDump& frame) {
  const std::optional<test_support::OverlayBox> overlay = test_support::overlay_box(frame);
  if (!overlay) return std::nullopt;
  const auto covered = [&](int x, int y) { return overlay->contains(x, y); };
  std::optional<test_support::VehicleBox> vehicle = test_support::vehicle_box(frame, covered);
  if (vehicle && vehicle->bottom >= overlay->top - 4) vehicle.reset();
  return vehicle;
}

// A click on the ground misses and prints where the vehicle lies on the window; a click there hits
// it, draws it with the press highlight while the button is down, leaves it selected and slides the
// inspector in; a click on the ground again deselects it and the inspector goes.
TEST_F(ProgramOnTheDisplay, AClickOnTheVehicleShowsTheInspectorAndAClickOnTheGroundHidesIt) {
  const std::optional<test_support::VehicleBox> in_view = bring_the_vehicle_into_view();
  ASSERT_TRUE(in_view) << "the vehicle never showed above the overlay";

  // The click at the window's centre: the terrain, far from the vehicle. A miss repeats at every tick
  // while the button is held; the first with the pointer's position there is the one checked.
  const std::regex miss("mouse down\n"
                        "hover_tag: mouse at \\(320, 240\\)\n"
                        "hover_tag: projection dimensions 640x480\n"
                        "hover_tag: operator has 1 targets\n"
                        "hover_tag: world target at \\([-0-9.]+, [-0-9.]+, [-0-9.]+\\) size \\(2.1993, 5\\)\n"
                        "hover_tag: target bounds \\([-0-9.]+, [-0-9.]+\\) to \\([-0-9.]+, [-0-9.]+\\)\n"
                        "hover_tag: no match found\n");
  ASSERT_TRUE(xdotool("mousemove --sync 320 240"));
  ASSERT_TRUE(hold_button_until_printed(miss)) << program_->out_so_far();
  std::string out = program_->out_so_far();
  EXPECT_EQ(out.find("HIT!"), std::string::npos) << out;

  // Where the miss put the vehicle is where the frame shows it; nothing is selected yet.
  const std::optional<Bounds> bounds = last_bounds(out);
  ASSERT_TRUE(bounds) << out;
  const FrameDump unselected = fresh_frame();
  const std::optional<test_support::VehicleBox> vehicle = visible_vehicle(unselected);
  ASSERT_TRUE(vehicle);
  const int x = static_cast<int>(std::lround((bounds->min_x + bounds->max_x) / 2));
  const int y = static_cast<int>(std::lround((bounds->min_y + bounds->max_y) / 2));
  EXPECT_NEAR(x, (vehicle->left + vehicle->right) / 2, 3);
  EXPECT_NEAR(y, (vehicle->top + vehicle->bottom) / 2, 4);
  EXPECT_EQ(count_in(unselected, *vehicle, is_press_orange), 0);
  EXPECT_EQ(pane_width(unselected), 0) << "the inspector shows with nothing selected";

  // The frames from here on are kept, to be read one by one below.
  const uint64_t before_hit = fresh_frame_number();
  dumps_.keep_from(before_hit);
  // The vehicle, under 3 px wide, drifts a little with every step of its run loop, and on a busy
  // machine the middle of the bounds a miss printed may lie beside it by the time the pointer gets
  // there. A press that misses prints the newest bounds: it is let go, and the next aims there.
  int aim_x = x, aim_y = y;
  std::string answer;
  for (int press = 0; press < 5; ++press) {
    ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(aim_x) + " " + std::to_string(aim_y)));
    const size_t printed = program_->out_so_far().size();
    ASSERT_TRUE(xdotool("mousedown 1"));
    ASSERT_TRUE(poll_until(kLimit, [&] {
      answer = program_->out_so_far().substr(printed);
      return answer.find("hover_tag: HIT! returning target\n") != std::string::npos ||
             answer.find("hover_tag: no match found\n") != std::string::npos;
    })) << answer;
    if (answer.find("HIT!") != std::string::npos) break;
    ASSERT_TRUE(xdotool("mouseup 1"));
    const std::optional<Bounds> newest = last_bounds(answer);
    ASSERT_TRUE(newest) << answer;
    aim_x = static_cast<int>(std::lround((newest->min_x + newest->max_x) / 2));
    aim_y = static_cast<int>(std::lround((newest->min_y + newest->max_y) / 2));
  }
  ASSERT_NE(answer.find("hover_tag: HIT! returning target\n"), std::string::npos) << "five presses missed:\n" << answer;
  // Held until a frame shows the press highlight (a press and release between two steps of the
  // vehicle's run loop would never be drawn).
  const bool highlighted = poll_until(kLimit, [&] {
    const std::optional<FrameDumps::Numbered> frame = dumps_.latest();
    return frame && count_in(frame->dump, *vehicle, is_press_orange) >= 2;
  });
  ASSERT_TRUE(xdotool("mouseup 1"));
  EXPECT_TRUE(highlighted) << "no press highlight around the vehicle";

  // The inspector slides in over a few frames, then stays: pane widths frame by frame from before the
  // hit until one non-zero width has shown for half a second of frames (by the dumps' write times).
  // The UI layer is redrawn at its own pace, so on a busy machine several world frames in a row can
  // show one step of the 0.175 s slide: a count of equal frames would not tell the end.
  std::vector<int> widths;
  std::filesystem::file_time_type width_since{};
  for (uint64_t n = before_hit; n < before_hit + 5000; ++n) {
    const std::optional<FrameDump> frame = dumps_.wait_for(n, kLimit);
    ASSERT_TRUE(frame) << "frame " << n << " never came";
    const auto written = std::filesystem::last_write_time(directory_.path() / ("frame_" + std::to_string(n) + ".tga"));
    const int width = pane_width(*frame);
    if (widths.empty() || width != widths.back()) width_since = written;
    widths.push_back(width);
    if (width > 0 && written - width_since >= std::chrono::milliseconds(500)) break;
  }
  dumps_.keep_from(std::numeric_limits<uint64_t>::max());
  const std::string seen = testing::PrintToString(widths);
  const int shown = widths.back();
  EXPECT_GT(shown, 300) << seen;
  EXPECT_EQ(widths.front(), 0) << seen;
  EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end())) << "it slides in one way: " << seen;
#if !defined(__SANITIZE_THREAD__)
  // Under ThreadSanitizer a frame takes longer than the whole slide (0.3 s against 0.175 s), so no
  // frame shows it midway.
  EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [&](int w) { return w > 0 && w < shown - 10; }))
      << "no frame caught it sliding in: " << seen;
#endif

  // Released, it stays selected: drawn without the highlight.
  EXPECT_TRUE(poll_until(kLimit, [&] {
    const FrameDump selected = fresh_frame();
    const std::optional<test_support::VehicleBox> still = visible_vehicle(selected);
    return still && count_in(selected, *still, is_press_orange) == 0;
  })) << "the press highlight stayed after the release";

  // The ground again: a miss, the vehicle deselected, the inspector gone.
  ASSERT_TRUE(xdotool("mousemove --sync 320 240"));
  const size_t before_miss = program_->out_so_far().size();
  ASSERT_TRUE(hold_button_until_printed(miss)) << program_->out_so_far().substr(before_miss);
  EXPECT_TRUE(poll_until(kLimit, [&] { return pane_width(fresh_frame()) == 0; })) << "the inspector stayed";
  out = program_->out_so_far();
  EXPECT_EQ(out.find("HIT!"), out.rfind("HIT!")) << "one hit only";
}

}  // namespace
}  // namespace brightmoor
