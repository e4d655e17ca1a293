#include "tessaro/text_style.hpp"

#include <string>

#include "platform/fatal.hpp"

namespace tessaro {

// Any index at or past kTextStyles.size() stops the program instead of reading past the table.
const TextStyle& text_style(uint8_t index) {
  if (index >= kTextStyles.size()) {
    platform::fatal("index out of bounds: the len is 4 but the index is " + std::to_string(index));
  }
  return kTextStyles[index];
}

}  // namespace tessaro
