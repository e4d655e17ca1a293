#pragma once
// Runs a future to completion on the calling thread, sleeping between polls until it is woken.

#include <type_traits>
#include <utility>

#include "futures/future.hpp"
#include "futures/thread_parker.hpp"

namespace futures {

template <Pollable F>
poll_output_t<F> block_on(F& future) {
  ThreadParker parker;
  for (;;) {
    auto answer = future.poll(parker.waker());
    if (answer.is_ready()) return answer.take();
    parker.park();
  }
}

template <Pollable F>
  requires(!std::is_lvalue_reference_v<F>)
poll_output_t<F> block_on(F&& future) {
  F owned(std::move(future));
  return block_on(owned);
}

}  // namespace futures
