#pragma once
// The identity of one binding: an 8-bit number drawn from a process-wide counter, and the two flags
// the update pass works with. `dirty` is set by a send that changed the value and cleared by the
// owning view's update; `open` is true only while the owning view is inside the update pass.

#include <cstdint>

namespace headline {

struct BindingIdentifier {
  uint8_t id = 0;
  // Plain flags: read and written only on the UI render loop's task.
  bool dirty = false;
  bool open = false;
};

// Draws the next identifier from the process-wide counter. Identifiers 0 to 254 can be given out;
// the draw that reads 255 is a fatal stop ("assertion failed: next_identifier < 255"), so a process
// holds at most 255 bindings.
uint8_t next_binding_identifier();

}  // namespace headline
