#pragma once
// How urgent a task is. Carried, shown and installed as a task-local; no executor orders work by it.

#include <cstdint>

namespace platform {
class DebugFormatter;
}

namespace taskloom {

enum class Priority : uint8_t {
  UserInteractive = 0,
  UserInitiated = 1,
  Utility = 2,
  Background = 3,
  Unknown = 4,
};

// The name, for example `Unknown`.
void debug_fmt(platform::DebugFormatter& f, Priority priority);

}  // namespace taskloom
