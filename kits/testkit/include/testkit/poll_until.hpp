#pragma once
// Waiting in a test for something another thread or process brings about: the condition is asked
// again every `period` until it holds or `limit` has passed.

#include <chrono>
#include <thread>

namespace testkit {

// True when `condition` held within `limit`.
template <class Condition>
bool poll_until(std::chrono::milliseconds limit, Condition condition,
                std::chrono::milliseconds period = std::chrono::milliseconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(period);
  }
}

}  // namespace testkit
