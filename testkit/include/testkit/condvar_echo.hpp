#pragma once
// The baseline of the round-trip benchmarks: a bare mutex + condition-variable ping-pong between the
// calling thread and an echo thread of its own.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace testkit {

class CondvarEcho {
 public:
  CondvarEcho() : echo_([this] { serve(); }) {}
  CondvarEcho(const CondvarEcho&) = delete;
  CondvarEcho& operator=(const CondvarEcho&) = delete;
  ~CondvarEcho() {
    {
      std::lock_guard lock(mutex_);
      turn_ = kStop;
    }
    changed_.notify_all();
    echo_.join();
  }

  // Hands the turn to the echo thread and waits until it hands it back.
  void round_trip() {
    std::unique_lock lock(mutex_);
    turn_ = kEcho;
    changed_.notify_all();
    changed_.wait(lock, [&] { return turn_ == kCaller; });
  }

 private:
  enum Turn { kCaller, kEcho, kStop };

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return turn_ != kCaller; });
      if (turn_ == kStop) return;
      turn_ = kCaller;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  Turn turn_ = kCaller;
  std::thread echo_;  // last: it starts serving once everything above exists
};

}  // namespace testkit
