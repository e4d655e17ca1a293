#pragma once
// The proxy's own lines ("ip: ...", "bidi: ..."). They go to standard error, one write per line,
// and never through the logger list, so that forwarding a log record cannot log again.

#include <string>

#include "platform/stderr.hpp"

namespace burrowcast {

inline void write_diagnostic_line(std::string line) {
  line += '\n';
  (void)platform::write_to_stderr(line);  // nowhere left to report a failure
}

}  // namespace burrowcast
