#pragma once
// The font database the text engine works from: the program's three faces, registered by role
// under their families and weights (the names inside the files play no part), followed by the
// installed faces used only when no program face has a character, and the locale to shape for.
//
//   auto fonts = tessaro::FontSystem::create({mono, bold, book}, tessaro::preferred_locale());
//   uint16_t face = fonts->match("Post Grotesk", 400);   // the Book face
//
// A face is read from memory it shares; the database keeps every source alive as long as it is.
// Not thread-safe: the UI render loop is its one user after preparation.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// FreeType and HarfBuzz handles, so that users of the header need neither library's headers.
struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace tessaro {

// One font file's bytes, shared and read-only.
using FontSource = std::shared_ptr<const std::vector<uint8_t>>;

// Vertical metrics of a face at one size, in pixels; both positive.
struct FaceMetrics {
  float ascent = 0;
  float descent = 0;
};

class Face {
 public:
  Face(FT_LibraryRec_* library, FontSource source, std::string family, uint16_t weight);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  const std::string& family() const { return family_; }
  uint16_t weight() const { return weight_; }
  // False when FreeType or HarfBuzz could not read the file.
  bool usable() const { return ft_face_ != nullptr && hb_font_ != nullptr; }

  FT_FaceRec_* ft_face() const { return ft_face_; }
  // The shaping font; its scale is set by whoever shapes with it.
  hb_font_t* hb_font() const { return hb_font_; }
  FaceMetrics metrics(float size_px) const;

 private:
  FontSource source_;
  std::string family_;
  uint16_t weight_;
  FT_FaceRec_* ft_face_ = nullptr;
  hb_font_t* hb_font_ = nullptr;
  float units_per_em_ = 1000;
  float ascender_units_ = 0;
  float descender_units_ = 0;  // positive, below the baseline
};

// Installed faces the database falls back to, in this order; files that are missing are skipped.
inline constexpr std::array<std::string_view, 3> kInstalledFallbackFaces{
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

class FontSystem {
 public:
  // The three program faces in role order (Default, Bold, Book), then the installed fallbacks.
  static std::unique_ptr<FontSystem> create(std::array<FontSource, 3> program_faces, std::string locale);
  // Only the given faces (family and weight each): for tests that need a database of their own.
  struct FaceEntry {
    FontSource source;
    std::string family;
    uint16_t weight;
  };
  static std::unique_ptr<FontSystem> from_faces(std::vector<FaceEntry> faces, std::string locale);

  ~FontSystem();
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  const std::string& locale() const { return locale_; }
  size_t face_count() const { return faces_.size(); }
  // Whether any face could be read; text shaped with a database without one has no glyphs.
  bool has_usable_face() const;
  // A face index past the database is a fatal stop ("face {index} is not in the font database of
  // {count} faces"), here and in fallbacks().
  const Face& face(uint16_t index) const;

  // The face for a family and weight: among the usable faces of that family, the nearest weight by
  // the CSS rules (for 400: 400, then 500, then lighter ones heaviest first, then heavier ones);
  // the first usable face when no face has the family. A database without a usable face has no
  // face to answer with: a fatal stop ("the font database has no face that can be read (of {count}
  // faces)").
  uint16_t match(std::string_view family, uint16_t weight) const;

  // The faces to try after `primary` for characters it lacks: every other usable face, in order.
  const std::vector<uint16_t>& fallbacks(uint16_t primary) const;

 private:
  FontSystem() = default;
  size_t checked(uint16_t index) const;
  void add(FontSource source, std::string family, uint16_t weight);
  void finish();

  FT_LibraryRec_* library_ = nullptr;
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::vector<uint16_t>> fallbacks_;
  std::string locale_;
};

// Reads an installed font file whole; null when it cannot be read.
FontSource read_installed_font(std::string_view path);

}  // namespace tessaro
