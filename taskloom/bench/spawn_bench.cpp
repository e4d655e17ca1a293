// Spawn, poll and completion of a trivial task (ready on its first poll), one thread, per task:
//   - baseline: the same future polled directly, no task around it;
//   - a typed task split with into_spawned and polled once (the typed spawn path, no warning);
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
    auto task = taskloom::make_static_task("bench", Hint::Unknown, Priority::Unknown, nullptr, TrivialFuture{1});
    auto [spawned, observer] = std::move(task).into_spawned();
    (void)spawned.poll(parker.waker());
    benchmark::DoNotOptimize(observer.observe().value);
  }
  report_per_task(state);
}
BENCHMARK(BM_TypedSpawnPollComplete);

// One static spawn per iteration, with the warning going to /dev/null.
template <class Spawn>
void run_static_spawns(benchmark::State& state, Spawn spawn) {
  StderrToDevNull quiet;
  for (auto _ : state) {
    auto observer = spawn(taskloom::make_static_task("bench", Hint::Unknown, Priority::Unknown, nullptr, TrivialFuture{1}));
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
