// A round trip between two threads: one continuation there, one back. The baseline is the bare
// mutex + condition variable ping-pong between the same two threads.

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "benchkit/condvar_ping_pong.hpp"
#include "ferrybell/continuation.hpp"
#include "futures/block_on.hpp"

namespace {

using Pair = std::pair<ferrybell::Sender<futures::Unit>, ferrybell::ContinuationFuture<futures::Unit>>;

void BM_CondvarPingPong(benchmark::State& state) { benchkit::condvar_ping_pong(state); }
BENCHMARK(BM_CondvarPingPong)->UseRealTime();

void BM_ContinuationRoundTrip(benchmark::State& state) {
  // The pairs are made before the timed loop: the echo thread owns the "there" futures and the
  // "back" senders; this thread owns the rest.
  const size_t rounds = static_cast<size_t>(state.max_iterations);
  std::vector<ferrybell::Sender<futures::Unit>> there_senders, back_senders;
  std::vector<ferrybell::ContinuationFuture<futures::Unit>> there_futures, back_futures;
  for (size_t i = 0; i < rounds; ++i) {
    auto [there_sender, there_future] = ferrybell::continuation();
    auto [back_sender, back_future] = ferrybell::continuation();
    there_senders.push_back(std::move(there_sender));
    there_futures.push_back(std::move(there_future));
    back_senders.push_back(std::move(back_sender));
    back_futures.push_back(std::move(back_future));
  }
  std::thread echo([&] {
    for (size_t i = 0; i < rounds; ++i) {
      futures::block_on(there_futures[i]);
      std::move(back_senders[i]).send();
    }
  });
  size_t i = 0;
  for (auto _ : state) {
    std::move(there_senders[i]).send();
    futures::block_on(back_futures[i]);
    ++i;
  }
  echo.join();
}
BENCHMARK(BM_ContinuationRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
