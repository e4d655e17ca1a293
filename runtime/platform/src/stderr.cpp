/*
 * Writes text in full to standard error or standard output, and returns false if a write fails.
 */
#include "platform/stderr.hpp"

#include <span>
#include <unistd.h>

#include "platform/write_all.hpp"

namespace platform {

bool write_to_stderr(std::string_view text) { return write_all(STDERR_FILENO, std::as_bytes(std::span(text))); }

bool write_to_stdout(std::string_view text) { return write_all(STDOUT_FILENO, std::as_bytes(std::span(text))); }

}  // namespace platform
