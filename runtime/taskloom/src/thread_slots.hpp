#pragma once
// The calling thread's record of slots: the six task-locals and the three executor slots. Created
// on first use and destroyed with the thread; using it while the thread is being torn down is a
// fatal stop.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/fatal.hpp"
#include "taskloom/executor.hpp"
#include "taskloom/priority.hpp"
#include "taskloom/task_cancellation.hpp"
#include "taskloom/task_id.hpp"

namespace taskloom::detail {

// One slot with borrow checks: any number of readers, or one writer, at a time. A write while a
// read is in progress on this thread is a fatal stop.
template <class T>
class BorrowSlot {
 public:
  explicit BorrowSlot(const char* name) : name_(name) {}
  BorrowSlot(const BorrowSlot&) = delete;
  BorrowSlot& operator=(const BorrowSlot&) = delete;

  // Calls `fn` with the value under shared access and returns what it returns.
  template <class Fn>
  decltype(auto) read(Fn&& fn) {
    if (borrows_ < 0) fail(" read while it is being written");
    ++borrows_;
    struct EndRead {
      int& borrows;
      ~EndRead() { --borrows; }
    } end{borrows_};
    return fn(std::as_const(value_));
  }

  // Puts `value` in and returns what the slot held, for the caller to release outside the borrow.
  [[nodiscard]] T replace(T value) {
    if (borrows_ != 0) fail(" written while it is in use");
    borrows_ = -1;
    T previous = std::exchange(value_, std::move(value));
    borrows_ = 0;
    return previous;
  }

 private:
  [[noreturn]] void fail(const char* what) const { platform::fatal(std::string(name_) + what); }

  T value_{};
  int borrows_ = 0;  // readers, or -1 while written
  const char* name_;
};

struct ThreadSlots {
  // The label and cancellation slots borrow too: they point into the polled task's record and its
  // result block, which outlive the poll; readers take a copy, or a new cancellation handle.
  BorrowSlot<const std::optional<std::string>*> task_label{"TASK_LABEL"};
  BorrowSlot<ResultBlock*> task_cancellation{"TASK_CANCELLATION"};
  BorrowSlot<std::optional<Priority>> task_priority{"TASK_PRIORITY"};
  BorrowSlot<std::optional<TaskID>> task_id{"TASK_ID"};
  // The executor slots of a poll borrow: they point at the executor copy of the task being polled,
  // which outlives its poll, and readers take a clone_box copy. A poll then costs no copy.
  BorrowSlot<const TaskloomExecutor*> task_executor{"TASK_EXECUTOR"};
  BorrowSlot<const TaskloomStaticExecutor*> task_static_executor{"TASK_STATIC_EXECUTOR"};
  BorrowSlot<std::unique_ptr<TaskloomExecutor>> thread_executor{"THREAD_EXECUTOR"};
  BorrowSlot<std::shared_ptr<TaskloomLocalExecutor>> thread_local_executor{"THREAD_LOCAL_EXECUTOR"};
  BorrowSlot<std::unique_ptr<TaskloomStaticExecutor>> thread_static_executor{"THREAD_STATIC_EXECUTOR"};
};

ThreadSlots& thread_slots();

// A clone_box copy of what an executor slot holds or points at (null when empty).
inline constexpr auto clone_of = [](const auto& executor) -> decltype(executor->clone_box()) {
  if (!executor) return nullptr;
  return executor->clone_box();
};

}  // namespace taskloom::detail
