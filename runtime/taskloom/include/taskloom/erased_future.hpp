#pragma once
// The future of a type-erased task: an owned future whose value comes out boxed as an AnyValue.

#include <memory>
#include <utility>

#include "futures/any_value.hpp"
#include "futures/future.hpp"
#include "platform/recycled_memory.hpp"

namespace taskloom {

class ErasedFuture {
 public:
  explicit ErasedFuture(futures::BoxFuture<futures::AnyValue> inner) : inner_(std::move(inner)) {}

  // Boxes `future`; its value is boxed as an AnyValue when it completes.
  template <futures::Pollable F>
  static ErasedFuture boxing(F future) {
    if constexpr (std::is_same_v<F, ErasedFuture>) {
      return future;
    } else {
      return ErasedFuture(std::make_unique<Boxing<F>>(std::move(future)));
    }
  }

  futures::Poll<futures::AnyValue> poll(const futures::Waker& waker) { return inner_->poll(waker); }

 private:
  // Recycled memory: a spawner boxes the future and a pool worker releases it.
  template <class F>
  class Boxing final : public futures::Future<futures::AnyValue>, public platform::Recycled {
   public:
    explicit Boxing(F future) : future_(std::move(future)) {}
    futures::Poll<futures::AnyValue> poll(const futures::Waker& waker) override {
      auto answer = future_.poll(waker);
      if (answer.is_pending()) return futures::pending;
      return futures::AnyValue::of(answer.take());
    }

   private:
    F future_;
  };

  futures::BoxFuture<futures::AnyValue> inner_;
};

}  // namespace taskloom
