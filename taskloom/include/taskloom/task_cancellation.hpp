#pragma once
// TaskCancellation: a shared flag that says nobody waits for a task any more. The observer sets it
// when it is dropped undetached, and the task side sets it whenever it is released. Code running
// inside a task can read it through the task-locals.

#include <atomic>
#include <memory>

#include "platform/recycled_memory.hpp"

namespace taskloom {

class TaskCancellation {
 public:
  TaskCancellation()
      : flag_(std::allocate_shared<std::atomic<bool>>(platform::RecyclingAllocator<std::atomic<bool>>(), false)) {}

  bool is_cancelled() const { return flag_->load(std::memory_order_acquire); }
  void cancel() const { flag_->store(true, std::memory_order_release); }

  // True when both refer to the same task's flag.
  bool same_flag(const TaskCancellation& other) const { return flag_ == other.flag_; }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace taskloom
