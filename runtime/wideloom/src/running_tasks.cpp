#include "running_tasks.hpp"

#include "threadpool.hpp"

namespace wideloom::detail {

void RunningTasks::hold(Inner& pool) {
  std::lock_guard guard(lock_);
  if (holds_++ == 0) for_tasks_ = pool.shared_from_this();
}

void RunningTasks::release() {
  std::shared_ptr<Inner> letting_go;  // released after the lock: it may be the pool's last reference
  std::lock_guard guard(lock_);
  if (--holds_ == 0) letting_go = std::move(for_tasks_);
}

}  // namespace wideloom::detail
