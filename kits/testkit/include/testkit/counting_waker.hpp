#pragma once
// A waker that counts its wakes, for tests that check who woke whom and how often.

#include <atomic>
#include <memory>

#include "futures/waker.hpp"

namespace testkit {

class CountingWaker {
 public:
  CountingWaker() : count_(std::make_shared<std::atomic<int>>(0)), waker_(futures::make_waker<Target>(count_)) {}

  const futures::Waker& waker() const { return waker_; }
  int wakes() const { return count_->load(); }

 private:
  struct Target final : futures::WakeTarget {
    explicit Target(std::shared_ptr<std::atomic<int>> c) : count(std::move(c)) {}
    void wake_by_ref() override { count->fetch_add(1); }
    std::shared_ptr<std::atomic<int>> count;
  };
  std::shared_ptr<std::atomic<int>> count_;
  futures::Waker waker_;
};

}  // namespace testkit
