/*
 * Checks the start-up helpers against fixed cases: the UI size derived from a surface's point size
 * and scale, the worker count for the pool, and how a failed start-up is reported. The failure
 * cases build a view error carrying "no X11 surface" and check it both in the log record written
 * in-process and in the output of a child process that must exit.
 */
#include "brightmoor/start_up.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "captured_stderr.hpp"
#include "recording_logger.hpp"

namespace brightmoor {
namespace {

TEST(StartUpTest, TheUiSizeIsThePointSizeTimesTheScaleTruncatedAndClamped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each case pairs a surface (width, height, scale) with the expected UI size: 32767.5 x 2 lands
  // exactly on 65535, while 40000 x 2 = 80000 is held at that same ceiling.
  const std::pair<panewright::SurfaceSize, UiSize> cases[] = {
      {{640, 480, 1.0}, {640, 480}},
      {{640, 480, 2.0}, {1280, 960}},
      {{640.7, 480.2, 1.5}, {961, 720}},     // 961.05 and 720.3, fractions dropped
      {{32767.5, 10, 2.0}, {65535, 20}},
      {{40000, 10, 2.0}, {65535, 20}},       // clamped
      {{-5, nan, 2.0}, {0, 0}},              // negative and undefined give 0
      {{inf, 480, 1.0}, {65535, 480}},
  };
  for (const auto& [surface, ui] : cases) {
    EXPECT_EQ(ui_size_for(surface), ui) << surface.width << " x " << surface.height << " at " << surface.scale;
  }
}

TEST(StartUpTest, ThePoolHasAWorkerPerProcessorAndNeverFewerThanTwo) {
  EXPECT_EQ(start_up_worker_count(std::nullopt), 2u);  // the processor count could not be had
  // Zero and one are raised to the floor of two; from two upward the count is taken as given, so 8
  // gives 8.
  EXPECT_EQ(start_up_worker_count(0), 2u);
  EXPECT_EQ(start_up_worker_count(1), 2u);
  EXPECT_EQ(start_up_worker_count(2), 2u);
  EXPECT_EQ(start_up_worker_count(8), 8u);
}

TEST(StartUpTest, AFailedStartUpIsLoggedOnceAsAnErrorRecord) {
  auto& recording = ledgerline_test::RecordingLogger::global();
  const CreateError error{frescoline::MiddlewareError::view(
      frescoline::Error{frescoline::BackendError::create_surface({"no X11 surface"})})};
  const std::string debug_text = platform::debug_string(error);
  EXPECT_THAT(debug_text, testing::StartsWith("CreateError(View("));
  EXPECT_THAT(debug_text, testing::HasSubstr("no X11 surface"));

  // Standard error is captured around the call so that its bytes can be compared with the record
  // the global recorder keeps.
  ledgerline_test::CapturedStderr captured;
  log_start_up_failure(error);
  const std::string written = captured.finish();
  // The recorder is global to the process, so exactly one line here means the call logged a single
  // record.
  ASSERT_EQ(recording.lines().size(), 1u);
  const std::string line = recording.lines()[0];
  EXPECT_THAT(line, testing::HasSubstr("ERROR: engine/brightmoor/src/start_up.cpp:"));
  EXPECT_THAT(line, testing::EndsWith("] Failed to create systems: " + debug_text));
  // The stderr text is the record plus one newline, so the record reaches stderr once and nothing
  // else is written.
  EXPECT_EQ(written, line + "\n");
}

// Left running, the process would hold no window and show nothing for ever.
TEST(StartUpDeathTest, AFailedStartUpEndsTheProcessWithStatusOneAfterItsRecord) {
  const CreateError error{frescoline::MiddlewareError::view(
      frescoline::Error{frescoline::BackendError::create_surface({"no X11 surface"})})};
  // The check runs the call in a child process; the pattern requires the error record in its
  // output, and the exit code must be 1.
  EXPECT_EXIT(end_after_failed_start_up(error), testing::ExitedWithCode(1),
              "ERROR: engine/brightmoor/src/start_up.cpp:.*\\] Failed to create systems: "
              "CreateError\\(View\\(.*no X11 surface");
}

}  // namespace
}  // namespace brightmoor
