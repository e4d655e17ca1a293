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
#include "program_run.hpp"
#include "testkit/temporary_directory.hpp"
#include "tool_server.hpp"

namespace brightmoor {
namespace {

using std::chrono::seconds;
using testing::HasSubstr;
using test_support::Clock;
using test_support::FrameDump;

// Generous: a first GPU start on a busy machine takes seconds.
constexpr auto kRunLimit = seconds(90);

using test_support::WindowSize;

std::optional<WindowSize> wait_for_window(const test_support::RunningProgram& program) {
  return test_support::wait_for_window(program, kRunLimit);
}

void expect_ended_by_the_timer(const test_support::ProgramEnd& end) {
  EXPECT_FALSE(end.timed_out);
  EXPECT_EQ(end.exit_status, 0) << end.err;
  EXPECT_THAT(end.out, HasSubstr("AUTO_TERMINATE: Terminating after 3 seconds\n"));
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
using test_support::read_frame_dump;
using test_support::vehicle_box;
using test_support::VehicleBox;

// The whole start-up on the display, with frame dumps in a fresh working directory (its assets
// folder links to the repository's): the world's four passes, drawn frame after frame.
TEST(ProgramTest, TheWorldIsDrawnFrameAfterFrame) {
  testkit::TemporaryDirectory directory;
  std::filesystem::create_directory_symlink(std::filesystem::path(BRIGHTMOOR_SOURCE_DIR) / "assets",
                                            directory.path() / "assets");
  test_support::RunningProgram program({"--auto-terminate", "3"}, {"FL_DUMP_FRAMEBUFFER=1"},
                                       directory.path().string());
  const test_support::ProgramEnd end = program.wait(kRunLimit);
  expect_ended_by_the_timer(end);

  std::vector<size_t> at;
  for (const char* line : {"building visrep...\n", "building terrain lights...\n", "now up to 1 passes\n",
                           "PNG Info:", "now up to 2 passes\n", "now up to 3 passes\n", "now up to 4 passes\n",
                           "AUTO_TERMINATE: Terminating after 3 seconds\n"}) {
    at.push_back(end.out.find(line));
    ASSERT_NE(at.back(), std::string::npos) << line << " missing in:\n" << end.out;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << end.out;

  // Every frame draws the terrain, the clear colour beside it and the road; frame_2 is the first of a
  // running loop.
  ASSERT_TRUE(std::filesystem::exists(directory.path() / "frame_3.tga")) << "the loop stopped rendering";
  const std::optional<FrameDump> frame = read_frame_dump(directory.path() / "frame_2.tga");
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, 640);
  ASSERT_EQ(frame->height, 480);
  EXPECT_TRUE(is_terrain_green(frame->at(320, 240))) << std::hex << frame->at(320, 240);
  EXPECT_EQ(frame->at(0, 240), 0u) << "the clear colour where the mesh does not reach";
  EXPECT_EQ(frame->at(639, 0), 0u);
  // The road strip crosses the row at the window's middle height, near x 122 to 133.
  int road = 0;
  for (int x = 100; x < 160; ++x) road += is_road_grey(frame->at(x, 240));
  EXPECT_GE(road, 8);

  // The vehicle, red on the road near the window's bottom (its run loop writes its quad from its first
  // step on, so the first frames may not show it yet).
  test_support::FrameDumps dumps(directory.path());
  const std::optional<test_support::FrameDumps::Numbered> last = dumps.latest();
  ASSERT_TRUE(last);
  const std::optional<VehicleBox> vehicle = vehicle_box(last->dump);
  ASSERT_TRUE(vehicle) << "no vehicle in frame " << last->number;
  EXPECT_GE(vehicle->left, 120);
  EXPECT_LE(vehicle->right, 136);
  EXPECT_GE(vehicle->top, 380);
  EXPECT_LE(vehicle->bottom, 452);
  EXPECT_LE(vehicle->right - vehicle->left, 6);
}

}  // namespace
}  // namespace brightmoor
