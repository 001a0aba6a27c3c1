#include "ui/frame_lines.h"

namespace rirezar {
namespace {

bool is_break_opportunity(char16_t c) { return c < 33 || c == u'\u200B'; }

bool is_line_marker(const std::u16string& text, size_t i) {
  return text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n';
}

class Splitter {
 public:
  Splitter(const std::u16string& text, int32_t width, const TextWidth& measure)
      : text_(text), width_(width), measure_(measure) {}

  std::vector<std::u16string> run() {
    for (size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == u'\n') {
        end_line(i, i + 1);
      } else if (is_line_marker(text_, i)) {
        end_line(i, i + 2);
        ++i;
      } else if (is_break_opportunity(text_[i])) {
        wrap_before(i);
        last_break_ = i;
      }
    }
    end_line(text_.size(), text_.size());
    return std::move(lines_);
  }

 private:
  // The text from the line's start up to `end` is too wide: the line ends
  // at the break before it, when the line has one.
  void wrap_before(size_t end) {
    if (last_break_ == none || last_break_ <= start_) return;
    if (measure_(std::u16string_view(text_).substr(start_, end - start_)) <= width_) return;
    lines_.push_back(text_.substr(start_, last_break_ - start_));
    start_ = last_break_ + 1;
  }

  // A line feed, a marker or the end: the last word of a line wraps as any
  // other, so it is measured before the line ends.
  void end_line(size_t end, size_t next) {
    wrap_before(end);
    lines_.push_back(text_.substr(start_, end - start_));
    start_ = next;
    last_break_ = none;
  }

  static constexpr size_t none = static_cast<size_t>(-1);
  const std::u16string& text_;
  int32_t width_;
  const TextWidth& measure_;
  std::vector<std::u16string> lines_;
  size_t start_ = 0;
  size_t last_break_ = none;
};

}  // namespace

std::vector<std::u16string> split_frame_text(const std::u16string& text, bool wrap, int32_t width,
                                             const TextWidth& measure) {
  if (!wrap) return {text};
  return Splitter(text, width, measure).run();
}

}  // namespace rirezar
