/*
 * Turns a font description into an opened, sized and styled SDL_ttf font. create_font checks the
 * numbers, starts the engine, asks font_face for a file, opens it, settles the size and then the
 * style, and only then builds the Font, which reads its metrics once in the constructor and closes
 * the handle in its destructor. default_font goes the same way and keeps its result.
 */
#include "platform/gfx/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/gfx/font_face.h"
#include "platform/text/utf.h"

namespace platform {
namespace {

constexpr int32_t max_height = 2048;
constexpr int32_t default_character_height = 16;
constexpr size_t max_face_length = 31;

// FreeType through SDL_ttf; no video subsystem is needed for it.
bool engine_ready() {
  // Decided once: a failed start is remembered and not tried again.
  static const bool ready = TTF_WasInit() > 0 || TTF_Init() == 0;
  return ready;
}

// A positive height names the whole cell: the largest em whose cell fits.
int32_t fit_cell(TTF_Font* font, int32_t cell) {
  auto cell_at = [font](int32_t em) {
    TTF_SetFontSize(font, em);
    return TTF_FontHeight(font);
  };
  const int32_t first = cell_at(cell);
  // First guess by proportion: if a 20-pixel cell is asked for and em 20 gives a cell of 24, the
  // guess is 20 * 20 / 24 = 16. The loops then step by one to the exact fit, since cell heights
  // need not scale evenly.
  int32_t em = first > 0 ? std::max(1, static_cast<int32_t>(static_cast<int64_t>(cell) * cell / first)) : cell;
  while (em > 1 && cell_at(em) > cell) --em;
  while (em < max_height && cell_at(em + 1) <= cell) ++em;
  // The last probe may have left the font one size too large.
  TTF_SetFontSize(font, em);
  return em;
}

TTF_Font* open(const font_face::Face& face, int32_t size) {
  return TTF_OpenFontIndex(face.file.c_str(), size, face.index);
}

}  // namespace

Font::Font(TTF_Font* font, int32_t character_height, std::string file) : font_(font), file_(std::move(file)) {
  metrics_.height = TTF_FontHeight(font);
  metrics_.ascent = TTF_FontAscent(font);
  // SDL_ttf rounds ascent and descent each on their own; the cell is what
  // text is laid out in, so the descent is what the cell leaves below.
  metrics_.descent = metrics_.height - metrics_.ascent;
  metrics_.character_height = character_height;
  metrics_.internal_leading = metrics_.height - character_height;
}

Font::~Font() { TTF_CloseFont(font_); }

LoadResult<std::unique_ptr<Font>> create_font(const FontDescription& d) {
  using Result = LoadResult<std::unique_ptr<Font>>;
  auto decimal = [](int64_t value) { return from_utf8(std::to_string(value)); };
  if (d.weight < 0 || d.weight > 1000)
    return Result::failure(u"font weight " + decimal(d.weight) + u" is outside 0 to 1000");
  if (d.height < -max_height || d.height > max_height)
    return Result::failure(u"font height " + decimal(d.height) + u" is beyond " + decimal(max_height) + u" pixels");
  if (!engine_ready()) return Result::failure(u"the font engine did not start: " + from_utf8(TTF_GetError()));
  const int weight = d.weight == 0 ? 400 : d.weight;
  const std::string family = to_utf8(std::u16string_view(d.face).substr(0, max_face_length));
  // For a positive height this is only the opening size, which fit_cell changes later. The range
  // check above keeps the negation from overflowing.
  const int32_t requested = d.height < 0 ? -d.height : d.height > 0 ? d.height : default_character_height;

  std::optional<font_face::Face> face = font_face::resolve(family, weight, d.italic);
  TTF_Font* font = face ? open(*face, requested) : nullptr;
  if (!font) {
    // The chosen file would not open: the default sans face, once.
    face = font_face::resolve_default(weight, d.italic);
    font = face ? open(*face, requested) : nullptr;
  }
  if (!font)
    return Result::failure(from_utf8("no font face for \"" + family + "\" could be opened" +
                                     (face ? " (" + face->file + ": " + TTF_GetError() + ")"
                                           : std::string(" (fontconfig knows none)"))));
  const int32_t character_height = d.height > 0 ? fit_cell(font, d.height) : requested;
  int style = TTF_STYLE_NORMAL;
  // Bold and italic are synthesised only when the face found lacks them, or a bold face would be
  // thickened twice. 600 matches the demibold threshold behind face->bold.
  if (weight >= 600 && !face->bold) style |= TTF_STYLE_BOLD;
  if (d.italic && !face->italic) style |= TTF_STYLE_ITALIC;
  if (d.underline) style |= TTF_STYLE_UNDERLINE;
  TTF_SetFontStyle(font, style);
  return Result(std::make_unique<Font>(font, character_height, face->file));
}

const Font* default_font() {
  static const std::unique_ptr<Font> font =
      create_font(FontDescription{-default_character_height, 400, false, false, u"Tahoma"}).value();
  return font.get();
}

}  // namespace platform
