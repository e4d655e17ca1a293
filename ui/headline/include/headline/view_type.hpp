#pragma once
// A view type descriptor: the one part of a view reached without knowing its static type. Every
// composed view type (Padding<Text> and Padding<HLine> alike) has its own descriptor object, so the
// descriptor's address tells composed types apart; all of them print their template's name.

#include <string>
#include <string_view>

namespace headline {

struct ViewType {
  // The type's name with its module path, as the composition names it; generic arguments, when a
  // name carries any, are cut off when it is printed.
  std::string_view name;
};

// The descriptor of view type V, made from V::kTypeName; one object per V.
template <class V>
const ViewType& view_type_of() {
  static const ViewType type{V::kTypeName};
  return type;
}

// The printable name: the type name cut before its first "<", as a new text.
std::string view_type_name(const ViewType& type);

}  // namespace headline
