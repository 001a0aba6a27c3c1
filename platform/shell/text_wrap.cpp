/*
 * Wraps text greedily, filling each line as far as it goes. wrap_text cuts at line breaks,
 * wrap_paragraph adds word after word, and break_word cuts up a word too wide for a line; they
 * append to one vector, so the order of the calls is the order of the lines. Each paragraph yields
 * at least one line, which keeps blank lines.
 */
#include "platform/shell/text_wrap.h"

#include "platform/gfx/text.h"

namespace platform {
namespace {

bool fits(const Font* font, std::u16string_view text, int32_t width) { return measure_text(font, text).width <= width; }

// Splits a word that is wider than a line by itself.
void break_word(const Font* font, std::u16string_view word, int32_t width, std::vector<std::u16string>& lines) {
  std::u16string line;
  for (char16_t c : word) {
    // An empty line takes its first character even when that alone is too wide, so no empty lines
    // come out of a very small width.
    if (!line.empty() && !fits(font, line + c, width)) {
      lines.push_back(line);
      line.clear();
    }
    line += c;
  }
  lines.push_back(line);
}

void wrap_paragraph(const Font* font, std::u16string_view paragraph, int32_t width,
                    std::vector<std::u16string>& lines) {
  std::u16string line;
  size_t i = 0;
  // The "<=" gives an empty paragraph, or the empty word behind a closing blank, its own pass.
  while (i <= paragraph.size()) {
    const size_t end = std::min(paragraph.find(u' ', i), paragraph.size());
    const std::u16string_view word = paragraph.substr(i, end - i);
    const std::u16string joined = line.empty() ? std::u16string(word) : line + u' ' + std::u16string(word);
    if (fits(font, joined, width)) {
      line = joined;
    } else {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      if (fits(font, word, width)) {
        line = word;
      } else {
        break_word(font, word, width, lines);
        // The last piece becomes the open line again so that later words can join it: with room
        // for four equally wide characters, "abcdef g" gives "abcd" and "ef g".
        line = lines.back();
        lines.pop_back();
      }
    }
    i = end + 1;
  }
  lines.push_back(line);
}

}  // namespace

std::vector<std::u16string> wrap_text(const Font* font, std::u16string_view text, int32_t width) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find_first_of(u"\r\n", start);
    wrap_paragraph(font, text.substr(start, end == std::u16string_view::npos ? text.npos : end - start), width, lines);
    if (end == std::u16string_view::npos) break;
    // "\r\n" is one break.
    if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace platform
