#pragma once
// What the program knows of its three faces: the file each comes from in the "tessaro" assets folder,
// its markup name, and the family and weight it is registered under. The families are ours, not the
// names inside the files, so a stand-in file serves under the role's name.

#include <array>
#include <cstdint>
#include <string_view>

#include "headline/font.hpp"

namespace tessaro {

// The assets folder the font files live in.
inline constexpr std::string_view kFontAssetFolder = "tessaro";

inline constexpr std::string_view kMonoFamily = "IBM Plex Mono";
inline constexpr std::string_view kGroteskFamily = "Post Grotesk";

struct FontRole {
  headline::Font font;
  std::string_view markup_name;
  std::string_view file_name;
  std::string_view family;
  uint16_t weight;
};

// In value order, which is the order the loader reads them in.
inline constexpr std::array<FontRole, 3> kFontRoles{{
    {headline::Font::Default, "default", "IBMPlexMono-Text.otf", kMonoFamily, 400},
    {headline::Font::Bold, "bold", "PostGrotesk-Bold.otf", kGroteskFamily, 700},
    {headline::Font::Book, "book", "PostGrotesk-Book.otf", kGroteskFamily, 400},
}};

constexpr const FontRole& font_role(headline::Font font) { return kFontRoles[static_cast<size_t>(font)]; }

}  // namespace tessaro
