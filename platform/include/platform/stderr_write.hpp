#pragma once
// Text for standard error, written with as few writes as the pipe allows (one, unless it is nearly
// full), so that lines from several threads never interleave within a line.

#include <string_view>

namespace platform {

// Writes all of `text`; a short write continues, an interrupted one is retried, any other error
// drops the rest (there is nowhere left to report it).
void write_stderr(std::string_view text);

}  // namespace platform
