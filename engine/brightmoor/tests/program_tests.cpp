// The program on the display: `brightmoor --auto-terminate 3` opens its window, reports to a tool
// server on 127.0.0.1:1985 when one listens, and ends by itself with status 0.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "burrowcast/jrpc.hpp"
#include "program_run.hpp"
#include "testkit/temporary_directory.hpp"
#include "tool_server.hpp"

namespace brightmoor {
namespace {

using std::chrono::seconds;
using testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// Generous: a first GPU start on a busy machine takes seconds.
constexpr auto kRunLimit = seconds(90);

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The size of the window titled "panewright" once it is there (xwininfo asks the display).
std::optional<WindowSize> wait_for_window(const test_support::RunningProgram& program) {
  const auto deadline = Clock::now() + kRunLimit;
  while (Clock::now() < deadline && program.running()) {
    std::string text;
    if (std::FILE* pipe = ::popen("xwininfo -name panewright 2>/dev/null", "r")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
      ::pclose(pipe);
    }
    std::smatch width;
    std::smatch height;
    if (std::regex_search(text, width, std::regex(R"(Width: (\d+))")) &&
        std::regex_search(text, height, std::regex(R"(Height: (\d+))"))) {
      return WindowSize{std::stoi(width[1]), std::stoi(height[1])};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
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


// A frame dump: an 18-byte TGA header, the 17-byte image ID, then width x height little-endian
// 0xAARRGGBB pixels, rows from the top.
struct FrameDump {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::optional<FrameDump> read_frame_dump(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  constexpr size_t kPixelsAt = 18 + 17;
  if (bytes.size() < kPixelsAt) return std::nullopt;
  FrameDump dump;
  dump.width = bytes[12] | bytes[13] << 8;
  dump.height = bytes[14] | bytes[15] << 8;
  if (bytes.size() != kPixelsAt + 4u * dump.width * dump.height) return std::nullopt;
  for (size_t i = kPixelsAt; i < bytes.size(); i += 4) {
    dump.pixels.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
  }
  return dump;
}

int red(uint32_t p) { return p >> 16 & 0xFF; }
int green(uint32_t p) { return p >> 8 & 0xFF; }
int blue(uint32_t p) { return p & 0xFF; }
int alpha(uint32_t p) { return p >> 24; }

bool is_terrain_green(uint32_t p) { return alpha(p) == 255 && green(p) > red(p) + 20 && green(p) > blue(p) + 20; }
bool is_road_grey(uint32_t p) {
  return alpha(p) == 255 && std::abs(red(p) - green(p)) < 12 && std::abs(green(p) - blue(p)) < 12 && red(p) > 50;
}
bool is_vehicle_red(uint32_t p) { return alpha(p) == 255 && red(p) > green(p) + 30 && red(p) > blue(p) + 30; }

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

  // The vehicle does not move yet (its run loop is not there), so every frame looks the same; the
  // second is read, the first of a running loop.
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
  // The vehicle, red on the road, where the camera at (200, 175, 550) puts it.
  int vehicle = 0;
  for (int y = 440; y <= 448; ++y) {
    for (int x = 126; x <= 131; ++x) vehicle += is_vehicle_red(frame->at(x, y));
  }
  EXPECT_GE(vehicle, 4);
  int vehicle_elsewhere = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) vehicle_elsewhere += (x < 124 || x > 133 || y < 436 || y > 452) && is_vehicle_red(frame->at(x, y));
  }
  EXPECT_EQ(vehicle_elsewhere, 0);
}

}  // namespace
}  // namespace brightmoor
