/*
 * Builds IoError values and formats them for debug output. from_errno pairs the code with the
 * system's text for it, and invalid_input uses code 0.
 */
#include "diskwhisk/io_error.hpp"

#include <cstring>

#include "platform/debug_format.hpp"

namespace diskwhisk {

IoError IoError::from_errno(int code) { return IoError{Kind::Os, code, std::strerror(code)}; }

IoError IoError::invalid_input(std::string message) { return IoError{Kind::InvalidInput, 0, std::move(message)}; }

void IoError::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "IoError")
      .field("kind", kind == Kind::Os ? "Os" : "InvalidInput")
      .field("code", code)
      .field("message", message)
      .finish();
}

}  // namespace diskwhisk
