#include "platform/processor_count.hpp"

#include <unistd.h>

namespace platform {

// Counts configured processors, not only online ones; a negative sysconf result becomes an empty
// optional.
std::optional<size_t> configured_processor_count() {
  long count = ::sysconf(_SC_NPROCESSORS_CONF);
  if (count < 0) return std::nullopt;
  return static_cast<size_t>(count);
}

}  // namespace platform
