// A post-and-answer round trip from a worker thread to the first thread and back (on_main_thread
// out, a continuation back), beside a bare condition-variable round trip between two threads.
//
// The first thread must run the host's run loop, so the benchmarks run on the program's thread that
// application::main starts; the loop is stopped when they are done.

#include <benchmark/benchmark.h>

#include <thread>

#include "benchkit/condvar_ping_pong.hpp"
#include "ferrybell/continuation.hpp"
#include "futures/block_on.hpp"
#include "panewright/application.hpp"
#include "panewright/on_main_thread.hpp"
#include "panewright_host/panewright_host.h"

namespace {

void BM_CondvarRoundTrip(benchmark::State& state) { benchkit::condvar_ping_pong(state); }
BENCHMARK(BM_CondvarRoundTrip)->UseRealTime();

void BM_MainThreadRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    auto [sender, answer] = ferrybell::continuation();
    panewright::on_main_thread("answer", [s = std::move(sender)]() mutable { std::move(s).send(); });
    futures::block_on(answer);
  }
}
BENCHMARK(BM_MainThreadRoundTrip)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  panewright::application::main([] {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PanewrightHost_StopMainThread();
  });
  return 0;
}
