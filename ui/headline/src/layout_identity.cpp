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
  platform::fatal_unreachable("layout identity out of range");
}

LayoutIdentity best(LayoutIdentity a, LayoutIdentity b) {
  using enum LayoutIdentity;
  if (a == b) return a;
  if ((a == Text && b == TextUnit) || (a == TextUnit && b == Text)) return Text;
  if ((a == Text && b == GroupBox) || (a == GroupBox && b == Text)) return GroupBox;
  if (a == Padding && (b == Text || b == TextUnit)) return b;
  std::string message = "not yet implemented: best size between ";
  message += layout_identity_name(a);
  message += " and ";
  message += layout_identity_name(b);
  platform::fatal(message);
}

}  // namespace headline
