#pragma once
// GuardcoopCell: carries a value that must be destroyed on the thread that made it through code that
// may move it anywhere (a GPU callback, a closure handed to another thread). Using the value is free
// on any thread; destroying the cell on a thread other than its owner is a fatal stop, before the
// value is touched.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/fatal.hpp"
#include "platform/thread.hpp"

namespace guardcoop {

template <class T>
class GuardcoopCell {
 public:
  explicit GuardcoopCell(T value) : value_(std::move(value)), owner_(platform::current_thread_id()) {}

  // The moved-from cell keeps only an emptied value and may be destroyed anywhere.
  GuardcoopCell(GuardcoopCell&& other) noexcept
      : value_(std::move(other.value_)), owner_(other.owner_), holds_value_(std::exchange(other.holds_value_, false)) {}
  GuardcoopCell& operator=(GuardcoopCell&&) = delete;
  GuardcoopCell(const GuardcoopCell&) = delete;

  ~GuardcoopCell() {
    if (!holds_value_) return;
    uint64_t current = platform::current_thread_id();
    if (current != owner_) {
      platform::fatal_assert_eq(std::to_string(current), std::to_string(owner_), "Drop GuardcoopCell from incorrect thread");
    }
  }

  T& get() { return value_; }
  const T& get() const { return value_; }
  T* operator->() { return &value_; }
  T& operator*() { return value_; }

  uint64_t owner() const { return owner_; }

 private:
  T value_;
  uint64_t owner_;
  bool holds_value_ = true;
};

}  // namespace guardcoop
