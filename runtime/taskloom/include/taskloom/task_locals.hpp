#pragma once
// The six task-locals: per-thread slots that hold the values of the task being polled on this
// thread, and are empty on a thread that polls none. Only the poll of a spawned task fills them,
// through a TaskLocalScope; code running inside a task may read them.
//
// Read them only through these functions, which return copies: a task may resume on another
// thread after any co_await, so never keep a reference to a thread's slot across one.

#include <memory>
#include <optional>
#include <string>

#include "taskloom/priority.hpp"
#include "taskloom/task_cancellation.hpp"
#include "taskloom/task_id.hpp"

namespace taskloom {

class TaskloomExecutor;
class TaskloomStaticExecutor;

namespace task_local {

std::optional<std::string> label();                  // TASK_LABEL
std::optional<TaskCancellation> cancellation();      // TASK_CANCELLATION
std::optional<Priority> priority();                  // TASK_PRIORITY
std::optional<TaskID> id();                          // TASK_ID
std::unique_ptr<TaskloomExecutor> executor();        // TASK_EXECUTOR (a clone_box copy)
std::unique_ptr<TaskloomStaticExecutor> static_executor();  // TASK_STATIC_EXECUTOR (a copy)

}  // namespace task_local

// Installs one task's values for the length of one poll and puts back what the slots held before,
// in the same order (label, cancellation, priority, id, executor, static executor), whatever the
// poll did meanwhile. Scopes nest: an in-place poll inside another task's poll restores the outer
// task's values. A task without an executor leaves TASK_EXECUTOR as the enclosing poll had it.
// `label`, `cancellation` (the task's result block) and `executor` are borrowed: they must outlive
// the scope.
class TaskLocalScope {
 public:
  TaskLocalScope(const std::optional<std::string>& label, detail::ResultBlock& cancellation, Priority priority,
                 TaskID id, const TaskloomExecutor* executor);
  ~TaskLocalScope();
  TaskLocalScope(const TaskLocalScope&) = delete;
  TaskLocalScope& operator=(const TaskLocalScope&) = delete;

 private:
  const std::optional<std::string>* saved_label_ = nullptr;
  detail::ResultBlock* saved_cancellation_ = nullptr;
  std::optional<Priority> saved_priority_;
  std::optional<TaskID> saved_id_;
  const TaskloomExecutor* saved_executor_ = nullptr;
  const TaskloomStaticExecutor* saved_static_executor_ = nullptr;
};

}  // namespace taskloom
