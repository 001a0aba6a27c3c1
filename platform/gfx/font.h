#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/load_result.h"

struct _TTF_Font;

namespace platform {

// A font as the handheld describes one.
struct FontDescription {
  // Negative: the character height in pixels, that is the em of the face:
  // the character cell less its internal leading. Positive: the height of
  // the whole cell. 0: the default, 16 pixels of character height.
  int32_t height = 0;
  int32_t weight = 400;  // 1 to 1000, 400 regular, 700 bold; 0 regular
  bool italic = false;
  bool underline = false;
  // Resolved with fontconfig ("Tahoma" comes out as a metric-compatible sans
  // face); a face that is not there falls back to the default sans face.
  // Only the first 31 characters count.
  std::u16string face;
};

struct FontMetrics {
  int32_t height = 0;            // the character cell, one line of text: ascent + descent
  int32_t ascent = 0;            // from the top of the cell to the baseline
  int32_t descent = 0;           // from the baseline to the bottom of the cell
  int32_t internal_leading = 0;  // height less the character height
  int32_t character_height = 0;  // the em of the face in pixels
};

// One font made for a description, ready to measure and draw text.
class Font {
 public:
  Font(_TTF_Font* font, int32_t character_height, std::string file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontMetrics& metrics() const { return metrics_; }
  // The face file fontconfig chose.
  const std::string& file() const { return file_; }
  _TTF_Font* ttf() const { return font_; }

 private:
  _TTF_Font* font_;
  FontMetrics metrics_;
  std::string file_;
};

// Fails, saying why, for a weight outside 0 to 1000, a height beyond 2048
// pixels either way, or when no face can be found or opened at all.
LoadResult<std::unique_ptr<Font>> create_font(const FontDescription& description);

// What a device context draws with when no font is selected: the skins'
// default, "Tahoma" with a character height of 16 pixels. Made on first
// use; nullptr when no font can be made.
const Font* default_font();

}  // namespace platform
