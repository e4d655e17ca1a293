// What the input task costs while nobody types or clicks: the process's CPU time (every thread: the
// task's own polls and the sleep service that wakes it 100 times a second) over one second of the
// real task with no key down, no button down and a known mouse position.
//   - BM_IdleInputTask: the task, polled on this thread whenever the sleep service wakes it;
//   - baseline BM_TenMsSleeps: the same second as 100 napclock sleeps of 10 ms and nothing else (the
//     wake-ups alone, without the tick's work);
//   - baseline BM_IdleOneSleep: the same second spent in one napclock sleep (the idle floor).
// The counter cpu_us_per_s is the CPU time in microseconds per second of wall time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "frescoline/camera.hpp"
#include "frescoline/frame_stats.hpp"
#include "futures/block_on.hpp"
#include "futures/thread_parker.hpp"
#include "missing_key/input_task.hpp"
#include "napclock/sleep.hpp"
#include "platform/instant.hpp"

namespace {

using namespace std::chrono_literals;

constexpr platform::Duration kWindow = 1s;

struct NoKeys final : missing_key::KeySource {
  bool is_down(panewright::KeyboardKey) const override { return false; }
};
struct StillPointer final : missing_key::PointerSource {
  bool button_down(uint8_t) const override { return false; }
  std::optional<missing_key::PointerPosition> position() const override {
    return missing_key::PointerPosition{320.5, 240.5};
  }
};

double process_cpu_us() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto us = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
  return us(usage.ru_utime) + us(usage.ru_stime);
}

missing_key::Operator idle_operator(std::shared_ptr<frescoline::Camera> camera) {
  auto stats = frescoline::FrameStats::create();
  frescoline::PortReporter reporter{stats->fps().observer(), stats->gpu_ms().observer(), stats->cpu_ms().observer(),
                                    stats->min_interval_ms().observer(), stats, std::move(camera)};
  return missing_key::Operator::with_pointer(std::move(reporter), std::make_unique<StillPointer>());
}

// Runs `second` once per iteration and reports the process's CPU time per second of wall time.
template <class F>
void report_cpu_per_second(benchmark::State& state, F second) {
  double cpu_us = 0.0, wall_s = 0.0;
  for (auto _ : state) {
    const platform::Instant start = platform::Instant::now();
    const double cpu_start = process_cpu_us();
    second(start);
    cpu_us += process_cpu_us() - cpu_start;
    wall_s += std::chrono::duration<double>(platform::Instant::now().saturating_duration_since(start)).count();
  }
  state.counters["cpu_us_per_s"] = cpu_us / wall_s;
}

bool within_window(platform::Instant start) {
  return platform::Instant::now().saturating_duration_since(start) < kWindow;
}

void BM_IdleInputTask(benchmark::State& state) {
  auto camera = frescoline::Camera::create(frescoline::ViewSize{640, 480, 1.0}, 200.0f, 175.0f, 550.0f);
  report_cpu_per_second(state, [&](platform::Instant start) {
    auto task = missing_key::engine_input_task(idle_operator(camera), camera, std::make_unique<NoKeys>());
    futures::ThreadParker parker;
    while (within_window(start)) {
      (void)task.poll(parker.waker());
      parker.park();
    }
  });
}
BENCHMARK(BM_IdleInputTask)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_TenMsSleeps(benchmark::State& state) {
  report_cpu_per_second(state, [](platform::Instant start) {
    while (within_window(start)) futures::block_on(napclock::sleep(missing_key::kInputTick));
  });
}
BENCHMARK(BM_TenMsSleeps)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_IdleOneSleep(benchmark::State& state) {
  report_cpu_per_second(state, [](platform::Instant) { futures::block_on(napclock::sleep(kWindow)); });
}
BENCHMARK(BM_IdleOneSleep)->Iterations(1)->Repetitions(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
