#pragma once
// Small futures and executors for the taskloom tests.

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "futures/future.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/unique_function.hpp"
#include "taskloom/executor.hpp"
#include "taskloom/spawn_future.hpp"
#include "taskloom/task.hpp"

namespace taskloom_test {

// A future whose every poll is a callback of the test.
template <class T>
class FnFuture {
 public:
  explicit FnFuture(platform::UniqueFunction<futures::Poll<T>(const futures::Waker&)> step) : step_(std::move(step)) {}
  futures::Poll<T> poll(const futures::Waker& waker) { return step_(waker); }

 private:
  platform::UniqueFunction<futures::Poll<T>(const futures::Waker&)> step_;
};

// Ready with `value` on its first poll; counts its polls.
class ReadyFuture {
 public:
  ReadyFuture(int value, std::shared_ptr<std::atomic<int>> polls = std::make_shared<std::atomic<int>>(0))
      : value_(value), polls_(std::move(polls)) {}
  futures::Poll<int> poll(const futures::Waker&) {
    ++*polls_;
    return value_;
  }

 private:
  int value_;
  std::shared_ptr<std::atomic<int>> polls_;
};

// Never ready; counts its polls.
class PendingFuture {
 public:
  explicit PendingFuture(std::shared_ptr<std::atomic<int>> polls) : polls_(std::move(polls)) {}
  futures::Poll<int> poll(const futures::Waker&) {
    ++*polls_;
    return futures::pending;
  }

 private:
  std::shared_ptr<std::atomic<int>> polls_;
};

inline auto plain_task(int value) {
  return taskloom::make_task("plain", taskloom::Hint::Unknown, taskloom::Priority::Unknown, nullptr, ReadyFuture(value));
}

// A sendable executor that only has a name: for lookups and for the executor copy of a task.
class NamedExecutor final : public taskloom::TaskloomExecutor {
 public:
  explicit NamedExecutor(std::string name) : name_(std::move(name)) {}
  void fmt(platform::DebugFormatter& f) const override { f.write(name_); }
  taskloom::ErasedObserver spawn(taskloom::ErasedTask) override { platform::fatal("NamedExecutor does not spawn"); }
  taskloom::SpawnFuture spawn_async(taskloom::ErasedTask) override { platform::fatal("NamedExecutor does not spawn"); }
  std::unique_ptr<taskloom::TaskloomExecutor> clone_box() const override {
    return std::make_unique<NamedExecutor>(name_);
  }
  std::unique_ptr<taskloom::CancelHook> executor_notifier() override { return nullptr; }

 private:
  std::string name_;
};

inline std::string name_of(const std::unique_ptr<taskloom::TaskloomExecutor>& executor) {
  return executor ? platform::debug_string(*executor) : "none";
}

}  // namespace taskloom_test
