/*
 * Writes whole strings to standard error or standard output and reports with a bool whether all of
 * the text went out.
 */
#include "platform/stderr.hpp"

#include <cerrno>
#include <unistd.h>

namespace platform {
namespace {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      // An interrupted write is retried; any other error stops the loop with false.
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool write_to_stderr(std::string_view text) { return write_all(STDERR_FILENO, text); }

bool write_to_stdout(std::string_view text) { return write_all(STDOUT_FILENO, text); }

}  // namespace platform
