#pragma once
// A vector whose capacity is fixed at creation and whose elements never move, so a reference to an
// element stays valid while further elements are pushed.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/fatal.hpp"

namespace frescoline {

template <class T>
class StableAddressVec {
 public:
  static StableAddressVec with_capacity(size_t capacity) { return StableAddressVec(capacity); }

  // Pushing past the capacity is a fatal stop: the storage would have to move.
  T& push(T value) {
    if (items_.size() == capacity_) platform::fatal("Cannot push to a StableAddressVec that has reached capacity");
    items_.push_back(std::move(value));
    return items_.back();
  }

  size_t size() const { return items_.size(); }
  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }

 private:
  explicit StableAddressVec(size_t capacity) : capacity_(capacity) { items_.reserve(capacity); }

  size_t capacity_;
  std::vector<T> items_;  // never grows past the capacity reserved up front
};

}  // namespace frescoline
