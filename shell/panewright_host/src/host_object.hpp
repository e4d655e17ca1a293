#pragma once
// The reference count behind every opaque host object of the C interface. An object is created with
// one reference, for the caller; host work that is pending on it holds a reference of its own.

#include <atomic>
#include <cstdint>
#include <utility>

namespace panewright_host {

class HostObject {
 public:
  HostObject() = default;
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;
  virtual ~HostObject() = default;

  void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  void release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  std::atomic<uint32_t> references_{1};
};

// One reference held by host work; released when the holder goes.
template <class T>
class Retained {
 public:
  explicit Retained(T* object) : object_(object) { object_->retain(); }
  Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Retained& operator=(Retained&&) = delete;
  ~Retained() {
    if (object_) object_->release();
  }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }

 private:
  T* object_;
};

}  // namespace panewright_host
