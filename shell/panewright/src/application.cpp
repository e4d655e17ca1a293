/*
 * Starts the program on the first thread. It marks the process started, installs a
 * MainThreadExecutor as that thread's local and static executor, and runs the caller's closure on
 * a detached new thread. It then gives the thread to the host's run loop, which it does not leave.
 * main_thread_started is the check that posting work and creating windows and input monitors rely
 * on.
 */
#include "panewright/application.hpp"

#include <atomic>
#include <memory>

#include "panewright/main_thread_executor.hpp"
#include "panewright/sys.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"
#include "platform/thread.hpp"
#include "taskloom/erasing_wrappers.hpp"
#include "taskloom/executor_slots.hpp"

namespace panewright::application {
namespace {
// Set once by main and never cleared.
std::atomic<bool> started{false};
}

bool main_thread_started() { return started.load(std::memory_order_acquire); }

void main(platform::UniqueFunction<void()> closure) {
  if (!sys::is_main_thread()) platform::fatal("Call main from the first thread");
  // The exchange tests and sets in one step, so any later call to main sees true and stops.
  if (started.exchange(true, std::memory_order_seq_cst)) platform::fatal("Do not call main more than once.");

  taskloom::set_thread_local_executor(
      std::make_shared<taskloom::OwnedTaskloomLocalExecutorErasingNotifier<MainThreadExecutor>>(MainThreadExecutor()));
  taskloom::set_thread_static_executor(
      std::make_unique<taskloom::OwnedTaskloomStaticExecutorErasingNotifier<MainThreadExecutor>>(MainThreadExecutor()));

  // The rest of the program starts before the loop turns: what it posts waits for the loop.
  auto program = platform::spawn_thread("", std::move(closure));
  if (!program.is_ok()) platform::fatal("failed to spawn thread");
  program.value().detach();

  PanewrightHostRunMainThread();
}

}  // namespace panewright::application
