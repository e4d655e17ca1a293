#pragma once
// CancelHook: what an executor may hand out (executor_notifier) for an observer to call when it is
// dropped without being detached. No executor of this program supplies one.

namespace taskloom {

class CancelHook {
 public:
  virtual ~CancelHook() = default;
  virtual void on_cancel() = 0;
};

}  // namespace taskloom
