// Spawn, poll and completion of a trivial task (ready on its first poll), one thread, per task:
//   - baseline: the same future polled directly, no task around it;
//   - a typed task split with into_spawned and polled once (the typed spawn path, no warning);
//   - the runner loop of the static last-resort executor on a typed and on a type-erased task: what
//     run_static_last_resort does, without its warning;
//   - run_static_last_resort with the typed task;
//   - spawn_on_thread_executor, which erases the task and, with no static executor on this thread,
//     hands it to run_static_last_resort;
//   - the warning's write alone, to show its share.
// The static last-resort executor writes its warning to standard error on every spawn: for these
// benchmarks standard error points at /dev/null, so the figures measure the runtime and one write
// system call each, not a terminal.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "futures/thread_parker.hpp"
#include "platform/fatal.hpp"
#include "platform/stderr.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/static_last_resort.hpp"
#include "taskloom/task.hpp"

namespace {

using taskloom::Hint;
using taskloom::Priority;

struct TrivialFuture {
  int value;
  futures::Poll<int> poll(const futures::Waker&) { return value; }
};

// Points standard error at /dev/null while it lives.
class StderrToDevNull {
 public:
  StderrToDevNull() : saved_(::dup(STDERR_FILENO)) {
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (saved_ < 0 || null_fd < 0 || ::dup2(null_fd, STDERR_FILENO) < 0) platform::fatal("cannot point stderr at /dev/null");
    ::close(null_fd);
  }
  ~StderrToDevNull() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

auto trivial_static_task() {
  return taskloom::make_static_task("bench", Hint::Unknown, Priority::Unknown, nullptr, TrivialFuture{1});
}

void report_per_task(benchmark::State& state) {
  state.counters["per_task"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Baseline_PollFutureDirectly(benchmark::State& state) {
  futures::ThreadParker parker;
  for (auto _ : state) {
    TrivialFuture future{1};
    auto answer = future.poll(parker.waker());
    benchmark::DoNotOptimize(answer.take());
  }
  report_per_task(state);
}
BENCHMARK(BM_Baseline_PollFutureDirectly);

void BM_TypedSpawnPollComplete(benchmark::State& state) {
  futures::ThreadParker parker;
  for (auto _ : state) {
    auto [spawned, observer] = trivial_static_task().into_spawned();
    (void)spawned.poll(parker.waker());
    benchmark::DoNotOptimize(observer.observe().value);
  }
  report_per_task(state);
}
BENCHMARK(BM_TypedSpawnPollComplete);

// The last-resort runner on a task split by hand: run_static_last_resort without its warning.
template <class MakeTask>
void run_runner(benchmark::State& state, MakeTask make) {
  for (auto _ : state) {
    taskloom::detail::LastResortRunner runner;
    auto [spawned, observer] = make().into_spawned();
    runner.run(spawned);
    benchmark::DoNotOptimize(observer.observe().value);
  }
  report_per_task(state);
}

void BM_RunnerTyped(benchmark::State& state) { run_runner(state, [] { return trivial_static_task(); }); }
BENCHMARK(BM_RunnerTyped);

void BM_RunnerErased(benchmark::State& state) {
  run_runner(state, [] { return trivial_static_task().into_type_erased(); });
}
BENCHMARK(BM_RunnerErased);

// One static spawn per iteration, with the warning going to /dev/null.
template <class Spawn>
void run_static_spawns(benchmark::State& state, Spawn spawn) {
  StderrToDevNull quiet;
  for (auto _ : state) {
    auto observer = spawn(trivial_static_task());
    benchmark::DoNotOptimize(observer.observe().value);
  }
  report_per_task(state);
}

void BM_RunStaticLastResortTyped(benchmark::State& state) {
  run_static_spawns(state, [](auto task) { return taskloom::run_static_last_resort(std::move(task)); });
}
BENCHMARK(BM_RunStaticLastResortTyped);

void BM_SpawnOnThreadExecutorErased(benchmark::State& state) {
  run_static_spawns(state, [](auto task) { return taskloom::spawn_on_thread_executor(std::move(task)); });
}
BENCHMARK(BM_SpawnOnThreadExecutorErased);

void BM_WarningWriteAlone(benchmark::State& state) {
  StderrToDevNull quiet;
  const char* warning =
      "taskloom::StaticLastResortExecutor is in use. This is not intended for production code; investigate ways to "
      "use a production-quality executor.\n";
  for (auto _ : state) benchmark::DoNotOptimize(platform::write_to_stderr(warning));
  report_per_task(state);
}
BENCHMARK(BM_WarningWriteAlone);

}  // namespace

BENCHMARK_MAIN();
