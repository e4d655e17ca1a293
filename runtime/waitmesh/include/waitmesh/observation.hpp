#pragma once
// The pieces of a wait that are independent of the value type: the block one waiting party shares
// with every value it waits on, and the type-erased observer interface that an Aggregate holds.

#include <atomic>
#include <memory>
#include <optional>

#include "futures/atomic_waker.hpp"
#include "platform/debug_format.hpp"

namespace waitmesh {

// The error of observing a value whose writer is gone.
struct Hungup {
  void fmt(platform::DebugFormatter& f) const { f.write("Hungup"); }
};

// Shared by one waiting party and every value list it is registered in. `ready` is set before the
// wake; the waiting party registers its waker before it reads `ready`, so no change is missed.
struct ObservationShared {
  futures::AtomicWaker waker;
  std::atomic<bool> ready{false};

  void mark_ready_and_wake() {
    ready.store(true, std::memory_order_release);
    waker.wake();
  }
  bool is_ready() const { return ready.load(std::memory_order_acquire); }

  void fmt(platform::DebugFormatter& f) const {
    platform::DebugStruct(f, "Shared").field("waker", Opaque{"AtomicWaker"}).field("ready", is_ready()).finish();
  }

 private:
  struct Opaque {
    const char* name;
    void fmt(platform::DebugFormatter& f) const { f.write(name); }
  };
};

// One registration of a waiting party in a value's list.
struct ActiveObservation {
  std::shared_ptr<ObservationShared> shared;

  void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, "ActiveObservation").field("shared", shared).finish(); }
};

// What an Aggregate needs of an observer, whatever its value type.
class ErasedObserver {
 public:
  virtual ~ErasedObserver() = default;
  virtual void fmt(platform::DebugFormatter& f) const = 0;
  virtual std::unique_ptr<ErasedObserver> clone_box() const = 0;
  // Registers the waiter while the value is unchanged (none returned); on a change the waiter comes
  // back unregistered and the caller must not wait.
  virtual std::optional<ActiveObservation> add_waiter(ActiveObservation waiter) = 0;
  // True (and the observer now holds the new value) when the value changed since last seen.
  virtual bool changed() = 0;
  // Like changed, but without taking the new value in.
  virtual bool is_dirty() = 0;
};

}  // namespace waitmesh
