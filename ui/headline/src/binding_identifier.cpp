#include "headline/binding_identifier.hpp"

#include <atomic>

#include "platform/fatal.hpp"

namespace headline {

namespace {
std::atomic<uint8_t> next_identifier{0};
}  // namespace

uint8_t next_binding_identifier() {
  // The counter wraps; the draw that reads 255 stops the process before that value is handed out.
  uint8_t id = next_identifier.fetch_add(1, std::memory_order_relaxed);
  if (id == 255) platform::fatal("assertion failed: next_identifier < 255");
  return id;
}

}  // namespace headline
