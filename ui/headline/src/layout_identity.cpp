/*
 * Names layout identities and applies rules to pairs of them: best gives the identity a
 * combination counts as, and v_pad gives the vertical gap in pixels between an upper and a lower
 * item. A pair with no rule stops the program with both names in the message.
 */
#include "headline/layout_identity.hpp"

#include <string>

#include "platform/fatal.hpp"

namespace headline {

std::string_view layout_identity_name(LayoutIdentity identity) {
  switch (identity) {
    case LayoutIdentity::Zero: return "Zero";
    case LayoutIdentity::Text: return "Text";
    case LayoutIdentity::Separator: return "Separator";
    case LayoutIdentity::TextUnit: return "TextUnit";
    case LayoutIdentity::GroupBox: return "GroupBox";
    case LayoutIdentity::GroupBoxTitle: return "GroupBoxTitle";
    case LayoutIdentity::Padding: return "Padding";
  }
  // Reached only by a value outside the listed enumerators.
  platform::fatal_unreachable("layout identity out of range");
}

namespace {
[[noreturn]] void not_yet_implemented(std::string_view what, LayoutIdentity a, LayoutIdentity b) {
  std::string message = "not yet implemented: ";
  message += what;
  message += " between ";
  message += layout_identity_name(a);
  message += " and ";
  message += layout_identity_name(b);
  platform::fatal(message);
}
}  // namespace

LayoutIdentity best(LayoutIdentity a, LayoutIdentity b) {
  using enum LayoutIdentity;
  if (a == b) return a;
  if ((a == Text && b == TextUnit) || (a == TextUnit && b == Text)) return Text;
  if ((a == Text && b == GroupBox) || (a == GroupBox && b == Text)) return GroupBox;
  // Padding combines only when it is the first argument.
  if (a == Padding && (b == Text || b == TextUnit)) return b;
  not_yet_implemented("best size", a, b);
}

uint16_t v_pad(LayoutIdentity upper, LayoutIdentity lower) {
  using enum LayoutIdentity;
  // Everything keeps 16 pixels above a group box; a group box keeps 24 above anything else.
  if (lower == GroupBox) return 16;
  // Tested after the lower check, so a group box above another group box gets 16, not 24.
  if (upper == GroupBox) return 24;
  if (upper == Zero && lower == Zero) return 0;
  if (upper == Text && lower == Zero) return 0;
  if (upper == Text && lower == Text) return 16;
  if (upper == Separator && lower == Text) return 16;
  if (upper == GroupBoxTitle && lower == Text) return 8;
  not_yet_implemented("v_pad", upper, lower);
}

}  // namespace headline
