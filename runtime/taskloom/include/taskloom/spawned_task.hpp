#pragma once
// SpawnedTask: the half of a task that an executor keeps and polls.
//
// An executor polls it with `poll` and its own waker until the poll answers ready, then releases it
// and never polls it again. One poll:
//   - stops fatally when called before the task's poll_after instant;
//   - answers ready at once, without polling the future, when the observer was dropped undetached
//     (releasing the task then marks its result cancelled);
//   - otherwise installs the task-locals, polls the future once, restores the task-locals, and on
//     completion calls the completion hook and delivers the value to the observer.
//
// SpawnedTaskRecord<F, Binding> is the concrete record (the future kept as its own type F);
// SpawnedTask and StaticSpawnedTask are the interfaces an executor can hold boxed. The sendable
// form carries a copy of the executor it was spawned on: boxed by default, or held by value when an
// executor hands in a copy of its own type (which saves the box on every spawn). The thread-bound
// form has no such field.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "futures/future.hpp"
#include "futures/unit.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/instant.hpp"
#include "taskloom/binding.hpp"
#include "taskloom/completion_hook.hpp"
#include "taskloom/executor.hpp"
#include "taskloom/hint.hpp"
#include "taskloom/observer_shared.hpp"
#include "taskloom/priority.hpp"
#include "taskloom/task_cancellation.hpp"
#include "taskloom/task_id.hpp"
#include "taskloom/task_locals.hpp"

namespace taskloom {

template <TaskBinding Binding>
class SpawnedTaskObject {
 public:
  virtual ~SpawnedTaskObject() = default;
  // `SpawnedTask { poll_after: .., hint: .., label: .., priority: .., task_id: .. }`
  virtual void fmt(platform::DebugFormatter& f) const = 0;
  virtual futures::Poll<futures::Unit> poll(const futures::Waker& waker) = 0;
  virtual platform::Instant poll_after() const = 0;
  virtual const std::string& label() const = 0;
  virtual TaskID task_id() const = 0;
  virtual Hint hint() const = 0;
  virtual Priority priority() const = 0;
};

using SpawnedTask = SpawnedTaskObject<Sendable>;
using StaticSpawnedTask = SpawnedTaskObject<ThreadBound>;

namespace detail {
struct NoExecutor {};

template <TaskBinding Binding>
using DefaultExecutorCopy =
    std::conditional_t<Binding::kSendable, std::unique_ptr<TaskloomExecutor>, detail::NoExecutor>;

// The executor the task-locals borrow for one poll (none for a record without one).
inline const TaskloomExecutor* borrow_executor(const std::unique_ptr<TaskloomExecutor>& boxed) { return boxed.get(); }
inline const TaskloomExecutor* borrow_executor(const TaskloomExecutor& held) { return &held; }
inline const TaskloomExecutor* borrow_executor(NoExecutor) { return nullptr; }
}  // namespace detail

template <futures::Pollable F, TaskBinding Binding>
class BasicTask;

template <futures::Pollable F, TaskBinding Binding, class Executor = detail::DefaultExecutorCopy<Binding>>
class SpawnedTaskRecord final : public SpawnedTaskObject<Binding> {
 public:
  using Output = futures::poll_output_t<F>;
  using ExecutorCopy = Executor;

  SpawnedTaskRecord(SpawnedTaskRecord&&) noexcept = default;
  SpawnedTaskRecord& operator=(SpawnedTaskRecord&&) = delete;

  void fmt(platform::DebugFormatter& f) const override {
    platform::DebugStruct(f, "SpawnedTask")
        .field("poll_after", poll_after_)
        .field("hint", hint_)
        .field("label", label_)
        .field("priority", priority_)
        .field("task_id", task_id_)
        .finish();
  }

  futures::Poll<futures::Unit> poll(const futures::Waker& waker) override {
    if (platform::Instant::now() < poll_after_) {
      platform::fatal("Conforming executors should not poll tasks before the poll_after time.");
    }
    if (observer_sender_.observer_dropped()) return futures::Unit{};
    futures::Poll<Output> answer = poll_future_in_scope(waker);
    if (answer.is_pending()) return futures::pending;
    if (completion_hook_) completion_hook_->on_complete(answer.value());
    observer_sender_.deliver(answer.take());
    return futures::Unit{};
  }

  platform::Instant poll_after() const override { return poll_after_; }
  const std::string& label() const override {
    if (!label_) platform::fatal("Future is polling");
    return *label_;
  }
  TaskID task_id() const override { return task_id_; }
  Hint hint() const override { return hint_; }
  Priority priority() const override { return priority_; }
  // A handle to the task's cancellation flag.
  TaskCancellation cancellation() const { return observer_sender_.cancellation(); }

  // For an executor that drives the future itself (the main-thread executor): takes the future out;
  // everything else, the task's side of the result block included, is released with the record.
  F into_future() && { return std::move(future_); }

 private:
  template <futures::Pollable, TaskBinding>
  friend class BasicTask;

  SpawnedTaskRecord(std::string&& label, platform::Instant poll_after, F&& future, ObserverSender<Output> sender,
                    std::unique_ptr<CompletionHook<Output>>&& hook, ExecutorCopy&& executor, TaskID task_id,
                    Hint hint, Priority priority)
      : executor_(std::move(executor)),
        label_(std::move(label)),
        completion_hook_(std::move(hook)),
        observer_sender_(std::move(sender)),
        future_(std::move(future)),
        poll_after_(poll_after),
        task_id_(task_id),
        hint_(hint),
        priority_(priority) {}

  futures::Poll<Output> poll_future_in_scope(const futures::Waker& waker) {
    TaskLocalScope scope(label_, observer_sender_.block(), priority_, task_id_, detail::borrow_executor(executor_));
    return future_.poll(waker);
  }

  // Members are destroyed in reverse order of declaration. That is the release order of a spawned
  // task: the future first, then the observer sender (which cancels a result still pending), the
  // completion hook, the label and last the executor copy.
  [[no_unique_address]] ExecutorCopy executor_;
  std::optional<std::string> label_;
  std::unique_ptr<CompletionHook<Output>> completion_hook_;
  ObserverSender<Output> observer_sender_;
  F future_;
  platform::Instant poll_after_;
  TaskID task_id_;
  Hint hint_;
  Priority priority_;
};

}  // namespace taskloom
