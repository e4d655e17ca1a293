#include "taskloom/task_locals.hpp"

#include "thread_slots.hpp"

namespace taskloom {

namespace {
constexpr auto copy_of = [](const auto& value) { return value; };
constexpr auto handle_of = [](detail::ResultBlock* block) -> std::optional<TaskCancellation> {
  if (!block) return std::nullopt;
  return TaskCancellation(*block);
};
}

namespace task_local {

std::optional<std::string> label() {
  return detail::thread_slots().task_label.read(
      [](const std::optional<std::string>* label) { return label ? *label : std::nullopt; });
}
std::optional<TaskCancellation> cancellation() {
  return detail::thread_slots().task_cancellation.read(handle_of);
}
std::optional<Priority> priority() { return detail::thread_slots().task_priority.read(copy_of); }
std::optional<TaskID> id() { return detail::thread_slots().task_id.read(copy_of); }
std::unique_ptr<TaskloomExecutor> executor() {
  return detail::thread_slots().task_executor.read(detail::clone_of);
}
std::unique_ptr<TaskloomStaticExecutor> static_executor() {
  return detail::thread_slots().task_static_executor.read(detail::clone_of);
}

}  // namespace task_local

// The label, cancellation and executor slots only point at values that outlive the poll (the polled
// task's record, or the enclosing poll's), so saving one is saving a pointer; a task without an
// executor leaves TASK_EXECUTOR as it is, and no task sets TASK_STATIC_EXECUTOR.
TaskLocalScope::TaskLocalScope(const std::optional<std::string>& label, detail::ResultBlock& cancellation,
                               Priority priority, TaskID id, const TaskloomExecutor* executor) {
  detail::ThreadSlots& slots = detail::thread_slots();
  saved_label_ = slots.task_label.replace(&label);
  saved_cancellation_ = slots.task_cancellation.replace(&cancellation);
  saved_priority_ = slots.task_priority.replace(priority);
  saved_id_ = slots.task_id.replace(id);
  if (executor) {
    saved_executor_ = slots.task_executor.replace(executor);
  } else {
    saved_executor_ = slots.task_executor.read(copy_of);
  }
  saved_static_executor_ = slots.task_static_executor.read(copy_of);
}

TaskLocalScope::~TaskLocalScope() {
  detail::ThreadSlots& slots = detail::thread_slots();
  (void)slots.task_label.replace(saved_label_);
  (void)slots.task_cancellation.replace(saved_cancellation_);
  (void)slots.task_priority.replace(saved_priority_);
  (void)slots.task_id.replace(saved_id_);
  (void)slots.task_executor.replace(saved_executor_);
  (void)slots.task_static_executor.replace(saved_static_executor_);
}

}  // namespace taskloom
