/*
 * Turns the POSIX locale variables into a hyphenated language tag: the first entry of LANGUAGE
 * wins if it gives a tag, then the first set one of LC_ALL, LC_MESSAGES and LANG, with
 * kFallbackLocale when none gives one.
 */
#include "tessaro/locale.hpp"

#include <cstdlib>

namespace tessaro {

// For example "en_US.UTF-8@euro" is cut to "en_US" and becomes "en-US"; "C" and "POSIX" give an
// empty tag.
std::string locale_tag(std::string name) {
  if (size_t cut = name.find_first_of(".@"); cut != std::string::npos) name.resize(cut);
  if (name == "C" || name == "POSIX") return {};
  for (char& c : name) {
    if (c == '_') c = '-';
  }
  return name;
}

std::string preferred_locale() {
  if (const char* languages = std::getenv("LANGUAGE")) {
    std::string list = languages;
    std::string tag = locale_tag(list.substr(0, list.find(':')));
    if (!tag.empty()) return tag;
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    // The first variable that is set decides, as it does for the C library.
    std::string tag = locale_tag(value);
    return tag.empty() ? kFallbackLocale : tag;
  }
  return kFallbackLocale;
}

}  // namespace tessaro
