#pragma once
// Lets a thread sleep until a waker made from it is woken. A wake before the sleep is remembered, so
// the next park returns at once; a wake while the thread is not parked costs no lock.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "futures/waker.hpp"

namespace futures {

class ThreadParker {
 public:
  ThreadParker();

  // Blocks until woken (or returns at once if woken since the last park).
  void park();
  // A waker that wakes this parker; it keeps the parker's state alive.
  const Waker& waker() const { return waker_; }

 private:
  struct State;
  State* state_;  // owned through waker_
  Waker waker_;
};

}  // namespace futures
