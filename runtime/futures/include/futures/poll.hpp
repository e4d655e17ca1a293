/*
 * Poll<T> keeps the value in an optional: empty means pending, and asking a pending poll for its
 * value is a fatal stop.
 */
#pragma once
// The answer of one poll: pending, or ready with the future's value.

#include <optional>
#include <type_traits>
#include <utility>

#include "platform/fatal.hpp"

namespace futures {

struct PendingTag {
  // The explicit constructor keeps a bare {} from becoming PendingTag.
  explicit constexpr PendingTag() = default;
};
inline constexpr PendingTag pending{};

template <class T>
class Poll {
 public:
  using value_type = T;

  Poll(PendingTag) {}
  // Implicit, so a poll function can return a T directly.
  Poll(T value) : value_(std::move(value)) {}

  bool is_ready() const { return value_.has_value(); }
  bool is_pending() const { return !value_.has_value(); }

  T& value() {
    if (!value_) platform::fatal("Poll::value on a pending poll");
    return *value_;
  }
  T take() { return std::move(value()); }

 private:
  std::optional<T> value_;
};

template <class P>
struct is_poll : std::false_type {};
template <class T>
struct is_poll<Poll<T>> : std::true_type {};

}  // namespace futures
