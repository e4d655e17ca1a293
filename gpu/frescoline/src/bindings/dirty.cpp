#include "frescoline/dirty.hpp"

#include <utility>

#include "ferrybell/continuation.hpp"
#include "platform/debug_format.hpp"

namespace frescoline {
namespace {

constexpr uintptr_t kClean = 0;
constexpr uintptr_t kDirty = 8;

// One wait's wake-up. The slot holds the wait's sender until somebody takes it; only the taker sends.
struct DirtyWaiter {
  std::atomic<ferrybell::Sender<futures::Unit>*> slot;

  explicit DirtyWaiter(ferrybell::Sender<futures::Unit> sender)
      : slot(new ferrybell::Sender<futures::Unit>(std::move(sender))) {}
  // Whatever happens, a sender is sent before it goes.
  ~DirtyWaiter() { resume(); }

  void resume() {
    if (ferrybell::Sender<futures::Unit>* sender = slot.exchange(nullptr, std::memory_order_seq_cst)) {
      std::move(*sender).send();
      delete sender;
    }
  }
};

struct WaiterCell {
  std::shared_ptr<DirtyWaiter> waiter;
};

WaiterCell* as_cell(uintptr_t word) { return reinterpret_cast<WaiterCell*>(word); }

// A cell displaced from a word: its wait is resumed (if nobody did yet) and the cell freed.
void resume_and_free(uintptr_t displaced) {
  if (displaced == kClean || displaced == kDirty) return;
  std::unique_ptr<WaiterCell> cell(as_cell(displaced));
  cell->waiter->resume();
}

}  // namespace

DirtySender::DirtySender(std::string label, bool dirty) : label_(std::move(label)), word_(dirty ? kDirty : kClean) {}

DirtySender::~DirtySender() {
  uintptr_t word = word_.load(std::memory_order_seq_cst);
  if (word != kClean && word != kDirty) delete as_cell(word);
}

void DirtySender::set_dirty(bool dirty) {
  if (!dirty) {
    uintptr_t expected = kDirty;
    while (!word_.compare_exchange_strong(expected, kClean, std::memory_order_seq_cst) && expected == kDirty) {
    }
    return;
  }
  uintptr_t word = word_.load(std::memory_order_seq_cst);
  do {
    if (word == kDirty) return;
  } while (!word_.compare_exchange_strong(word, kDirty, std::memory_order_seq_cst));
  resume_and_free(word);
}

bool DirtySender::is_dirty() const { return word_.load(std::memory_order_seq_cst) == kDirty; }

void DirtySender::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "DirtySender").field("label", label_).field("dirty", is_dirty()).finish();
}

futures::Async<futures::Unit> DirtyReceiver::wait_for_dirty(std::vector<std::shared_ptr<DirtySender>> senders) {
  auto wake = ferrybell::continuation();
  auto waiter = std::make_shared<DirtyWaiter>(std::move(wake.first));
  ferrybell::ContinuationFuture<futures::Unit> woken = std::move(wake.second);
  bool already_dirty = false;
  for (const std::shared_ptr<DirtySender>& dirty : senders) {
    uintptr_t word = dirty->word_.load(std::memory_order_seq_cst);
    for (;;) {
      if (word == kDirty) {
        already_dirty = true;
        break;
      }
      auto cell = std::make_unique<WaiterCell>(WaiterCell{waiter});
      if (dirty->word_.compare_exchange_strong(word, reinterpret_cast<uintptr_t>(cell.get()), std::memory_order_seq_cst)) {
        cell.release();  // the word owns it now
        resume_and_free(word);
        break;
      }
    }
    if (already_dirty) break;
  }
  if (!already_dirty) co_await woken;
  // Cells of this wait may stay in other senders; they keep the waiter, with an empty slot, until they
  // are displaced or marked.
  waiter->resume();
  co_return futures::Unit{};
}

}  // namespace frescoline
