#pragma once
// An Aggregate groups observers of different value types so that one task can wait until any of
// them changes.

#include <memory>
#include <vector>

#include "futures/poll.hpp"
#include "futures/unit.hpp"
#include "futures/waker.hpp"
#include "platform/debug_format.hpp"
#include "waitmesh/observation.hpp"

namespace waitmesh {

class Aggregate;

// Completes when any observer of the aggregate sees a change. The aggregate must outlive the wait;
// afterwards its observers hold the values they last compared with.
class WaitAny {
 public:
  explicit WaitAny(Aggregate& aggregate) : aggregate_(&aggregate) {}
  futures::Poll<futures::Unit> poll(const futures::Waker& waker);

 private:
  Aggregate* aggregate_;
  std::shared_ptr<ObservationShared> waiting_;  // the wait in progress, if any
};

class Aggregate {
 public:
  Aggregate() = default;
  Aggregate(Aggregate&&) noexcept = default;
  Aggregate& operator=(Aggregate&&) noexcept = default;

  // Appends a copy of the observer.
  void push(const ErasedObserver& observer) { observers_.push_back(observer.clone_box()); }

  WaitAny wait_any() { return WaitAny(*this); }

  size_t size() const { return observers_.size(); }

  void fmt(platform::DebugFormatter& f) const {
    platform::DebugList list(f);
    for (const auto& observer : observers_) list.entry(*observer);
    list.finish();
  }

 private:
  friend class WaitAny;
  std::vector<std::unique_ptr<ErasedObserver>> observers_;
};

inline futures::Poll<futures::Unit> WaitAny::poll(const futures::Waker& waker) {
  for (;;) {
    if (!waiting_) {
      auto block = std::make_shared<ObservationShared>();
      for (auto& observer : aggregate_->observers_) {
        if (observer->add_waiter(ActiveObservation{block})) {
          // Already behind: done without sleeping. Marking the block ready lets the lists it was
          // registered in drop it.
          block->mark_ready_and_wake();
          return futures::Unit{};
        }
      }
      waiting_ = std::move(block);
    }
    waiting_->waker.register_waker(waker);
    if (!waiting_->is_ready()) return futures::pending;
    waiting_.reset();
    for (auto& observer : aggregate_->observers_) {
      if (observer->changed()) return futures::Unit{};
    }
    // Woken by a set to an equal value: wait again with a new block.
  }
}

}  // namespace waitmesh
