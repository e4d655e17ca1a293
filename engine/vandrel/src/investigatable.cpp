/*
 * Debug formatting for the inspector's records, as field-by-field struct dumps.
 */
#include "vandrel/investigatable.hpp"

namespace vandrel {

void ObjectProperties::fmt(platform::DebugFormatter& f) const {
  // The position is copied into a vector so the formatter prints it as a list.
  std::vector<float> xyz(position.begin(), position.end());
  platform::DebugStruct(f, "ObjectProperties").field("id", id).field("type", type).field("position", xyz).finish();
}

void Investigatable::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Investigatable").field("sections", sections).finish();
}

}  // namespace vandrel
