#pragma once
// Task: a unit of asynchronous work before it is spawned: a label, the earliest time it may be
// polled, the future, an optional completion hook, its TaskID, Hint and Priority.
//
//   auto task = taskloom::make_task("load", Hint::Unknown, Priority::Unknown, nullptr, load_async());
//   taskloom::ErasedObserver observer = taskloom::current_executor()->spawn(std::move(task).into_type_erased());
//
// Task<F> is sendable work; StaticTask<F> is thread-bound work for the static and local executors
// (a Task converts to a StaticTask). The executor interfaces take the type-erased form (the future
// boxed, its value an AnyValue); turning a typed task into that form draws a new TaskID.
// An executor splits a task with into_spawned into the SpawnedTaskRecord it polls and the Observer
// it returns.

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "futures/any_value.hpp"
#include "futures/future.hpp"
#include "platform/instant.hpp"
#include "taskloom/binding.hpp"
#include "taskloom/completion_hook.hpp"
#include "taskloom/erased_future.hpp"
#include "taskloom/executor.hpp"
#include "taskloom/hint.hpp"
#include "taskloom/observer.hpp"
#include "taskloom/observer_shared.hpp"
#include "taskloom/priority.hpp"
#include "taskloom/spawned_task.hpp"
#include "taskloom/task_id.hpp"

namespace taskloom {

template <futures::Pollable F, TaskBinding Binding>
class BasicTask {
 public:
  using Output = futures::poll_output_t<F>;
  using Record = SpawnedTaskRecord<F, Binding>;

  // Task::new: copies the label, sets poll_after to now and draws the next TaskID.
  static BasicTask create(std::string label, Hint hint, Priority priority,
                          std::unique_ptr<CompletionHook<Output>> completion_hook, F future) {
    const platform::Instant poll_after = platform::Instant::now();
    const TaskID task_id = TaskID::next();
    return BasicTask(std::move(label), poll_after, std::move(future), std::move(completion_hook), task_id, hint,
                     priority);
  }

  // A sendable task becomes thread-bound work; its id stays.
  BasicTask(BasicTask<F, Sendable>&& sendable)
    requires(!Binding::kSendable)
      : BasicTask(std::move(sendable.label_), sendable.poll_after_, std::move(sendable.future_),
                  std::move(sendable.completion_hook_), sendable.task_id_, sendable.hint_, sendable.priority_) {}

  BasicTask(BasicTask&&) noexcept = default;
  BasicTask& operator=(BasicTask&&) noexcept = default;

  // Boxes the future (its value boxed as an AnyValue when it completes) and the completion hook;
  // label, poll_after, hint and priority move over. The new task draws a new TaskID.
  BasicTask<ErasedFuture, Binding> into_type_erased() && {
    std::unique_ptr<CompletionHook<futures::AnyValue>> hook;
    if constexpr (std::is_same_v<Output, futures::AnyValue>) {
      hook = std::move(completion_hook_);
    } else if (completion_hook_) {
      hook = std::make_unique<ErasingCompletionHook<Output>>(std::move(completion_hook_));
    }
    return BasicTask<ErasedFuture, Binding>(std::move(label_), poll_after_, ErasedFuture::boxing(std::move(future_)),
                                            std::move(hook), TaskID::next(), hint_, priority_);
  }

  // Splits a sendable task into the record its executor keeps and the caller's observer. The
  // record carries `executor` as the executor it was spawned on (may be null).
  std::pair<Record, Observer<Output>> into_spawned(std::unique_ptr<TaskloomExecutor> executor) &&
    requires(Binding::kSendable)
  {
    return std::move(*this).template split<Record>(std::move(executor));
  }
  // The same with the executor copy held by value in the record, unboxed.
  template <std::derived_from<TaskloomExecutor> E>
  std::pair<SpawnedTaskRecord<F, Binding, E>, Observer<Output>> into_spawned(E executor) &&
    requires(Binding::kSendable)
  {
    return std::move(*this).template split<SpawnedTaskRecord<F, Binding, E>>(std::move(executor));
  }
  // The same for thread-bound work, whose record carries no executor.
  std::pair<Record, Observer<Output>> into_spawned() &&
    requires(!Binding::kSendable)
  {
    return std::move(*this).template split<Record>(detail::NoExecutor{});
  }

  // For an executor that keeps the record and the result block in one allocation: builds the
  // record that delivers into `result`, a fresh block that the task's observer will share (made
  // with `Observer<Output>(&result, task_id, nullptr)`).
  template <class SpawnedRecord>
  SpawnedRecord into_record(detail::ObserverShared<Output>& result, typename SpawnedRecord::ExecutorCopy executor) && {
    return SpawnedRecord(std::move(label_), poll_after_, std::move(future_), ObserverSender<Output>(&result),
                         std::move(completion_hook_), std::move(executor), task_id_, hint_, priority_);
  }

  const std::string& label() const { return label_; }
  platform::Instant poll_after() const { return poll_after_; }
  // No caller of this program moves poll_after later; executors must not poll before it.
  void set_poll_after(platform::Instant instant) { poll_after_ = instant; }
  TaskID task_id() const { return task_id_; }
  Hint hint() const { return hint_; }
  Priority priority() const { return priority_; }

 private:
  template <futures::Pollable, TaskBinding>
  friend class BasicTask;

  BasicTask(std::string&& label, platform::Instant poll_after, F&& future,
            std::unique_ptr<CompletionHook<Output>>&& completion_hook, TaskID task_id, Hint hint, Priority priority)
      : label_(std::move(label)),
        poll_after_(poll_after),
        future_(std::move(future)),
        completion_hook_(std::move(completion_hook)),
        task_id_(task_id),
        hint_(hint),
        priority_(priority) {}

  template <class SpawnedRecord>
  std::pair<SpawnedRecord, Observer<Output>> split(typename SpawnedRecord::ExecutorCopy executor) && {
    auto* result = new detail::ObserverShared<Output>();
    const TaskID task_id = task_id_;
    SpawnedRecord record = std::move(*this).template into_record<SpawnedRecord>(*result, std::move(executor));
    // No executor of this program hands out a cancel hook.
    return {std::move(record), Observer<Output>(result, task_id, nullptr)};
  }

  std::string label_;
  platform::Instant poll_after_;
  F future_;
  std::unique_ptr<CompletionHook<Output>> completion_hook_;
  TaskID task_id_;
  Hint hint_;
  Priority priority_;
};

template <futures::Pollable F>
using Task = BasicTask<F, Sendable>;
template <futures::Pollable F>
using StaticTask = BasicTask<F, ThreadBound>;

// Task::new with the future's type deduced.
template <futures::Pollable F>
Task<F> make_task(std::string label, Hint hint, Priority priority,
                  std::unique_ptr<CompletionHook<futures::poll_output_t<F>>> completion_hook, F future) {
  return Task<F>::create(std::move(label), hint, priority, std::move(completion_hook), std::move(future));
}
template <futures::Pollable F>
StaticTask<F> make_static_task(std::string label, Hint hint, Priority priority,
                               std::unique_ptr<CompletionHook<futures::poll_output_t<F>>> completion_hook,
                               F future) {
  return StaticTask<F>::create(std::move(label), hint, priority, std::move(completion_hook), std::move(future));
}

}  // namespace taskloom
