#pragma once
// Conversions between our strings and the library's {pointer, length} string views.

#include <string_view>

#include "imp/webgpu_abi.hpp"

namespace frescoline::imp {

// A view of `text` for the length of one call; the text is not copied.
inline StringView library_text(std::string_view text) { return StringView{text.data(), text.size()}; }

// The library's text as ours, valid as long as the library keeps it (usually the callback).
inline std::string_view our_text(StringView view) {
  if (view.data == nullptr) return {};
  if (view.length == kNulTerminated) return std::string_view(view.data);
  return std::string_view(view.data, view.length);
}

}  // namespace frescoline::imp
