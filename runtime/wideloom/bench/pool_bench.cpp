// The pool against two baselines measured in the same run.
//
// Throughput: the benchmark thread spawns a batch of trivial tasks (each counts itself down) and
// waits until the last one has run; items per second is tasks spawned and completed per second.
//   - wideloom, typed spawn (the pool polls the future as its own type)
//   - wideloom, erased spawn (through the TaskloomExecutor interface, as current_executor() callers do)
//   - asio::thread_pool, one asio::post per task
//   - a plain pool: one std::deque under a mutex and a condition variable
// each with 1, 2 and 8 workers.
//
// Round trip: spawn one trivial task on a one-worker pool and wait for its observer, against the
// bare mutex + condition variable ping-pong between two threads.

#include <benchmark/benchmark.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "benchkit/condvar_ping_pong.hpp"
#include "futures/block_on.hpp"
#include "taskloom/task.hpp"
#include "wideloom/executor.hpp"

namespace {

constexpr int kBatch = 10'000;

// Counts a batch down; the task that brings it to zero wakes the benchmark thread.
class Countdown {
 public:
  void reset(int count) { remaining_.store(count, std::memory_order_relaxed); }
  void count_one() {
    if (remaining_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::lock_guard lock(mutex_);
    done_ = true;
    wakeup_.notify_one();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    wakeup_.wait(lock, [this] { return done_; });
    done_ = false;
  }

 private:
  std::atomic<int> remaining_{0};
  std::mutex mutex_;
  std::condition_variable wakeup_;
  bool done_ = false;
};

struct CountsDown {
  Countdown* countdown;
  futures::Poll<int> poll(const futures::Waker&) {
    countdown->count_one();
    return 0;
  }
};

auto counting_task(Countdown& countdown) {
  return taskloom::make_task("bench", taskloom::Hint::Unknown, taskloom::Priority::Unknown, nullptr,
                             CountsDown{&countdown});
}

void report_tasks(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kBatch); }

int workers_of(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_WideloomTypedSpawn(benchmark::State& state) {
  auto pool = wideloom::Executor::create("bench", workers_of(state));
  Countdown countdown;
  for (auto _ : state) {
    countdown.reset(kBatch);
    for (int i = 0; i < kBatch; ++i) pool.spawn(counting_task(countdown)).detach();
    countdown.wait();
  }
  report_tasks(state);
}

void BM_WideloomErasedSpawn(benchmark::State& state) {
  auto pool = wideloom::Executor::create("bench", workers_of(state));
  taskloom::TaskloomExecutor& executor = pool;
  Countdown countdown;
  for (auto _ : state) {
    countdown.reset(kBatch);
    for (int i = 0; i < kBatch; ++i) executor.spawn(counting_task(countdown).into_type_erased()).detach();
    countdown.wait();
  }
  report_tasks(state);
}

void BM_AsioThreadPool(benchmark::State& state) {
  asio::thread_pool pool(workers_of(state));
  Countdown countdown;
  for (auto _ : state) {
    countdown.reset(kBatch);
    for (int i = 0; i < kBatch; ++i) asio::post(pool, [&countdown] { countdown.count_one(); });
    countdown.wait();
  }
  report_tasks(state);
  pool.join();
}

// The plainest pool there is: one queue, one mutex, one condition variable.
class MutexCondvarPool {
 public:
  explicit MutexCondvarPool(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  }
  ~MutexCondvarPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wakeup_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  void post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wakeup_.notify_one();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wakeup_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable wakeup_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

void BM_MutexCondvarPool(benchmark::State& state) {
  MutexCondvarPool pool(workers_of(state));
  Countdown countdown;
  for (auto _ : state) {
    countdown.reset(kBatch);
    for (int i = 0; i < kBatch; ++i) pool.post([&countdown] { countdown.count_one(); });
    countdown.wait();
  }
  report_tasks(state);
}

void worker_counts(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("workers")->Arg(1)->Arg(2)->Arg(8)->UseRealTime();
}
BENCHMARK(BM_WideloomTypedSpawn)->Apply(worker_counts);
BENCHMARK(BM_WideloomErasedSpawn)->Apply(worker_counts);
BENCHMARK(BM_AsioThreadPool)->Apply(worker_counts);
BENCHMARK(BM_MutexCondvarPool)->Apply(worker_counts);

// The bare hand-over between two threads that every round trip below pays at least.
void BM_CondvarPingPong(benchmark::State& state) { benchkit::condvar_ping_pong(state); }
BENCHMARK(BM_CondvarPingPong)->UseRealTime();

struct Trivial {
  futures::Poll<int> poll(const futures::Waker&) { return 1; }
};

void BM_PoolRoundTrip(benchmark::State& state) {
  auto pool = wideloom::Executor::create("bench", 1);
  for (auto _ : state) {
    auto observer =
        pool.spawn(taskloom::make_task("round trip", taskloom::Hint::Unknown, taskloom::Priority::Unknown, nullptr, Trivial{}));
    benchmark::DoNotOptimize(futures::block_on(observer));
  }
}
BENCHMARK(BM_PoolRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
