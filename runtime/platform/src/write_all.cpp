#include "platform/write_all.hpp"

#include <cerrno>
#include <unistd.h>

namespace platform {

// Retries write until every byte is out, continuing after partial writes and EINTR; any other
// error returns false.
bool write_all(int fd, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace platform
