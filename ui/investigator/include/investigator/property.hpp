#pragma once
// The rows of the properties panel: a `Property` is a key right-aligned in a fixed column beside its
// value; a `LongProperty` is a narrower key column, a right-aligned value column and a small unit.
// The key columns keep the values of all rows aligned.

#include <cstdint>
#include <string>
#include <utility>

#include "headline/binding.hpp"
#include "headline/layout/align.hpp"
#include "headline/layout/hpair.hpp"
#include "headline/layout/padding.hpp"
#include "headline/layout/width.hpp"
#include "headline/patterned.hpp"
#include "headline/styled.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"
#include "tessaro/text.hpp"

namespace investigator {

// The look of the rows (colours 0xAARRGGBB, widths in layout units).
namespace property_look {
inline constexpr uint8_t kTextStyle = 1;
inline constexpr uint8_t kUnitStyle = 3;
inline constexpr uint32_t kKeyColour = 0xFF57656A;
inline constexpr uint32_t kValueColour = 0xFF242C2E;
inline constexpr uint16_t kKeyWidth = 75;
inline constexpr uint16_t kLongKeyWidth = 37;
inline constexpr uint16_t kLongValueWidth = 93;
inline constexpr uint16_t kUnitWidth = 42;
}  // namespace property_look

using tessaro::Text;
using TextBinding = headline::Binding<std::string>;

using PropertyTree = headline::Styled<headline::HPair<headline::Width<headline::Patterned<headline::Align<Text>>>,
                                                      headline::Patterned<Text>>>;

class Property final : public headline::WrapperView<Property, PropertyTree> {
 public:
  static constexpr std::string_view kTypeName = headline::type_names::kProperty;

  // `value` is shared with the code that feeds it.
  Property(const std::string& key, headline::Binding<std::string> value) : Property(TextBinding(key), std::move(value)) {}

 private:
  Property(TextBinding key, headline::Binding<std::string> value);
};

using LongPropertyKey = headline::Padding<headline::Width<headline::Align<headline::Patterned<headline::Styled<Text>>>>>;
using LongPropertyValue = headline::Patterned<headline::Width<headline::Styled<headline::Align<Text>>>>;
using LongPropertyUnit = headline::Width<headline::Patterned<headline::Styled<Text>>>;
using LongPropertyTree = headline::HPair<headline::HPair<LongPropertyKey, LongPropertyValue>, LongPropertyUnit>;

class LongProperty final : public headline::WrapperView<LongProperty, LongPropertyTree> {
 public:
  static constexpr std::string_view kTypeName = headline::type_names::kLongProperty;

  // Creates the key text, the key column's four insets and the unit text, in that order; `value` is
  // shared with the code that feeds it.
  LongProperty(const std::string& key, headline::Binding<std::string> value, const std::string& unit);

 private:
  static LongPropertyTree build(const std::string& key, headline::Binding<std::string> value, const std::string& unit);
};

}  // namespace investigator
