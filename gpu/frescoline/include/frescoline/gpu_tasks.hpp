#pragma once
// Where GPU work runs. No thread is dedicated to the GPU:
//
//   spawn_gpu_task                   thread-bound task: the first thread's main-thread executor there,
//                                    elsewhere run to completion inside the spawn (static last resort)
//   run_gpu_closure                  at once, here, in a child of the caller's logging context
//   run_gpu_closure_on_main_thread   on the first thread (surface creation); at once when called there
//
// Every piece of GPU work runs in the logging context of the code that asked for it and answers
// through a one-shot continuation.

#include <string>
#include <type_traits>
#include <utility>

#include "ferrybell/continuation.hpp"
#include "futures/future.hpp"
#include "futures/unit.hpp"
#include "ledgerline/context.hpp"
#include "panewright/on_main_thread.hpp"
#include "panewright/sys.hpp"
#include "platform/fatal.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/task.hpp"

namespace frescoline {

inline constexpr const char* kMainThreadGpuWorkLabel = "context_begin";

// The future of a GPU task: on its first poll it makes the spawner's context current (later polls run
// in whatever context the executor installs), then it polls the work.
template <futures::Pollable Work>
class GpuTaskFuture {
 public:
  GpuTaskFuture(ledgerline::Context context, Work work) : context_(std::move(context)), work_(std::move(work)) {}

  futures::Poll<futures::Unit> poll(const futures::Waker& waker) {
    if (!entered_) {
      ledgerline::Context::set_current(std::move(context_));
      entered_ = true;
    }
    if (work_.poll(waker).is_pending()) return futures::pending;
    return futures::Unit{};
  }

 private:
  ledgerline::Context context_;
  bool entered_ = false;
  Work work_;
};

// Fire and forget: the work answers through a continuation it carries. The observer is detached, so
// the task always runs to its end.
template <futures::Pollable Work>
  requires std::is_same_v<futures::poll_output_t<Work>, futures::Unit>
void spawn_gpu_task(std::string label, Work work) {
  auto task = taskloom::make_static_task(std::move(label), taskloom::Hint::Unknown, taskloom::Priority::Unknown,
                                         nullptr, GpuTaskFuture<Work>(ledgerline::current_context(), std::move(work)));
  taskloom::spawn_on_thread_executor(std::move(task)).detach();
}

template <class Work>
void run_gpu_closure(Work&& work) {
  ledgerline::ContextScope child(ledgerline::Context::new_child(ledgerline::current_context()));
  std::forward<Work>(work)();
}

// The result is ready before this returns when called on the first thread; elsewhere the work is
// posted there as "context_begin" (a fatal stop when the first thread's loop has not started).
template <class Work>
ferrybell::ContinuationFuture<std::invoke_result_t<Work&>> run_gpu_closure_on_main_thread(Work work) {
  using Output = std::invoke_result_t<Work&>;
  auto [sender, answer] = ferrybell::continuation<Output>();
  ledgerline::Context caller = ledgerline::current_context();
  if (panewright::sys::is_main_thread()) {
    ledgerline::ContextScope child(ledgerline::Context::new_child(caller));
    std::move(sender).send(work());
    return std::move(answer);
  }
  panewright::on_main_thread(
      kMainThreadGpuWorkLabel,
      [work = std::move(work), sender = std::move(sender), caller = std::move(caller)]() mutable {
        // Replacing the shell's own context for this item ends it here, before the work runs.
        ledgerline::Context::set_current(caller);
        {
          ledgerline::ContextScope child(ledgerline::Context::new_child(caller));
          std::move(sender).send(work());
        }
      });
  return std::move(answer);
}

}  // namespace frescoline
