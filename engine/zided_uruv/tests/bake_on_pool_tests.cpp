/*
 * Checks that bake_terrain_lights returns exactly bake_terrain_lights_here's values in three
 * cases: when it slices the work on a pool, when it holds the only worker of its pool, and when it
 * holds one of two. Only the sole-worker case may log the "runs on the calling thread" warning.
 * The on-pool case also checks the perfwarn begin and end lines. The logged lines are read from
 * the global RecordingLogger.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "futures/block_on.hpp"
#include "noise/layered_noise.hpp"
#include "platform/fatal.hpp"
#include "recording_logger.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/static_last_resort.hpp"
#include "taskloom/task.hpp"
#include "wideloom/executor.hpp"
#include "zided_uruv/lighting_bake.hpp"
#include "zided_uruv/softmap.hpp"

namespace {

using taskloom::Hint;
using taskloom::Priority;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// A prefix of the warning bake_terrain_lights logs when it falls back to the in-place loop.
constexpr const char* kRunsHere = "Terrain lighting runs on the calling thread";

// A small hilly grid: the world's layers at higher frequencies, no power curve.
zided_uruv::Softmap hilly_grid() {
  noise::LayeredNoise hills = noise::startup_noise();
  // Higher frequencies put several hills inside a 24 × 20 grid, enough for some rays to be
  // blocked.
  for (auto& layer : hills.layers) layer.frequency *= 16.0f;
  hills.power = 1.0f;
  hills.scale = 12.0f;
  hills.width = 24;
  hills.height = 20;
  // 24 × 20 = 480 texels, the size the first test asserts.
  return zided_uruv::Softmap(hills);
}

// The bake as the start-up runs it: inside a task on a pool worker, polled in place by the static
// last-resort executor, so that worker is held until the bake is done.
struct BakeHoldingItsWorker {
  zided_uruv::Softmap grid;
  futures::Poll<std::vector<float>> poll(const futures::Waker&) {
    // The bake becomes a static task polled in place on whatever thread polls this future. Inside
    // a pool task, that thread is the pool's worker, and the worker stays busy until the bake
    // finishes.
    auto observer = taskloom::run_static_last_resort(taskloom::make_static_task(
        "Systems (non-Send)", Hint::Unknown, Priority::Unknown, nullptr, zided_uruv::bake_terrain_lights(grid)));
    // The observer already holds the finished value, so this poll always returns ready.
    return std::move(*observer.observe().value);
  }
};

// Waits for the task's value; a bake that has not finished after two minutes has hung, and the
// test program stops with a message instead of hanging the suite.
std::vector<float> value_within_two_minutes(taskloom::Observer<std::vector<float>> observer) {
  // The wait runs on its own thread, so the test thread can give up after the timeout instead of
  // blocking forever.
  auto waiting = std::async(std::launch::async, [&observer] { return futures::block_on(observer); });
  if (waiting.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
    platform::fatal("the bake started on a pool worker did not finish");
  }
  std::optional<std::vector<float>> value = waiting.get();
  // block_on yields an empty optional when the task ended without a value.
  if (!value) platform::fatal("the bake's task was cancelled");
  return std::move(*value);
}

std::vector<float> bake_holding_a_worker_of(size_t workers, const zided_uruv::Softmap& grid) {
  auto pool = wideloom::Executor::create("default", workers);
  // The outer task runs on the new pool, so the bake's executor check sees a pool of `workers`
  // threads.
  return value_within_two_minutes(pool.spawn(taskloom::make_task("Systems", Hint::Unknown, Priority::Unknown, nullptr,
                                                                 BakeHoldingItsWorker{grid})));
}

TEST(LightingBake, OnThePoolGivesThePlainLoopsValuesInsideTheInterval) {
  auto& logger = ledgerline_test::RecordingLogger::global();
  const zided_uruv::Softmap grid = hilly_grid();
  auto pool = wideloom::Executor::create("default", 4);
  // Makes the four-worker pool the current executor, so bake_terrain_lights spawns its slices
  // there.
  taskloom::set_thread_executor(pool.clone_box());
  const std::vector<float> lights = futures::block_on(zided_uruv::bake_terrain_lights(grid));
  // Cleared so later tests on this thread do not pick up the pool.
  taskloom::set_thread_executor(nullptr);

  const std::vector<float> expected = zided_uruv::bake_terrain_lights_here(grid);
  ASSERT_EQ(lights.size(), 24u * 20u);
  EXPECT_EQ(lights, expected);
  // Guards against a grid so flat that equality would be trivial.
  EXPECT_THAT(expected, Contains(testing::Lt(0.99f))) << "the grid should shade some of its points";

  const std::vector<std::string> lines = logger.lines();
  EXPECT_THAT(lines, Contains(AllOf(HasSubstr("PERFWARN: BEGIN "), HasSubstr("Terrain lighting"))));
  EXPECT_THAT(lines, Contains(AllOf(HasSubstr("PERWARN: END "), HasSubstr("Terrain lighting [interval took "))));
  EXPECT_THAT(lines, Not(Contains(HasSubstr(kRunsHere))));
}

TEST(LightingBake, HoldingTheOnlyWorkerOfItsPoolItRunsOnThatWorkerAndSaysSo) {
  auto& logger = ledgerline_test::RecordingLogger::global();
  const zided_uruv::Softmap grid = hilly_grid();
  // Keeps the static last-resort executor's stderr warning out of the test output.
  testing::internal::CaptureStderr();  // the static last-resort executor's warning
  const std::vector<float> lights = bake_holding_a_worker_of(1, grid);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(lights, zided_uruv::bake_terrain_lights_here(grid));
  EXPECT_THAT(logger.lines(), Contains(HasSubstr(kRunsHere)));
}

TEST(LightingBake, HoldingOneOfTwoWorkersItsSlicesRunOnTheOther) {
  auto& logger = ledgerline_test::RecordingLogger::global();
  const zided_uruv::Softmap grid = hilly_grid();
  testing::internal::CaptureStderr();
  const std::vector<float> lights = bake_holding_a_worker_of(2, grid);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(lights, zided_uruv::bake_terrain_lights_here(grid));
  EXPECT_THAT(logger.lines(), Not(Contains(HasSubstr(kRunsHere))));
}

TEST(LightingBakeDeathTest, GridsWiderThanSixteenBitTexelsAreFatal) {
  // The data length matches 65536 × 1, so the constructor passes and only the 16-bit texel check
  // fails.
  const zided_uruv::Softmap wide(std::vector<float>(65536, 0.0f), 65536, 1);
  EXPECT_DEATH(zided_uruv::bake_terrain_lights_here(wide), "called `Result::unwrap\\(\\)` on an `Err` value: TryFromIntError");
}

}  // namespace
