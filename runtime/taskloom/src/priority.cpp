/*
 * Writes a Priority's debug name to a formatter; a value that matches none of the five named cases
 * prints as Priority(n) with its raw number, so an out-of-range value still shows up.
 */
#include "taskloom/priority.hpp"

#include "platform/debug_format.hpp"

namespace taskloom {

void debug_fmt(platform::DebugFormatter& f, Priority priority) {
  switch (priority) {
    case Priority::UserInteractive: f.write("UserInteractive"); return;
    case Priority::UserInitiated: f.write("UserInitiated"); return;
    case Priority::Utility: f.write("Utility"); return;
    case Priority::Background: f.write("Background"); return;
    case Priority::Unknown: f.write("Unknown"); return;
  }
  f.write("Priority(" + std::to_string(static_cast<unsigned>(priority)) + ")");
}

}  // namespace taskloom
