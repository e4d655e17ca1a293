#pragma once
// The four text styles a drawing state can select: a face by its markup name and a size in pixels.
//   0 bold 32 (titles), 1 book 28, 2 default 28 (the root's), 3 book 24 (unit labels).

#include <array>
#include <cstdint>
#include <string_view>

namespace tessaro {

struct TextStyle {
  std::string_view font_name;  // as the markup names it
  uint16_t size;
};

inline constexpr std::array<TextStyle, 4> kTextStyles{{
    {"bold", 32},
    {"book", 28},
    {"default", 28},
    {"book", 24},
}};

// The style of an index; an index beyond 3 is a fatal stop.
const TextStyle& text_style(uint8_t index);

}  // namespace tessaro
