// Shows the first thread at work: closures posted from another thread run there in order, a task on
// the first thread awaits a value sent from another thread, and a slow closure is reported with a
// WARN record (followed by an empty line). Then the run loop stops and the program exits 0; it exits
// 1 if anything did not happen as it should.

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "ferrybell/continuation.hpp"
#include "futures/async.hpp"
#include "panewright/application.hpp"
#include "panewright/on_main_thread.hpp"
#include "panewright/sys.hpp"
#include "panewright_host/panewright_host.h"
#include "taskloom/executor_slots.hpp"
#include "taskloom/task.hpp"

namespace {

std::vector<int> order;  // first thread only
int received = 0;         // first thread only
bool everything_on_first_thread = true;

void note_thread() { everything_on_first_thread = everything_on_first_thread && panewright::sys::is_main_thread(); }

futures::Async<futures::Unit> await_value(ferrybell::ContinuationFuture<int> value) {
  received = co_await std::move(value);
  note_thread();
  std::printf("main-thread task received %d\n", received);
  co_return {};
}

void program() {
  for (int i = 1; i <= 5; ++i) {
    panewright::on_main_thread("posted closure", [i] {
      note_thread();
      order.push_back(i);
      std::printf("posted closure %d ran on the first thread\n", i);
    });
  }

  auto [sender, value] = ferrybell::continuation<int>();
  panewright::on_main_thread("spawn waiter", [value = std::move(value)]() mutable {
    taskloom::spawn_on_thread_executor(taskloom::make_static_task("waiter", taskloom::Hint::Unknown,
                                                                  taskloom::Priority::Unknown, nullptr,
                                                                  await_value(std::move(value))))
        .detach();
  });
  std::move(sender).send(42);

  panewright::on_main_thread("slow closure", [] { std::this_thread::sleep_for(std::chrono::milliseconds(15)); });
  panewright::on_main_thread("stop", [] { PanewrightHost_StopMainThread(); });
}

}  // namespace

int main() {
  panewright::application::main(&program);
  bool ok = order == std::vector<int>{1, 2, 3, 4, 5} && received == 42 && everything_on_first_thread;
  std::printf("run loop stopped: %s\n", ok ? "everything ran in order on the first thread" : "FAILED");
  return ok ? 0 : 1;
}
