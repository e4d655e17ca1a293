#pragma once
// The user's preferred locale as a BCP 47 tag ("de-CH"), for shaping and line breaking.

#include <string>

namespace tessaro {

inline constexpr const char* kFallbackLocale = "en-US";

// The first preferred language of the environment: the first entry of LANGUAGE, else LC_ALL,
// LC_MESSAGES or LANG, with encoding and modifier cut off ("de_CH.UTF-8@euro" gives "de-CH"); the
// plain "C" and "POSIX" locales name no language. "en-US" when none does.
std::string preferred_locale();

// One POSIX locale name as a tag; empty when it names no language.
std::string locale_tag(std::string name);

}  // namespace tessaro
