#pragma once
// The proxy's own lines ("ip: ...", "bidi: ..."). They go to standard error, one write per line,
// and never through the logger list, so that forwarding a log record cannot log again.

#include <string>
#include <string_view>

#include "platform/control_escape.hpp"
#include "platform/stderr.hpp"
#include "platform/utf8_lossy.hpp"

namespace burrowcast {

inline void write_diagnostic_line(std::string line) {
  line += '\n';
  (void)platform::write_to_stderr(line);  // nowhere left to report a failure
}

// Text that carries bytes from the tool server, as a line quotes it: invalid UTF-8 repaired and
// control characters escaped, so that the server cannot steer the user's terminal or forge a line.
inline std::string quoted_peer_text(std::string_view bytes) {
  return platform::escape_control_characters(platform::utf8_lossy(bytes));
}

}  // namespace burrowcast
