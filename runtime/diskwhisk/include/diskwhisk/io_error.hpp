#pragma once
// The error of a file operation: what the system call reported, or input refused before any call.

#include <string>

#include "platform/result.hpp"

namespace platform {
class DebugFormatter;
}

namespace diskwhisk {

struct IoError {
  enum class Kind : uint8_t {
    Os,            // the system call failed; `code` is its errno value
    InvalidInput,  // refused before any system call (a path with a NUL byte inside)
  };

  Kind kind = Kind::Os;
  int code = 0;
  std::string message;

  static IoError from_errno(int code);
  static IoError invalid_input(std::string message);

  // `IoError { kind: Os, code: 2, message: "No such file or directory" }`
  void fmt(platform::DebugFormatter& f) const;
};

template <class T>
using IoResult = platform::Result<T, IoError>;

}  // namespace diskwhisk
