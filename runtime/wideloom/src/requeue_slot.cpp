#include "wideloom/requeue_slot.hpp"

#include <memory>

#include "requeue_closure.hpp"

namespace wideloom::detail {

void RequeueSlot::wake_by_ref() {
  intptr_t seen = kEmpty;
  for (;;) {
    if (seen == kEmpty) {
      // Queued or being polled: leave the mark; the worker resends after its poll if needed.
      if (word.compare_exchange_weak(seen, kWoken, std::memory_order_acq_rel, std::memory_order_acquire)) return;
      continue;
    }
    if (seen == kWoken) return;  // a wake is already recorded
    // Parked: whoever swaps the pointer out owns the closure and sends the task back.
    if (word.compare_exchange_strong(seen, kWoken, std::memory_order_acq_rel, std::memory_order_acquire)) {
      std::unique_ptr<RequeueClosure> closure(reinterpret_cast<RequeueClosure*>(seen));
      closure->requeue();
      return;
    }
  }
}

}  // namespace wideloom::detail
