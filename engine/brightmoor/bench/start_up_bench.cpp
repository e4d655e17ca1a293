// The start-up's cost up to its first frame, beside the terrain lighting bake alone, in one run:
//   - BakeAlone: the softmap and the bake of the world's 384 x 384 light map on the pool;
//   - StartUpToFirstFrame: what the start-up does from the GPU engine on: the engine on an offscreen
//     view of the window's 640 x 480, the vehicle's buffers, the UI layer (its views and texture), the
//     render-pass set-up (mesh, bake, textures, images, the four passes) and the first frame, done on
//     the GPU.
// The difference is what the start-up costs beyond the bake. Both run on a pool of one worker per
// configured processor, made before the clock starts. The window itself is not part of it (no display
// here).
//
// Every start-up runs in a process of its own, as the program's does: a process hands out at most
// 255 of the UI's binding identifiers and a start-up's UI takes 75, so a fourth start-up in one
// process would stop it. The benchmark runs this program again with --one-start-up for each
// iteration and takes the time the child measured; the child's lines stay in the child.
//
// Run from the repository (the vehicle's images are read from assets/), with 2>/dev/null for the
// bake's records, and on a busy machine with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true, comparing the medians.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "brightmoor/auto_terminate.hpp"
#include "brightmoor/render_passes.hpp"
#include "frescoline/view.hpp"
#include "futures/block_on.hpp"
#include "platform/processor_count.hpp"
#include "platform/fatal.hpp"
#include "selfrun/run_this_program.hpp"
#include "taskloom/executor_slots.hpp"
#include "vandrel/investigatable.hpp"
#include "wideloom/executor.hpp"
#include "zided_uruv/lighting_bake.hpp"
#include "zided_uruv/softmap.hpp"

namespace brightmoor {
namespace {

wideloom::Executor& pool() {
  static wideloom::Executor executor =
      wideloom::Executor::create("default", start_up_worker_count(platform::configured_processor_count()));
  taskloom::set_thread_executor(executor.clone_box());
  return executor;
}

void BakeAlone(benchmark::State& state) {
  pool();
  for (auto _ : state) {
    zided_uruv::Softmap softmap(noise::startup_noise());
    std::vector<float> lights = futures::block_on(zided_uruv::bake_terrain_lights(std::move(softmap)));
    benchmark::DoNotOptimize(lights.data());
  }
}

constexpr std::string_view kOneStartUp = "--one-start-up";
constexpr std::string_view kSecondsLine = "start-up seconds: ";

// The child: one start-up, timed, its seconds on the last line of standard output. It ends as the
// program ends, without running the process's static destructors while the pool's and the GPU
// library's threads are still about.
[[noreturn]] void one_start_up() {
  pool();
  ::unsetenv("FL_DUMP_FRAMEBUFFER");
  const auto start = std::chrono::steady_clock::now();
  auto made = futures::block_on(
      frescoline::Engine::create(frescoline::View::offscreen({640, 480, 1.0}), kInitialCameraPosition));
  if (!made) platform::fatal("no offscreen engine");
  frescoline::Engine engine = std::move(made).value();
  const noise::LayeredNoise noise = noise::startup_noise();
  const frescoline::PortReporter reporter = engine.main_port_mut()->reporter();
  missing_key::Operator op = missing_key::Operator::with_pointer(reporter, nullptr);
  vandrel::InspectorValue inspector{investigator::Selection{}};
  waitmesh::Observer<investigator::Selection> inspector_observer = inspector.observer();
  VehicleRecord vehicle = futures::block_on(create_vehicle(engine.bound_device(), noise, op, std::move(inspector)));
  headline_render::HeadlineRenderPass ui =
      futures::block_on(create_ui_pass(engine, reporter, std::move(inspector_observer), UiSize{640, 480}));
  auto [sender, reply] = ferrybell::continuation<SetUpReply>();
  SetUpInputs inputs{std::move(ui), std::move(vehicle), noise, engine, {640, 480}};
  futures::block_on(add_render_passes(std::move(inputs), std::move(sender)));
  SetUpReply set_up = futures::block_on(std::move(reply));
  futures::block_on(engine.main_port_mut()->render_frame());
  benchmark::DoNotOptimize(set_up.meters_per_block);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("\n%.*s%.9f\n", static_cast<int>(kSecondsLine.size()), kSecondsLine.data(), took.count());
  end_process(0);
}

void StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const selfrun::ChildEnd child = selfrun::run_this_program({std::string(kOneStartUp)});
    const size_t at = child.output.rfind(kSecondsLine);
    if (!child.exited_with_zero() || at == std::string::npos) {
      std::fprintf(stderr, "%s", child.output.c_str());
      state.SkipWithError(("the start-up's process ended with " + child.describe()).c_str());
      break;
    }
    state.SetIterationTime(std::strtod(child.output.c_str() + at + kSecondsLine.size(), nullptr));
  }
}

BENCHMARK(BakeAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace brightmoor

int main(int argc, char** argv) {
  if (argc == 2 && argv[1] == brightmoor::kOneStartUp) brightmoor::one_start_up();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
