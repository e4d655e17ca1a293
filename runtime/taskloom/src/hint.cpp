/*
 * Writes a Hint's debug name to a formatter; a value that matches none of the named cases prints
 * as Hint(n) with its raw number.
 */
#include "taskloom/hint.hpp"

#include "platform/debug_format.hpp"

namespace taskloom {

void debug_fmt(platform::DebugFormatter& f, Hint hint) {
  switch (hint) {
    case Hint::Unknown: f.write("Unknown"); return;
    case Hint::IO: f.write("IO"); return;
    case Hint::CPU: f.write("CPU"); return;
  }
  f.write("Hint(" + std::to_string(static_cast<unsigned>(hint)) + ")");
}

}  // namespace taskloom
