#pragma once
// The baseline of every round-trip benchmark: the bare hand-over between two threads through one
// mutex and one condition variable. Each iteration hands the turn to an echo thread and waits until
// it is handed back.
//
//   void BM_CondvarPingPong(benchmark::State& state) { benchkit::condvar_ping_pong(state); }
//   BENCHMARK(BM_CondvarPingPong)->UseRealTime();

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace benchkit {

inline void condvar_ping_pong(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable changed;
  int turn = 0;  // 0: the benchmark thread's, 1: the echo thread's, 2: stop
  std::thread echo([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return turn != 0; });
      if (turn == 2) return;
      turn = 0;
      changed.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    turn = 1;
    changed.notify_all();
    changed.wait(lock, [&] { return turn == 0; });
  }
  {
    std::lock_guard lock(mutex);
    turn = 2;
  }
  changed.notify_all();
  echo.join();
}

}  // namespace benchkit
