#pragma once
// Fatal stops: a broken invariant or a misuse of an API ends the process. The message goes to
// standard error in one write (so lines from several threads never interleave), then the process
// aborts.

#include <string>
#include <string_view>

namespace platform {

// Writes `message` and the calling thread's name to standard error, then aborts.
[[noreturn]] void fatal(std::string_view message);

// For states the code rules out: "internal error: entered unreachable code: <message>" (without the
// colon when the message is empty).
[[noreturn]] void fatal_unreachable(std::string_view message);

// A value that must be there is missing: "called `Option::unwrap()` on a `None` value".
[[noreturn]] void fatal_missing_value();
// An operation that must succeed failed: "called `Result::unwrap()` on an `Err` value: <error>".
[[noreturn]] void fatal_error_value(std::string_view error);

// For a failed equality check: the message, then both sides as given.
[[noreturn]] void fatal_assert_eq(std::string_view left, std::string_view right, std::string_view message);
// For a failed inequality check (both sides equal): the message, then both sides as given.
[[noreturn]] void fatal_assert_ne(std::string_view left, std::string_view right, std::string_view message);

// True while an exception propagates through the caller. Destructors use it to stay quiet about
// half-finished work that is being abandoned anyway.
bool is_unwinding() noexcept;

}  // namespace platform
