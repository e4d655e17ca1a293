/*
 * Posts closures to the first thread. on_main_thread boxes the label and closure in a heap
 * PostedWork and passes its address through the host as a uint64_t. The host later calls
 * run_on_main_thread_timed with that number. That function takes ownership back, frees the box,
 * and runs the closure in a new task context under the current one, timing the whole run.
 */
#include "panewright/on_main_thread.hpp"

#include <chrono>
#include <memory>
#include <utility>

#include "ledgerline/context.hpp"
#include "ledgerline/log.hpp"
#include "panewright/application.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"
#include "platform/instant.hpp"

namespace panewright {
namespace {

using namespace std::chrono_literals;

constexpr platform::Duration kSlowMainThreadOperation = 10ms;

// Crosses the host interface as the address in the callback's context.
struct PostedWork {
  std::string label;
  platform::UniqueFunction<void()> closure;
};

}  // namespace

void on_main_thread(std::string label, platform::UniqueFunction<void()> closure) {
  if (!application::main_thread_started()) platform::fatal("Call panewright::application::main");
  auto* work = new PostedWork{std::move(label), std::move(closure)};
  PanewrightHost_OnMainThread(reinterpret_cast<uint64_t>(work), &run_on_main_thread_timed);
}

void run_on_main_thread_timed(uint64_t context) {
  // Takes ownership here, so each posted address must come back exactly once. The box is freed
  // before the closure runs; the closure now lives in the local it was moved into.
  std::unique_ptr<PostedWork> work(reinterpret_cast<PostedWork*>(context));
  std::string label = std::move(work->label);
  platform::UniqueFunction<void()> closure = std::move(work->closure);
  work.reset();

  platform::Instant start = platform::Instant::now();
  ledgerline::Context parent = ledgerline::current_context();
  ledgerline::Context::set_current(ledgerline::Context::new_task(label, parent));
  closure();
  // Releases whatever is current now: the task context, unless the closure installed another one.
  ledgerline::Context::set_current(std::move(parent));

  platform::Duration elapsed = platform::Instant::now().saturating_duration_since(start);
  if (elapsed > kSlowMainThreadOperation) ledgerline::warn("Main thread operation took too long: ", elapsed, "\n");
}

}  // namespace panewright
