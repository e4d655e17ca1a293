/*
 * Builds the two row kinds from the look constants. A Property puts a fixed-width, horizontally
 * aligned key beside its value under one text style. A LongProperty joins a padded fixed-width key
 * column, a fixed-width aligned value column and a fixed-width unit column drawn in the unit
 * style. Keys and units get bindings of their own made from their strings, while each value
 * binding is the one the caller passes in.
 */
#include "investigator/property.hpp"

namespace investigator {

namespace look = property_look;
using headline::Align;
using headline::AlignAxis;
using headline::Pattern;
using headline::Patterned;
using headline::Styled;
using headline::Width;

Property::Property(TextBinding key, headline::Binding<std::string> value)
    : WrapperView(PropertyTree(
          look::kTextStyle,
          headline::HPair(Width(look::kKeyWidth, Patterned(Pattern::solid(look::kKeyColour),
                                                           Align(AlignAxis::Horizontal, Text(std::move(key))))),
                          Patterned(Pattern::solid(look::kValueColour), Text(std::move(value)))))) {}

LongProperty::LongProperty(const std::string& key, headline::Binding<std::string> value, const std::string& unit)
    : WrapperView(build(key, std::move(value), unit)) {}

LongPropertyTree LongProperty::build(const std::string& key, headline::Binding<std::string> value,
                                     const std::string& unit) {
  Text key_text{TextBinding(key)};
  // All four insets are zero, so the key column's place is set by its width alone.
  LongPropertyKey key_column(
      headline::Insets{0, 0, 0, 0},
      Width(look::kLongKeyWidth,
            Align(AlignAxis::Horizontal,
                  Patterned(Pattern::solid(look::kKeyColour), Styled(look::kTextStyle, std::move(key_text))))));
  LongPropertyValue value_column(
      Pattern::solid(look::kValueColour),
      Width(look::kLongValueWidth, Styled(look::kTextStyle, Align(AlignAxis::Horizontal, Text(std::move(value))))));
  // The unit takes the key colour but the smaller unit style, beside the value column.
  LongPropertyUnit unit_column(
      look::kUnitWidth, Patterned(Pattern::solid(look::kKeyColour), Styled(look::kUnitStyle, Text(TextBinding(unit)))));
  return LongPropertyTree(headline::HPair(std::move(key_column), std::move(value_column)), std::move(unit_column));
}

}  // namespace investigator
