// The program on the display: `brightmoor --auto-terminate 3` opens its window, reports to a tool
// server on 127.0.0.1:1985 when one listens, and ends by itself with status 0.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "burrowcast/jrpc.hpp"
#include "overlay/overlay.hpp"
#include "program_run.hpp"
#include "testkit/frame_dump.hpp"
#include "testkit/temporary_directory.hpp"
#include "tool_server.hpp"

namespace brightmoor {
namespace {

using std::chrono::seconds;
using testing::HasSubstr;
using test_support::Clock;

// Generous: a first GPU start on a busy machine takes seconds.
constexpr auto kRunLimit = seconds(90);

using test_support::WindowSize;

std::optional<WindowSize> wait_for_window(const test_support::RunningProgram& program) {
  return test_support::wait_for_window(program, kRunLimit);
}

std::string auto_terminate_line(int seconds) {
  return "AUTO_TERMINATE: Terminating after " + std::to_string(seconds) + " seconds\n";
}

void expect_ended_by_the_timer(const test_support::ProgramEnd& end, int seconds = 3) {
  EXPECT_FALSE(end.timed_out);
  EXPECT_EQ(end.exit_status, 0) << end.err;
  EXPECT_THAT(end.out, HasSubstr(auto_terminate_line(seconds)));
  EXPECT_THAT(end.err, HasSubstr("Ledgerline capture started\n"));
}

// AUTO_TERMINATE in the environment is ignored: the line names the command line's 3 seconds.
TEST(ProgramTest, WithAToolServerTheCaptureNoticeComesFirstAndRecordsFollow) {
  burrowcast::test_support::ToolServer server(1985);
  server.listen();
  const auto start = Clock::now();
  test_support::RunningProgram program({"--auto-terminate", "3"}, {"AUTO_TERMINATE=1"});
  ASSERT_TRUE(server.accept());
  EXPECT_EQ(server.read_frame(), R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/new","params":null})");

  std::optional<WindowSize> window = wait_for_window(program);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, 640);
  EXPECT_EQ(window->height, 480);

  // Until the program ends, everything it sends is a forwarded log record, each also on standard
  // error (the start-up logs at least the end of the GPU engine's first context task).
  std::vector<std::string> records;
  while (std::optional<std::string> frame = server.read_frame()) {
    burrowcast::Json message = burrowcast::Json::parse(*frame);
    EXPECT_EQ(message["method"], "burrowcast/ledgerline/record") << *frame;
    ASSERT_TRUE(message["params"].is_string()) << *frame;
    records.push_back(message["params"].get<std::string>());
  }
  test_support::ProgramEnd end = program.wait(kRunLimit);
  expect_ended_by_the_timer(end);
  EXPECT_FALSE(records.empty());
  for (const std::string& record : records) EXPECT_THAT(end.err, HasSubstr(record + "\n"));
  EXPECT_GE(Clock::now() - start, seconds(3));
}

TEST(ProgramTest, WithoutAToolServerTheProgramRunsTheSame) {
  test_support::RunningProgram program({"--auto-terminate", "3"});
  std::optional<WindowSize> window = wait_for_window(program);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, 640);
  EXPECT_EQ(window->height, 480);
  expect_ended_by_the_timer(program.wait(kRunLimit));
}


using test_support::is_road_grey;
using test_support::is_terrain_green;
using test_support::is_vehicle_red;
using test_support::vehicle_box;
using test_support::VehicleBox;

using test_support::is_overlay_text;
using test_support::overlay_box;
using test_support::OverlayBox;

// Where the camera at (200, 175, 550) shows the vehicle in a run of a few seconds: on the road strip,
// from its start at y 440-448 a little way up.
constexpr int kRoadLeft = 120, kRoadRight = 136, kVehicleHighest = 380, kVehicleLowest = 452;

// The whole start-up on the display, with frame dumps in a fresh working directory (its assets
// folder links to the repository's): the world's four passes drawn frame after frame, and over them,
// from the UI render loop's first frame on, the overlay in the bottom-right corner.
TEST(ProgramTest, TheWorldIsDrawnFrameAfterFrameWithTheOverlayOverIt) {
  testkit::TemporaryDirectory directory;
  std::filesystem::create_directory_symlink(std::filesystem::path(BRIGHTMOOR_SOURCE_DIR) / "assets",
                                            directory.path() / "assets");
  // Seconds after the start-up for the UI's preparation and first frame, even on a busy machine; the
  // sanitizers slow the preparation several times over.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr int kSeconds = 20;
#else
  constexpr int kSeconds = 4;
#endif
  test_support::RunningProgram program({"--auto-terminate", std::to_string(kSeconds)}, {"FL_DUMP_FRAMEBUFFER=1"},
                                       directory.path().string());
  const test_support::ProgramEnd end = program.wait(kRunLimit);
  expect_ended_by_the_timer(end, kSeconds);

  std::vector<size_t> at;
  for (const std::string& line : std::vector<std::string>{"Creating overlay with port reporter\n", "Headline view type\n", "building visrep...\n",
                                 "building terrain lights...\n", "now up to 1 passes\n", "PNG Info:",
                                 "now up to 2 passes\n", "now up to 3 passes\n", "now up to 4 passes\n",
                                 auto_terminate_line(kSeconds)}) {
    at.push_back(end.out.find(line));
    ASSERT_NE(at.back(), std::string::npos) << line << " missing in:\n" << end.out;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << end.out;
  // The render loop's preparation, after the set-up (the loop starts once the passes are in place).
  const size_t prep = end.out.find("running 147 futures in headline prep\n");
  EXPECT_NE(prep, std::string::npos) << end.out;
  EXPECT_GT(prep, at[8]) << end.out;
  EXPECT_THAT(end.out, HasSubstr("headline prep is finished\n"));
  EXPECT_TRUE(std::regex_search(
      end.err, std::regex(R"(ERROR: engine/headline_render/src/render_pass\.cpp:\d+:\d+ \[[^\]]*\] SPAWNING HEADLINE RENDER LOOP\n)")))
      << end.err;

  ASSERT_TRUE(std::filesystem::exists(directory.path() / "frame_3.tga")) << "the loop stopped rendering";
  auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
  const int failures_before = failures();
  std::optional<OverlayBox> last_box;
  int frames = 0;
  int frames_with_overlay = 0;
  for (int n = 1;; ++n) {
    const std::optional<testkit::FrameDump> frame = testkit::read_frame_dump(directory.path() / ("frame_" + std::to_string(n) + ".tga"));
    if (!frame) break;  // the last, or one cut short by the exit
    SCOPED_TRACE("frame_" + std::to_string(n));
    ++frames;
    ASSERT_EQ(frame->width, 640);
    ASSERT_EQ(frame->height, 480);
    const std::optional<OverlayBox> box = overlay_box(*frame);
    // Once there, the overlay stays.
    if (last_box) {
      ASSERT_TRUE(box) << "the overlay went away";
    }
    last_box = box;
    frames_with_overlay += box.has_value();

    EXPECT_TRUE(is_terrain_green(frame->at(320, 240))) << std::hex << frame->at(320, 240);
    EXPECT_EQ(frame->at(0, 240), 0u) << "the clear colour where the mesh does not reach";
    EXPECT_EQ(frame->at(639, 0), 0u);
    // The road strip crosses the row at the window's middle height, near x 122 to 133.
    int road = 0;
    for (int x = 100; x < 160; ++x) road += is_road_grey(frame->at(x, 240));
    EXPECT_GE(road, 8);
    // The vehicle, red, only on the road near the window's bottom: it starts under the overlay's box
    // and drives slowly up, so it may be hidden for the whole run.
    const auto under_box = [&box](int x, int y) { return box && box->contains(x, y); };
    if (const std::optional<VehicleBox> vehicle = vehicle_box(*frame, under_box)) {
      EXPECT_GE(vehicle->left, kRoadLeft);
      EXPECT_LE(vehicle->right, kRoadRight);
      EXPECT_GE(vehicle->top, kVehicleHighest);
      EXPECT_LE(vehicle->bottom, kVehicleLowest);
    }
    if (failures() > failures_before) break;  // one frame's failures are enough to read
  }
  EXPECT_GE(frames, 3);
  ASSERT_GT(frames_with_overlay, 0) << "the overlay never showed in " << frames << " frames";

  // The box of the last frame: in the corner, as large as two lines of text with their padding, the
  // text inside it, nothing of the box's colour just outside.
  const testkit::FrameDump last = *testkit::read_frame_dump(directory.path() / ("frame_" + std::to_string(frames) + ".tga"));
  const OverlayBox box = *last_box;
  EXPECT_GE(box.left, 40);
  EXPECT_LE(box.left, 200);
  EXPECT_GE(box.top, 330);
  EXPECT_LE(box.top, 420);
  int text = 0;
  for (int y = box.top; y < 480; ++y) {
    for (int x = box.left; x < 640; ++x) text += is_overlay_text(last.at(x, y));
  }
  EXPECT_GT(text, 200);
  int text_outside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) text_outside += !box.contains(x, y) && is_overlay_text(last.at(x, y));
  }
  EXPECT_EQ(text_outside, 0);
}

}  // namespace
}  // namespace brightmoor
