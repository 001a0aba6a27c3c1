/*
 * Asks fontconfig for the face file nearest to a family, weight and slant. Both public functions
 * go through match, which builds a pattern, lets fontconfig complete it, takes the best match and
 * copies out what the caller needs. One mutex covers the whole exchange, so calls from several
 * threads run one at a time.
 */
#include "platform/gfx/font_face.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

namespace platform::font_face {
namespace {

std::mutex& lock() {
  static std::mutex m;
  return m;
}

// fontconfig keeps its configuration for the life of the process; giving it
// back at exit frees the little it would otherwise leave behind.
void release_at_exit() {
  static const bool registered = std::atexit(FcFini) == 0;
  (void)registered;
}

std::optional<Face> match(const std::string* family, int weight, bool italic) {
  std::lock_guard<std::mutex> guard(lock());
  release_at_exit();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  if (family && !family->empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str()));
  // Added after the requested family, so it ranks as the fallback; with no family given it is the
  // only request.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions have to come before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return std::nullopt;
  std::optional<Face> face;
  FcChar8* file = nullptr;
  if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
    face.emplace();
    // The string belongs to found, so it is copied before that pattern is destroyed.
    face->file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &face->index);
    // These values stand when the match carries no weight or slant.
    int found_weight = FC_WEIGHT_REGULAR, found_slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found, FC_WEIGHT, 0, &found_weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &found_slant);
    face->bold = found_weight >= FC_WEIGHT_DEMIBOLD;
    face->italic = found_slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(found);
  return face;
}

}  // namespace

std::optional<Face> resolve(const std::string& family, int weight, bool italic) {
  return match(&family, weight, italic);
}

std::optional<Face> resolve_default(int weight, bool italic) { return match(nullptr, weight, italic); }

}  // namespace platform::font_face
