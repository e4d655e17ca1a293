#pragma once
// The rule a list puts between its items, in a dark and a light colour. The lists of this program
// hold one item each, so it is never drawn.

#include <cstdint>

namespace headline {

struct Separator {
  uint32_t dark_colour = 0xFFB9C8CA;
  uint32_t light_colour = 0xFFFDFEFE;
};

}  // namespace headline
