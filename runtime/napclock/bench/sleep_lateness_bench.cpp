// How late a sleeper wakes: the time from its deadline to the moment its thread runs again, at the
// median and the 99th percentile, for a 1 ms sleep.
//   - napclock::sleep awaited with block_on (the worker resumes the continuation, which wakes the
//     sleeping thread);
//   - baseline: a condition variable wait_until on the same deadline, which the kernel wakes
//     directly.
// The counters p50_us and p99_us are the lateness in microseconds; the iteration time includes the
// 1 ms sleep itself.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "futures/block_on.hpp"
#include "napclock/sleep.hpp"
#include "platform/instant.hpp"

namespace {

using namespace std::chrono_literals;

constexpr platform::Duration kSleep = 1ms;

void report_lateness(benchmark::State& state, std::vector<double>& lateness_us) {
  if (lateness_us.empty()) return;
  std::sort(lateness_us.begin(), lateness_us.end());
  auto at = [&](double quantile) {
    return lateness_us[std::min(lateness_us.size() - 1, static_cast<size_t>(quantile * lateness_us.size()))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

double microseconds_late(platform::Instant deadline) {
  platform::Duration late = platform::Instant::now().saturating_duration_since(deadline);
  return std::chrono::duration<double, std::micro>(late).count();
}

void BM_NapclockSleepLateness(benchmark::State& state) {
  std::vector<double> lateness_us;
  for (auto _ : state) {
    platform::Instant deadline = *platform::Instant::now().checked_add(kSleep);
    futures::block_on(napclock::sleep(kSleep));
    lateness_us.push_back(microseconds_late(deadline));
  }
  report_lateness(state, lateness_us);
}
BENCHMARK(BM_NapclockSleepLateness)->Iterations(2000)->UseRealTime();

void BM_CondvarWaitUntilLateness(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable never_notified;
  std::vector<double> lateness_us;
  for (auto _ : state) {
    platform::Instant deadline = *platform::Instant::now().checked_add(kSleep);
    std::unique_lock lock(mutex);
    while (never_notified.wait_until(lock, *deadline.to_steady()) != std::cv_status::timeout) {
    }
    lateness_us.push_back(microseconds_late(deadline));
  }
  report_lateness(state, lateness_us);
}
BENCHMARK(BM_CondvarWaitUntilLateness)->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
