/*
 * Writes straight to the standard error descriptor without buffering, looping until every byte is
 * accepted or an error other than an interruption occurs.
 */
#include "platform/stderr_write.hpp"

#include <cerrno>
#include <unistd.h>

namespace platform {

void write_stderr(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace platform
