/*
 * Loads font faces from bytes in memory into FreeType and HarfBuzz and chooses among them by
 * family and weight. Each face keeps its bytes, a FreeType face and a HarfBuzz font scaled to font
 * units, from which pixel metrics are derived for any size. The font system owns the FreeType
 * library and its faces, indexed as uint16_t; `finish` must run after the last `add`, because it
 * rebuilds the per-face fallback lists that `fallbacks` reads.
 */
#include "tessaro/font_system.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "platform/fatal.hpp"
#include "tessaro/font_roles.hpp"

namespace tessaro {

Face::Face(FT_LibraryRec_* library, FontSource source, std::string family, uint16_t weight)
    : source_(std::move(source)), family_(std::move(family)), weight_(weight) {
  // A missing or empty source leaves the face without a FreeType face and returns before any
  // HarfBuzz font is made.
  if (!source_ || source_->empty()) return;
  const auto* bytes = source_->data();
  auto length = static_cast<FT_Long>(source_->size());
  // On a FreeType failure, such as damaged or unknown data, the handle is reset to null and
  // HarfBuzz is skipped.
  if (FT_New_Memory_Face(library, bytes, length, 0, &ft_face_) != 0) {
    ft_face_ = nullptr;
    return;
  }
  // The blob borrows the bytes, which the face keeps alive.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(source_->size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  hb_font_ = hb_font_create(face);
  hb_face_destroy(face);
  hb_ot_font_set_funcs(hb_font_);

  // The HarfBuzz scale equals units per em, so extents come back in font units; a face that
  // reports no units per em is treated as having 1000.
  units_per_em_ = ft_face_->units_per_EM > 0 ? ft_face_->units_per_EM : 1000.0f;
  hb_font_set_scale(hb_font_, static_cast<int>(units_per_em_), static_cast<int>(units_per_em_));
  hb_font_extents_t extents{};
  hb_font_get_h_extents(hb_font_, &extents);
  ascender_units_ = static_cast<float>(extents.ascender);
  // Stored negated, so the usual negative HarfBuzz descender becomes a positive depth below the
  // baseline.
  descender_units_ = -static_cast<float>(extents.descender);
}

Face::~Face() {
  if (hb_font_ != nullptr) hb_font_destroy(hb_font_);
  if (ft_face_ != nullptr) FT_Done_Face(ft_face_);
}

FaceMetrics Face::metrics(float size_px) const {
  // Font units scaled to pixels: an ascender of 800 units with 1000 units per em gives 22.4 at 28
  // pixels.
  return {ascender_units_ * size_px / units_per_em_, descender_units_ * size_px / units_per_em_};
}

FontSource read_installed_font(std::string_view path) {
  std::ifstream file{std::string(path), std::ios::binary};
  if (!file) return nullptr;
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(file),
                                                      std::istreambuf_iterator<char>());
  // Reaching the end of the file is the normal stop; any other read failure gives null, as an
  // unopenable file does.
  if (!file.eof() && file.fail()) return nullptr;
  return bytes;
}

std::unique_ptr<FontSystem> FontSystem::create(std::array<FontSource, 3> program_faces, std::string locale) {
  std::vector<FaceEntry> faces;
  for (size_t i = 0; i < program_faces.size(); ++i) {
    // Program faces take family and weight from the role at the same index.
    faces.push_back({std::move(program_faces[i]), std::string(kFontRoles[i].family), kFontRoles[i].weight});
  }
  auto system = from_faces(std::move(faces), std::move(locale));
  for (std::string_view path : kInstalledFallbackFaces) {
    if (FontSource source = read_installed_font(path)) {
      // Installed faces serve only as fallbacks; their family is never asked for.
      system->add(std::move(source), std::string(path), 400);
    }
  }
  // `from_faces` already finished once; this second pass also gives the installed faces their
  // fallback lists.
  system->finish();
  return system;
}

std::unique_ptr<FontSystem> FontSystem::from_faces(std::vector<FaceEntry> faces, std::string locale) {
  std::unique_ptr<FontSystem> system(new FontSystem());
  if (FT_Init_FreeType(&system->library_) != 0) platform::fatal("FreeType could not be initialised");
  system->locale_ = std::move(locale);
  for (FaceEntry& entry : faces) system->add(std::move(entry.source), std::move(entry.family), entry.weight);
  system->finish();
  return system;
}

FontSystem::~FontSystem() {
  // The faces release their FreeType handles first, because the library that made them must
  // outlive them.
  faces_.clear();
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

void FontSystem::add(FontSource source, std::string family, uint16_t weight) {
  // Indices are uint16_t, so faces beyond 65535 are dropped without notice.
  if (faces_.size() >= std::numeric_limits<uint16_t>::max()) return;
  faces_.push_back(std::make_unique<Face>(library_, std::move(source), std::move(family), weight));
}

void FontSystem::finish() {
  fallbacks_.assign(faces_.size(), {});
  for (size_t primary = 0; primary < faces_.size(); ++primary) {
    for (size_t other = 0; other < faces_.size(); ++other) {
      // Each face falls back on every other usable face in index order, so program faces come
      // before installed ones.
      if (other != primary && faces_[other]->usable()) fallbacks_[primary].push_back(static_cast<uint16_t>(other));
    }
  }
}

namespace {

// Lower is better: the CSS font-matching order for a wanted weight.
int weight_rank(uint16_t wanted, uint16_t have) {
  // Wanting 400 from 500, 300 and 700 gives ranks 100, 1100 and 2300; wanting 700 from 900 and 400
  // gives 200 and 1300.
  int w = wanted;
  int h = have;
  if (h == w) return 0;
  bool between_400_and_500 = w >= 400 && w <= 500;
  if (between_400_and_500) {
    if (h > w && h <= 500) return h - w;                 // up to 500 first
    if (h < w) return 1000 + (w - h);                    // then lighter, heaviest first
    return 2000 + (h - w);                               // then heavier
  }
  if (w < 400) return h < w ? w - h : 1000 + (h - w);    // lighter first, then heavier
  return h > w ? h - w : 1000 + (w - h);                 // heavier first, then lighter
}

}  // namespace

bool FontSystem::has_usable_face() const {
  return std::any_of(faces_.begin(), faces_.end(), [](const std::unique_ptr<Face>& face) { return face->usable(); });
}

uint16_t FontSystem::match(std::string_view family, uint16_t weight) const {
  int best_rank = std::numeric_limits<int>::max();
  uint16_t best = 0;
  bool found = false;
  for (size_t i = 0; i < faces_.size(); ++i) {
    const Face& face = *faces_[i];
    if (!face.usable() || face.family() != family) continue;
    int rank = weight_rank(weight, face.weight());
    // Strictly lower, so among equally ranked faces the first in index order wins.
    if (rank < best_rank) {
      best_rank = rank;
      best = static_cast<uint16_t>(i);
      found = true;
    }
  }
  if (found) return best;
  // When no usable face has the family, the first usable face of any family is used.
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (faces_[i]->usable()) return static_cast<uint16_t>(i);
  }
  // Any index would name a face that was never read, or none: the shaper would get no font at all.
  platform::fatal("the font database has no face that can be read (of " + std::to_string(faces_.size()) + " faces)");
}

const Face& FontSystem::face(uint16_t index) const { return *faces_[checked(index)]; }

const std::vector<uint16_t>& FontSystem::fallbacks(uint16_t primary) const { return fallbacks_[checked(primary)]; }

size_t FontSystem::checked(uint16_t index) const {
  if (index >= faces_.size()) {
    platform::fatal("face " + std::to_string(index) + " is not in the font database of " +
                    std::to_string(faces_.size()) + " faces");
  }
  return index;
}

}  // namespace tessaro
