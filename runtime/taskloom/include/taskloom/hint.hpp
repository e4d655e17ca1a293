#pragma once
// What kind of work a task does. Carried and shown; no executor places work by it.

#include <cstdint>

namespace platform {
class DebugFormatter;
}

namespace taskloom {

enum class Hint : uint8_t {
  Unknown = 0,
  IO = 1,
  CPU = 2,
};

// The name, for example `IO`.
void debug_fmt(platform::DebugFormatter& f, Hint hint);

}  // namespace taskloom
