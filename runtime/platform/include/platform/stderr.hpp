#pragma once
// Writes to standard error or standard output as one write, so that lines from several threads never
// interleave.

#include <string_view>

namespace platform {

// Writes all of `text` (continuing after a short write or an interrupted call). False when the
// write fails.
bool write_to_stderr(std::string_view text);

// The same for standard output: diagnostics that are not log records.
bool write_to_stdout(std::string_view text);

}  // namespace platform
