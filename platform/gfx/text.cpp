/*
 * Measures and draws UTF-16 text with SDL_ttf, converting it to UTF-8 on the way. draw_text splits
 * the text into lines, and lay_out strips the prefixes from each and finds its width and
 * underline. Then it either reports the box needed or places each line, painting background,
 * glyphs and underline in that order. Everything painted is cut to one clip rectangle in bitmap
 * coordinates, which the pixel loops rely on.
 */
#include "platform/gfx/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/utf.h"

namespace platform {
namespace {

int32_t width_of(TTF_Font* font, const std::string& utf8) {
  int w = 0, h = 0;
  // Text the font cannot measure counts as 0 wide, the same as empty text.
  if (utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

// The pieces are views into the caller's text, which has to outlive them. There is at least one
// piece: empty text gives one empty line, and "a\n" gives "a" and an empty line.
std::vector<std::u16string_view> split_lines(std::u16string_view text, bool single) {
  std::vector<std::u16string_view> lines;
  if (single) return {text};
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' && text[i] != u'\r') continue;
    lines.push_back(text.substr(start, i - start));
    // A carriage return and line feed together make one break, not two.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// One line as it is drawn, with the pixel span of the character an "&"
// underlines.
struct Line {
  std::string utf8;
  int32_t width = 0;
  // Left and right edge in pixels from the start of the line, the right one outside.
  std::optional<std::pair<int32_t, int32_t>> underline;
};

// "&File" is shown as "File" with index 0 underlined, and "A&&B" as "A&B" with none. If several
// characters are marked, the last one wins. A lone "&" at the end is dropped.
Line lay_out(TTF_Font* font, std::u16string_view text, bool prefixes) {
  std::u16string shown;
  std::optional<size_t> underlined;
  for (size_t i = 0; i < text.size(); ++i) {
    if (prefixes && text[i] == u'&') {
      if (i + 1 == text.size()) break;
      if (text[i + 1] != u'&') {
        underlined = shown.size();
        continue;
      }
      ++i;
    }
    shown.push_back(text[i]);
  }
  Line line;
  line.utf8 = to_utf8(shown);
  line.width = width_of(font, line.utf8);
  if (underlined && *underlined < shown.size()) {
    const std::u16string_view view(shown);
    // The edges are the widths of the text before the character and of the text including it, so
    // they follow the font's own spacing.
    line.underline.emplace(width_of(font, to_utf8(view.substr(0, *underlined))),
                           width_of(font, to_utf8(view.substr(0, *underlined + 1))));
  }
  return line;
}

// Lays the line's glyphs, rendered as coverage, on the bitmap in the colour.
void blend_glyphs(Bitmap& out, const Rect& clip, Point at, TTF_Font* font, const std::string& utf8, Colour colour) {
  if (utf8.empty()) return;
  // Rendered in white because only the alpha is used, as coverage; the ink comes from the colour
  // argument.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return;
  SDL_Surface* glyphs = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? rendered
                            : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  if (glyphs) {
    // The area is in bitmap coordinates, so glyph rows and columns are found by subtracting the
    // drawing position.
    const Rect area = intersect_rects(clip, Rect{at.x, at.y, at.x + glyphs->w, at.y + glyphs->h});
    const Pixel ink = pixel_of(colour);
    for (int32_t y = area.top; y < area.bottom; ++y) {
      const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) +
                                                        static_cast<size_t>(y - at.y) * static_cast<size_t>(glyphs->pitch));
      Pixel* d = out.row(y);
      for (int32_t x = area.left; x < area.right; ++x) {
        const uint32_t coverage = s[x - at.x] >> 24;
        if (coverage) d[x] = blend(d[x], ink, coverage);
      }
    }
    // Without a conversion both names point to one surface, which must be freed only once.
    if (glyphs != rendered) SDL_FreeSurface(glyphs);
  }
  SDL_FreeSurface(rendered);
}

// Writes without bounds checks, so the area must already be clipped to the bitmap.
void fill(Bitmap& out, const Rect& area, Pixel p) {
  for (int32_t y = area.top; y < area.bottom; ++y) std::fill_n(out.row(y) + area.left, area.width(), p);
}

}  // namespace

// Takes the text as a single line in which "&" counts as an ordinary character, unlike draw_text
// without DT_NOPREFIX.
Size measure_text(const Font* font, std::u16string_view text) {
  if (!font) font = default_font();
  if (!font) return {};
  return Size{width_of(font->ttf(), to_utf8(text)), font->metrics().height};
}

int32_t draw_text(DeviceContext& dc, std::u16string_view text, Rect& rect, uint32_t flags) {
  const Font* font = dc.font();
  if (!font) return 0;
  const bool single = flags & DT_SINGLELINE;
  std::vector<Line> lines;
  for (std::u16string_view piece : split_lines(text, single))
    lines.push_back(lay_out(font->ttf(), piece, !(flags & DT_NOPREFIX)));
  const int32_t line_height = font->metrics().height;
  const int32_t block_height = line_height * static_cast<int32_t>(lines.size());

  if (flags & DT_CALCRECT) {
    int32_t widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    rect.right = rect.left + widest;
    rect.bottom = rect.top + block_height;
    return block_height;
  }

  Bitmap* out = dc.target();
  if (!out) return block_height;
  const Point origin = dc.origin();
  const Rect box = offset_rect(rect, origin);
  const Rect clip = flags & DT_NOCLIP ? dc.drawable() : intersect_rects(dc.drawable(), box);
  int32_t y = box.top;
  // DT_BOTTOM is tested later and so wins over DT_VCENTER, as DT_RIGHT does over DT_CENTER below.
  // A line taller than the box starts above it: 16 in a box of 10 gives an offset of -3.
  if (single && (flags & DT_VCENTER)) y = box.top + (box.height() - line_height) / 2;
  if (single && (flags & DT_BOTTOM)) y = box.bottom - line_height;
  for (const Line& line : lines) {
    int32_t x = box.left;
    if (flags & DT_CENTER) x = box.left + (box.width() - line.width) / 2;
    if (flags & DT_RIGHT) x = box.right - line.width;
    // The cell has to be filled before the glyphs, which blend with what lies beneath them.
    if (dc.background_mode() == BackgroundMode::opaque)
      fill(*out, intersect_rects(clip, Rect{x, y, x + line.width, y + line_height}), pixel_of(dc.background_colour()));
    blend_glyphs(*out, clip, Point{x, y}, font->ttf(), line.utf8, dc.text_colour());
    if (line.underline) {
      // One row below the ascent, but kept inside the line's cell: ascent 12 and height 13 give
      // row 12, not 13.
      const int32_t under = y + std::min(font->metrics().ascent + 1, line_height - 1);
      fill(*out, intersect_rects(clip, Rect{x + line.underline->first, under, x + line.underline->second, under + 1}),
           pixel_of(dc.text_colour()));
    }
    y += line_height;
  }
  return block_height;
}

}  // namespace platform
