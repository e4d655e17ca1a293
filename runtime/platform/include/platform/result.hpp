#pragma once
// A value or an error, for operations whose failure the caller handles (start-up errors, a hung-up
// value, a thread the system would not start).

#include <utility>
#include <variant>

#include "platform/fatal.hpp"

namespace platform {

template <class E>
struct Err {
  E error;
};
template <class E>
Err(E) -> Err<E>;

template <class T, class E>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Err<E> err) : state_(std::in_place_index<1>, std::move(err.error)) {}

  bool is_ok() const { return state_.index() == 0; }
  explicit operator bool() const { return is_ok(); }

  // Reading the side that is not there is a programming error.
  T& value() & {
    if (!is_ok()) fatal("Result::value on an error");
    return std::get<0>(state_);
  }
  T&& value() && { return std::move(value()); }
  const T& value() const& {
    if (!is_ok()) fatal("Result::value on an error");
    return std::get<0>(state_);
  }
  const E& error() const& {
    if (is_ok()) fatal("Result::error on a value");
    return std::get<1>(state_);
  }
  E&& error() && {
    if (is_ok()) fatal("Result::error on a value");
    return std::move(std::get<1>(state_));
  }

 private:
  std::variant<T, E> state_;
};

}  // namespace platform
