#pragma once
// The futures that spawn_async, spawn_static_async and spawn_local_async return.
//
// SpawnOnceFuture holds the task and a way to reach the executor; its first poll spawns the task
// exactly as spawn does and completes with the observer. Releasing it before that poll releases the
// task without spawning anything.
//
// ForwardingSpawnFuture serves executors that wrap another one: its first poll asks the wrapped
// executor for its own spawn future and polls that, keeping it while it is pending.
//
// Polling either after it completed is a fatal stop.

#include <memory>
#include <optional>
#include <utility>

#include "futures/future.hpp"
#include "platform/fatal.hpp"
#include "platform/unique_function.hpp"
#include "taskloom/executor.hpp"
#include "taskloom/observer.hpp"

namespace taskloom {

namespace detail {
inline constexpr const char* kSpawnFuturePolledAfterCompletion = "Spawn future polled after completion";
}

template <class TaskT>
class SpawnOnceFuture final : public futures::Future<ErasedObserver> {
 public:
  using Spawn = platform::UniqueFunction<ErasedObserver(TaskT)>;

  SpawnOnceFuture(TaskT task, Spawn spawn) : task_(std::move(task)), spawn_(std::move(spawn)) {}

  futures::Poll<ErasedObserver> poll(const futures::Waker&) override {
    if (!task_) platform::fatal(detail::kSpawnFuturePolledAfterCompletion);
    TaskT task = std::move(*task_);
    task_.reset();
    return spawn_(std::move(task));
  }

 private:
  std::optional<TaskT> task_;
  Spawn spawn_;
};

template <class TaskT>
SpawnFuture make_spawn_future(TaskT task, typename SpawnOnceFuture<TaskT>::Spawn spawn) {
  return std::make_unique<SpawnOnceFuture<TaskT>>(std::move(task), std::move(spawn));
}

template <class TaskT>
class ForwardingSpawnFuture final : public futures::Future<ErasedObserver> {
 public:
  using StartSpawn = platform::UniqueFunction<SpawnFuture(TaskT)>;

  ForwardingSpawnFuture(TaskT task, StartSpawn start) : task_(std::move(task)), start_(std::move(start)) {}

  futures::Poll<ErasedObserver> poll(const futures::Waker& waker) override {
    if (done_) platform::fatal(detail::kSpawnFuturePolledAfterCompletion);
    if (task_) {  // not started
      TaskT task = std::move(*task_);
      task_.reset();
      awaiting_ = start_(std::move(task));
    }
    auto answer = awaiting_->poll(waker);
    if (answer.is_pending()) return futures::pending;
    awaiting_.reset();
    done_ = true;
    return answer;
  }

 private:
  std::optional<TaskT> task_;
  StartSpawn start_;
  SpawnFuture awaiting_;
  bool done_ = false;
};

}  // namespace taskloom
