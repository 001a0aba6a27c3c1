#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/font.h"

namespace rirezar {

// A font as a skin describes it. Two descriptions are one font when all six
// fields agree.
struct FontDescription {
  int32_t size = 12;  // points
  int32_t scale = 1;  // of the skin that defined it
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::u16string face = u"Tahoma";

  friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// Ordered by scale, then size, then the flags (false first), then face.
bool operator<(const FontDescription& a, const FontDescription& b);

// The description every skin font starts from.
FontDescription default_font_description(int32_t scale);

// A skin's font text: size, bold, italic and underline as decimal integers
// (white space before each, an optional sign, at least one digit), then the
// face name, which is the whole rest after white space, blanks included.
// Reading stops at the first integer that does not read: the fields before
// it are kept, the rest stay default and so does the face.
FontDescription parse_font_description(std::u16string_view text, int32_t scale);

// Character height in pixels, as the handheld computes it for its 96 dpi
// logical inch: -(size * scale * 96) / 72, truncated towards zero.
int32_t logical_font_height(const FontDescription& description);

// One system font made from a description; font() is null when it could not
// be made, and text then uses the context's current font.
class FontRep {
 public:
  explicit FontRep(const FontDescription& description);
  const platform::Font* font() const { return font_.get(); }

 private:
  std::unique_ptr<platform::Font> font_;
};

// The value skins and controls hold: a counted reference to one shared
// font, or to none. Every distinct description is made into a system font
// once, and dropped when its last handle goes.
class FontHandle {
 public:
  FontHandle() { ++live_handles(); }
  explicit FontHandle(const FontDescription& description);
  FontHandle(const FontHandle& other);
  FontHandle& operator=(const FontHandle& other);
  ~FontHandle();

  bool empty() const { return entry_ == nullptr; }
  // Null for no entry, or an entry whose font could not be made.
  const platform::Font* font() const;
  const FontDescription* description() const;

  // How many handles share this one's entry (0 for none); for tests.
  int32_t references() const;
  // How many distinct fonts the process holds now; for tests.
  static size_t cached_fonts();

  struct Entry;

 private:
  void release();
  static int32_t& live_handles();

  Entry* entry_ = nullptr;
};

}  // namespace rirezar
