#pragma once
// What kind of thing a view is for the stack that holds it: stacks choose the spacing between
// neighbours from their identities, and a container's identity combines its children's.

#include <cstdint>
#include <string_view>

namespace headline {

enum class LayoutIdentity : uint8_t {
  Zero = 0,
  Text = 1,
  Separator = 2,
  TextUnit = 3,
  GroupBox = 4,
  GroupBoxTitle = 5,
  Padding = 6,
};

// The printed form, used in messages: "Zero", "Text", "Separator", ...
std::string_view layout_identity_name(LayoutIdentity identity);

// The identity of a container holding views of identity a and b. Pairs that no view tree combines
// are a fatal stop: "not yet implemented: best size between {a} and {b}".
LayoutIdentity best(LayoutIdentity a, LayoutIdentity b);

// The spacing in pixels a vertical stack puts between an upper child of identity `upper` and the next
// child of identity `lower`. Pairs without a rule are a fatal stop: "not yet implemented: v_pad
// between {upper} and {lower}".
uint16_t v_pad(LayoutIdentity upper, LayoutIdentity lower);

}  // namespace headline
