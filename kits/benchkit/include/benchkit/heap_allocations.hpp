#pragma once
// Counts the program's heap allocations: a benchmark that links benchkit_heap_allocations replaces the
// global operator new with one that counts every call (the GPU library's own allocations included,
// since it allocates through the same operator). Read the count before and after the timed loop.
//
//   const uint64_t before = benchkit::heap_allocations();
//   for (auto _ : state) { ... }
//   benchkit::report_allocations_per_iteration(state, before);  // the counter "allocs"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace benchkit {

// Calls of the global operator new so far, on every thread.
uint64_t heap_allocations();

inline void report_allocations_per_iteration(benchmark::State& state, uint64_t before) {
  state.counters["allocs"] =
      benchmark::Counter(double(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace benchkit
