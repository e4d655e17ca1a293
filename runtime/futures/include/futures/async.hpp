#pragma once
// Async<T>: futures written as C++20 coroutines.
//
//   Async<int> add_one(ContinuationFuture<int> input) { co_return co_await std::move(input) + 1; }
//
// The coroutine starts lazily, on its first poll. `co_await` takes only pollable futures (or boxed
// ones): the awaited future is polled at once with the poller's waker, and when it is pending the
// coroutine suspends on it. The next poll of the Async polls that leaf first and resumes the
// coroutine only when the leaf is ready, so each poll polls a pending leaf once, nobody can suspend
// without having registered a waker, and waiting never grows the stack.
//
// Rules: coroutine lambdas capture nothing and take their parameters by value (the frame outlives
// the call that made it). The frame is destroyed with the Async object, never inside a poll. Polling
// an Async re-entrantly, after it finished, or after it was moved from is a fatal stop. An exception
// escaping a coroutine body is a fatal stop.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "futures/future.hpp"
#include "futures/unit.hpp"
#include "platform/fatal.hpp"

namespace futures {

template <class T>
class Async;

namespace async_detail {

// How an awaiter reaches the future it holds: directly, or through a box.
template <class F>
decltype(auto) pollable_of(F& future) {
  if constexpr (Pollable<F>) {
    return (future);
  } else {
    return (*future);
  }
}

template <class F>
concept BoxedPollable = requires(F& f) {
  { *f };
  requires Pollable<std::remove_reference_t<decltype(*f)>>;
};

template <class F>
concept Awaitable = Pollable<std::remove_reference_t<F>> || BoxedPollable<std::remove_reference_t<F>>;

template <class F>
using awaited_output_t = poll_output_t<std::remove_reference_t<decltype(pollable_of(std::declval<F&>()))>>;

struct PromiseBase {
  const Waker* waker = nullptr;  // the waker of the poll in progress
  // The leaf the coroutine is suspended on: polled first on the next poll.
  bool (*poll_leaf)(void* awaiter, const Waker& waker) = nullptr;
  void* leaf_awaiter = nullptr;
  bool polling = false;
};

// Holds the awaited future (by value for temporaries and moved futures, by reference for lvalues)
// for as long as the coroutine waits on it.
template <class F>
class LeafAwaiter {
 public:
  using Output = awaited_output_t<std::remove_reference_t<F>>;

  LeafAwaiter(F&& future, PromiseBase* promise) : future_(std::forward<F>(future)), promise_(promise) {}

  bool await_ready() { return poll_once(*promise_->waker); }
  void await_suspend(std::coroutine_handle<>) {
    promise_->leaf_awaiter = this;
    promise_->poll_leaf = [](void* awaiter, const Waker& waker) { return static_cast<LeafAwaiter*>(awaiter)->poll_once(waker); };
  }
  Output await_resume() { return std::move(*output_); }

 private:
  bool poll_once(const Waker& waker) {
    auto answer = pollable_of(future_).poll(waker);
    if (answer.is_pending()) return false;
    output_.emplace(answer.take());
    return true;
  }
  F future_;
  PromiseBase* promise_;
  std::optional<Output> output_;
};

}  // namespace async_detail

template <class T>
class [[nodiscard]] Async final : public Future<T> {
 public:
  struct promise_type : async_detail::PromiseBase {
    std::optional<T> result;

    Async get_return_object() { return Async(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_value(T value) { result.emplace(std::move(value)); }
    void unhandled_exception() {
      std::string message = "exception escaped an async function";
      try {
        throw;
      } catch (const std::exception& error) {
        message += ": ";
        message += error.what();
      } catch (...) {
      }
      platform::fatal(message);
    }

    template <class F>
      requires async_detail::Awaitable<F>
    async_detail::LeafAwaiter<F> await_transform(F&& future) {
      return async_detail::LeafAwaiter<F>(std::forward<F>(future), this);
    }
  };

  Async(Async&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Async& operator=(Async&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Async() override { destroy(); }

  Poll<T> poll(const Waker& waker) override {
    if (!handle_) platform::fatal("Async polled after it was moved from");
    promise_type& promise = handle_.promise();
    if (promise.polling) platform::fatal("Async polled re-entrantly");
    if (handle_.done()) platform::fatal("Async polled after completion");
    promise.polling = true;
    promise.waker = &waker;
    if (promise.poll_leaf) {
      if (!promise.poll_leaf(promise.leaf_awaiter, waker)) {
        promise.polling = false;
        return pending;
      }
      promise.poll_leaf = nullptr;
    }
    handle_.resume();
    promise.waker = nullptr;
    promise.polling = false;
    if (!handle_.done()) return pending;
    return std::move(*promise.result);
  }

  bool is_finished() const { return handle_ && handle_.done(); }

 private:
  explicit Async(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  void destroy() {
    if (!handle_) return;
    if (handle_.promise().polling) platform::fatal("Async destroyed during its own poll");
    std::exchange(handle_, {}).destroy();
  }
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace futures
