#pragma once
// The program's three faces, by role.

#include <cstdint>

namespace headline {

enum class Font : uint8_t {
  Default = 0,  // IBM Plex Mono Text
  Bold = 1,     // Post Grotesk Bold
  Book = 2,     // Post Grotesk Book
};

}  // namespace headline
