// The keyboard and the mouse, end to end: xdotool drives the program's window on the X display, and
// the program's frame dumps and its "hover_tag: ..." lines show what came of it. Every wait polls for
// its condition with a generous limit, so a slow machine only makes the tests slower.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "program_run.hpp"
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

  // A dump of a frame begun after this call.
  FrameDump fresh_frame() {
    const uint64_t now = dumps_.latest().value_or(FrameDumps::Numbered{}).number;
    std::optional<FrameDumps::Numbered> next = dumps_.next_after(now + 1, kLimit);
    if (!next) ADD_FAILURE() << "no frame dumped after frame " << now;
    return next ? std::move(next->dump) : FrameDump{};
  }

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

// The last column from the left in row `y` that is not the clear colour.
int right_edge(const FrameDump& frame, int y) {
  for (int x = frame.width - 1; x >= 0; --x) {
    if (frame.at(x, y) != 0u) return x;
  }
  return -1;
}

// W moves the camera towards smaller world y, about 100 units in a second: the terrain slides down the
// window (its top edge with it) and not sideways.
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
  // The whole terrain slid by the same rows: its right edge, row for row, stands where it stood.
  const int shift = top_edge(after, 500) - top_edge(before, 500);
  for (int y = 100; y + shift < after.height && y <= 300; y += 100) {
    EXPECT_NEAR(right_edge(after, y + shift), right_edge(before, y), 3) << "row " << y << " slid by " << shift;
  }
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

// A click on the ground misses and prints where the vehicle lies on the window; a click there hits
// it, draws it with the press highlight while the button is down, and leaves it selected.
TEST_F(ProgramOnTheDisplay, AClickOnTheGroundMissesAndAClickOnTheVehicleSelectsIt) {
  // The click at the window's centre: the terrain, far from the vehicle. A miss repeats at every tick
  // while the button is held; the first with the pointer's position there is the one checked.
  const std::regex miss("mouse down\n"
                        "hover_tag: mouse at \\(320, 240\\)\n"
                        "hover_tag: projection dimensions 640x480\n"
                        "hover_tag: operator has 1 targets\n"
                        "hover_tag: world target at \\([-0-9.]+, [-0-9.]+, [-0-9.]+\\) size \\(2.1993, 5\\)\n"
                        "hover_tag: target bounds \\([-0-9.]+, [-0-9.]+\\) to \\([-0-9.]+, [-0-9.]+\\)\n"
                        "hover_tag: no match found\n");
  ASSERT_TRUE(hold_button_until_printed(miss)) << program_->out_so_far();
  std::string out = program_->out_so_far();
  EXPECT_EQ(out.find("HIT!"), std::string::npos) << out;

  // Where the miss put the vehicle is where the frame shows it.
  const std::optional<Bounds> bounds = last_bounds(out);
  ASSERT_TRUE(bounds) << out;
  const FrameDump unselected = fresh_frame();
  const std::optional<test_support::VehicleBox> vehicle = test_support::vehicle_box(unselected);
  ASSERT_TRUE(vehicle);
  const int x = static_cast<int>(std::lround((bounds->min_x + bounds->max_x) / 2));
  const int y = static_cast<int>(std::lround((bounds->min_y + bounds->max_y) / 2));
  EXPECT_NEAR(x, (vehicle->left + vehicle->right) / 2, 3);
  EXPECT_NEAR(y, (vehicle->top + vehicle->bottom) / 2, 4);
  EXPECT_EQ(count_in(unselected, *vehicle, is_press_orange), 0);

  // The vehicle moves about 0.04 pixels a frame: its middle stays inside it for seconds.
  ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)));
  const size_t before_hit = program_->out_so_far().size();
  ASSERT_TRUE(xdotool("mousedown 1"));
  ASSERT_TRUE(poll_until(kLimit, [&] {
    return program_->out_so_far().find("hover_tag: HIT! returning target\n", before_hit) != std::string::npos;
  })) << program_->out_so_far().substr(before_hit);
  const FrameDump pressed = fresh_frame();
  ASSERT_TRUE(xdotool("mouseup 1"));
  EXPECT_GE(count_in(pressed, *vehicle, is_press_orange), 2) << "no press highlight around the vehicle";

  // Released, it stays selected: drawn from the selected image, without the highlight.
  std::optional<test_support::VehicleBox> still;
  EXPECT_TRUE(poll_until(kLimit, [&] {
    const FrameDump selected = fresh_frame();
    still = test_support::vehicle_box(selected);
    return still && count_in(selected, *still, is_press_orange) == 0;
  })) << "the press highlight stayed after the release";
  out = program_->out_so_far();
  EXPECT_EQ(out.find("HIT!"), out.rfind("HIT!")) << "one hit only";
}

}  // namespace
}  // namespace brightmoor
