#pragma once
// Dirty tracking: a DirtySender is one word that says a resource has something new to draw, and
// DirtyReceiver::wait_for_dirty lets a render loop sleep until any of several senders is marked.
//
// The word is 0 (clean), kDirty (8, an address no waiter cell can have) or the address of a waiter
// cell: a small heap cell holding one reference to the DirtyWaiter of the wait that registered it. A
// wait registers one cell in every sender of its list; whoever takes the waiter's one-shot sender out
// of its slot (one atomic exchange) is the only one that resumes the waiting task.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "futures/async.hpp"
#include "futures/unit.hpp"

namespace platform {
class DebugFormatter;
}

namespace frescoline {

class DirtySender {
 public:
  DirtySender(std::string label, bool dirty);
  DirtySender(const DirtySender&) = delete;
  DirtySender& operator=(const DirtySender&) = delete;
  // Frees a waiter cell still registered here.
  ~DirtySender();

  // true: marks dirty and resumes the wait whose cell this marking displaced (none if already dirty).
  // false: clears a dirty mark; a registered waiter stays registered.
  void set_dirty(bool dirty);
  bool is_dirty() const;
  const std::string& label() const { return label_; }
  void fmt(platform::DebugFormatter& f) const;

 private:
  friend class DirtyReceiver;
  std::string label_;
  std::atomic<uintptr_t> word_;
};

class DirtyReceiver {
 public:
  // Completes once any sender of the list is dirty: at once when one already is (the senders after it
  // are then not registered), or when a sender is marked later. A list holding one sender twice
  // completes at once: the second registration displaces the wait's own first cell. An empty list
  // never completes.
  static futures::Async<futures::Unit> wait_for_dirty(std::vector<std::shared_ptr<DirtySender>> senders);
};

}  // namespace frescoline
