#pragma once
// TaskCancellation: a handle to the flag that says nobody waits for a task any more. The observer
// sets it when it is dropped undetached, and the task side sets it whenever it is released. Code
// running inside a task can read it through the task-locals. The flag lives in the task's result
// block; a handle keeps that block's memory, never the task's value.

#include <utility>

#include "taskloom/result_block.hpp"

namespace taskloom {

class TaskCancellation {
 public:
  explicit TaskCancellation(detail::ResultBlock& block) : block_(&block) { block_->retain_handle(); }
  TaskCancellation(const TaskCancellation& other) : TaskCancellation(*other.block_) {}
  TaskCancellation& operator=(const TaskCancellation& other) {
    TaskCancellation copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  ~TaskCancellation() { block_->release_handle(); }

  bool is_cancelled() const { return block_->is_cancelled(); }
  void cancel() const { block_->cancel(); }

  // True when both refer to the same task's flag.
  bool same_flag(const TaskCancellation& other) const { return block_ == other.block_; }

 private:
  detail::ResultBlock* block_;
};

}  // namespace taskloom
