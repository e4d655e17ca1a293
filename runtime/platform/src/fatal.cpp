/*
 * Builds the text of every fatal stop and ends the process. Each helper composes its message and
 * passes it to fatal. fatal prefixes the calling thread's name, writes the whole line to standard
 * error in one write, and aborts.
 */
#include "platform/fatal.hpp"

#include <cstdlib>
#include <exception>

#include "platform/stderr.hpp"
#include "platform/thread.hpp"

namespace platform {

void fatal(std::string_view message) {
  std::string text = "fatal stop on thread \"";
  text += current_thread_name();
  text += "\": ";
  text += message;
  text += '\n';
  // Nothing more can be done when the write fails: the process stops either way.
  (void)write_to_stderr(text);
  // std::abort runs no atexit handlers or static destructors, so nothing else runs after the
  // message.
  std::abort();
}

void fatal_unreachable(std::string_view message) {
  std::string text = "internal error: entered unreachable code";
  if (!message.empty()) {
    text += ": ";
    text += message;
  }
  fatal(text);
}

void fatal_missing_value() { fatal("called `Option::unwrap()` on a `None` value"); }

void fatal_error_value(std::string_view error) {
  std::string text = "called `Result::unwrap()` on an `Err` value: ";
  text += error;
  fatal(text);
}

namespace {
[[noreturn]] void fatal_assertion(std::string_view relation, std::string_view left, std::string_view right,
                                  std::string_view message) {
  // For example, fatal_assert_eq("1", "2", "sizes") gives "assertion `left == right` failed:
  // sizes", then "  left: 1" and " right: 2". The extra leading space lines up the two colons.
  std::string text = "assertion `left ";
  text += relation;
  text += " right` failed: ";
  text += message;
  text += "\n  left: ";
  text += left;
  text += "\n right: ";
  text += right;
  fatal(text);
}
}  // namespace

void fatal_assert_eq(std::string_view left, std::string_view right, std::string_view message) {
  fatal_assertion("==", left, right, message);
}

void fatal_assert_ne(std::string_view left, std::string_view right, std::string_view message) {
  fatal_assertion("!=", left, right, message);
}

// Counts every exception in flight on the calling thread, including one thrown and not yet caught
// inside a destructor that runs during unwinding.
bool is_unwinding() noexcept { return std::uncaught_exceptions() > 0; }

}  // namespace platform
