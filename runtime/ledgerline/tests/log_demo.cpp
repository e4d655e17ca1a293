// Logs one of everything, so that a test can compare this program's standard error with a golden
// copy: warnings and errors from nested contexts, interval begin and end, the statistics and
// "Finished task" reports (a parent's before its child's), a thread's default context ending, and a
// message with a trailing newline.

#include <utility>

#include "ledgerline/context.hpp"
#include "ledgerline/log.hpp"
#include "ledgerline/perfwarn_interval.hpp"
#include "platform/fatal.hpp"
#include "platform/thread.hpp"

using ledgerline::Context;
using ledgerline::ContextScope;
using ledgerline::PerfwarnInterval;

namespace {

void terrain_task() {
  ContextScope task(Context::new_task("Terrain", ledgerline::current_context()));
  ledgerline::error("Height field has ", 3, " holes\n");
  {
    ContextScope nested(Context::new_child(ledgerline::current_context()));
    ledgerline::warn("Nested warning with ", "two pieces");
    auto lighting = PerfwarnInterval::begin("Terrain lighting");
    std::move(lighting).end();
  }
  auto again = PerfwarnInterval::begin("Terrain lighting");
}

// The parent's only reference is held by its child, so the parent reports first.
void road_tasks() {
  Context loader = Context::new_task("Road loader");
  ContextScope tile(Context::new_task("Road tile", std::move(loader)));
  auto decode = PerfwarnInterval::begin("Decode");
}

// A thread's default context reports its statistics when the thread ends, never "Finished task".
void worker_thread() {
  auto spawned = platform::spawn_thread("demo worker", [] { auto read = PerfwarnInterval::begin("Read file"); });
  if (!spawned.is_ok()) platform::fatal("could not start the demo worker");
  spawned.value().join();
}

}  // namespace

int main() {
  ledgerline::warn("Starting the demo");
  terrain_task();
  road_tasks();
  worker_thread();
  ledgerline::warn("Done");
}
