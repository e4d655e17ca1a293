#pragma once
// A mutex that remembers an exception escaping while it was held. The data it guards may then be
// half-changed, so every later lock is a fatal stop with the owner's message.

#include <atomic>
#include <exception>
#include <mutex>
#include <string_view>

#include "platform/fatal.hpp"

namespace platform {

class PoisonMutex {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_lock_) {
        owner_->poisoned_.store(true, std::memory_order_relaxed);
      }
    }
    // For condition-variable waits.
    std::unique_lock<std::mutex>& native() { return lock_; }
    void unlock() { lock_.unlock(); }

   private:
    friend class PoisonMutex;
    explicit Guard(PoisonMutex* owner) : owner_(owner), lock_(owner->mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {}
    PoisonMutex* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_lock_;
  };

  // Locks; a poisoned mutex is a fatal stop with `poisoned_message`.
  Guard lock(std::string_view poisoned_message) {
    Guard guard(this);
    if (is_poisoned()) fatal(poisoned_message);
    return guard;
  }

  bool is_poisoned() const { return poisoned_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
};

}  // namespace platform
