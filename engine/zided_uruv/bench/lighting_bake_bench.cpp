// The whole terrain lighting bake of the world (384 x 384 texels) three ways in one run:
//   - PlainLoop: texel_light over every texel in a plain loop on the benchmark thread (the baseline);
//   - Pool/1: the bake as the program runs it, its 16-per-processor slices on a pool of one worker;
//   - Pool/N: the same on a pool of one worker per configured processor.
// Pool/1 against PlainLoop is the pool's overhead (slicing, tasks, the interval and its records);
// Pool/1 against Pool/N is the speed-up. Each iteration is one whole bake; the pool is made once per
// benchmark. The bake logs its PERFWARN records to standard error: run with 2>/dev/null. On a busy
// machine add --benchmark_repetitions=5 and compare the medians.

#include <benchmark/benchmark.h>

#include <vector>

#include "futures/block_on.hpp"
#include "noise/layered_noise.hpp"
#include "platform/processor_count.hpp"
#include "taskloom/executor_slots.hpp"
#include "wideloom/executor.hpp"
#include "zided_uruv/lighting_bake.hpp"
#include "zided_uruv/softmap.hpp"

namespace {

const zided_uruv::Softmap& world_grid() {
  static const zided_uruv::Softmap grid(noise::startup_noise());
  return grid;
}

void PlainLoop(benchmark::State& state) {
  const zided_uruv::Softmap& grid = world_grid();
  for (auto _ : state) {
    std::vector<float> lights = zided_uruv::bake_terrain_lights_here(grid);
    benchmark::DoNotOptimize(lights.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.data.size()));
}

void Pool(benchmark::State& state) {
  const zided_uruv::Softmap& grid = world_grid();
  auto pool = wideloom::Executor::create("default", static_cast<size_t>(state.range(0)));
  // The benchmark thread is not one of the pool's workers: the slices go to the pool.
  taskloom::set_thread_executor(pool.clone_box());
  for (auto _ : state) {
    std::vector<float> lights = futures::block_on(zided_uruv::bake_terrain_lights(grid));
    benchmark::DoNotOptimize(lights.data());
  }
  taskloom::set_thread_executor(nullptr);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.data.size()));
}

// CPU is the whole process's (every worker's) time: on a busy machine, where wall times stretch
// with the load, PlainLoop's and Pool/1's CPU times still compare the work each does.
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Pool)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(platform::configured_processor_count().value_or(1)))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
