#pragma once
// One reference to an opaque host object, released with the host's free function when the handle
// goes. Move-only.

#include <utility>

namespace panewright {

template <class HostObject, void (*Free)(HostObject*)>
class HostHandle {
 public:
  // Takes over one reference.
  explicit HostHandle(HostObject* object) : object_(object) {}
  HostHandle(HostHandle&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  HostHandle& operator=(HostHandle&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~HostHandle() { reset(); }

  HostObject* get() const { return object_; }

 private:
  void reset() {
    if (object_) Free(std::exchange(object_, nullptr));
  }

  HostObject* object_;
};

}  // namespace panewright
