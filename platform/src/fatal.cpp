#include "platform/fatal.hpp"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <unistd.h>

#include "platform/thread.hpp"

namespace platform {
namespace {

// One write for the whole text; a short write (rare, for a pipe that is nearly full) continues.
void write_all_to_stderr(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void fatal(std::string_view message) {
  std::string text = "fatal stop on thread \"";
  text += current_thread_name();
  text += "\": ";
  text += message;
  text += '\n';
  write_all_to_stderr(text);
  std::abort();
}

void fatal_unreachable(std::string_view message) {
  std::string text = "internal error: entered unreachable code: ";
  text += message;
  fatal(text);
}

void fatal_assert_eq(std::string_view left, std::string_view right, std::string_view message) {
  std::string text = "assertion `left == right` failed: ";
  text += message;
  text += "\n  left: ";
  text += left;
  text += "\n right: ";
  text += right;
  fatal(text);
}

bool is_unwinding() noexcept { return std::uncaught_exceptions() > 0; }

}  // namespace platform
