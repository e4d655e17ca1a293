#pragma once
// A future is polled with a waker and answers pending or ready. A pending answer promises that the
// waker (or a waker of a later poll) is woken when polling again can make progress.

#include <memory>
#include <type_traits>
#include <utility>

#include "futures/poll.hpp"
#include "futures/waker.hpp"

namespace futures {

template <class T>
class Future {
 public:
  using Output = T;
  virtual ~Future() = default;
  virtual Poll<T> poll(const Waker& waker) = 0;
};

template <class T>
using BoxFuture = std::unique_ptr<Future<T>>;

// Anything with `Poll<X> poll(const Waker&)`: a Future, a coroutine, a hand-written leaf future.
template <class F>
concept Pollable = requires(F& f, const Waker& waker) {
  { f.poll(waker) };
  requires is_poll<decltype(f.poll(waker))>::value;
};

template <Pollable F>
using poll_output_t = typename decltype(std::declval<F&>().poll(std::declval<const Waker&>()))::value_type;

// Wraps a concrete pollable type as a Future<output>, so that it can be boxed.
template <Pollable F>
class FutureAdapter final : public Future<poll_output_t<F>> {
 public:
  explicit FutureAdapter(F inner) : inner_(std::move(inner)) {}
  Poll<poll_output_t<F>> poll(const Waker& waker) override { return inner_.poll(waker); }

 private:
  F inner_;
};

// Boxes any pollable value (a Future subclass is boxed as itself).
template <Pollable F>
BoxFuture<poll_output_t<F>> box_future(F future) {
  using Out = poll_output_t<F>;
  if constexpr (std::is_base_of_v<Future<Out>, F>) {
    return std::make_unique<F>(std::move(future));
  } else {
    return std::make_unique<FutureAdapter<F>>(std::move(future));
  }
}

}  // namespace futures
