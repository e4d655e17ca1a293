/*
 * Formats fatal-stop messages. The unreachable and assertion forms build their text and pass it to
 * fatal, which adds the thread name and a newline, writes once to standard error and aborts.
 */
#include "platform/fatal.hpp"

#include <cstdlib>
#include <exception>

#include "platform/stderr_write.hpp"
#include "platform/thread.hpp"

namespace platform {

void fatal(std::string_view message) {
  std::string text = "fatal stop on thread \"";
  text += current_thread_name();
  text += "\": ";
  text += message;
  text += '\n';
  // The line is built whole first so that write_stderr gets it in one call.
  write_stderr(text);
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
