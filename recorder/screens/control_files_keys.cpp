// Typing narrows the notes list to the names that contain what was typed;
// the keys move through it, open the item menu and take typing back.

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "recorder/screens/control_files.h"

namespace key = rirezar::key;

namespace {

// Keys that arrive as characters too (Backspace, Enter, Tab, Escape) must
// not reach the filter: no name contains them.
std::u16string printable(const std::u16string& text) {
  std::u16string kept;
  for (const char16_t c : text)
    if (c >= 0x20 && c != 0x7F) kept.push_back(c);
  return kept;
}

}  // namespace

bool ControlFiles::on_text(const std::u16string& text) {
  os::get_log() << u"ControlFiles::on_text " << text << u"\n";
  // The editor of a rename under way takes its own typing.
  if (ControlGrid::on_text(text)) return true;
  const std::u16string typed = os::lower_case(printable(text));
  if (typed.empty()) return true;

  const std::vector<std::u16string> paths = selected_paths();
  const std::u16string longer = filter_ + typed;
  std::vector<size_t> rows = filtered_rows(longer, &rows_);
  // A character that would leave no note is ignored.
  if (rows.empty()) return true;
  filter_ = longer;
  show_rows(std::move(rows));
  reselect(std::set<std::u16string>(paths.begin(), paths.end()));
  return true;
}

bool ControlFiles::on_keydown(rirezar::KeyCode code) {
  auto& log = os::get_log();
  log << u"ControlFiles::on_keydown ";
  if (const char* name = liba::key_code_name(code)) log << name;
  log << u"\n";
  // Enter accepts, Escape cancels, the rest is the editor's.
  if (inplace_control()) return ControlGrid::on_keydown(code);

  const bool none_selected = selected_count() == 0;
  switch (code) {
    case key::left:
    case key::right: jump(code == key::right); return true;
    case key::up:
    case key::down:
      if (!none_selected || rows_.empty()) break;
      {
        const int32_t row = code == key::up ? get_item_count() - 1 : 0;
        select_only(row);
        show_with_next(row);
        invalidate();
      }
      return true;
    case key::enter: process_item_click(); return true;
    case key::backspace:
      // With nothing typed the key is the main screen's.
      if (filter_.empty()) return false;
      {
        const std::vector<std::u16string> paths = selected_paths();
        // A character outside the basic plane goes whole.
        const bool pair = filter_.size() >= 2 && (filter_.back() & 0xFC00) == 0xDC00 &&
                          (filter_[filter_.size() - 2] & 0xFC00) == 0xD800;
        filter_.resize(filter_.size() - (pair ? 2 : 1));
        show_rows(filtered_rows(filter_, nullptr));
        reselect(std::set<std::u16string>(paths.begin(), paths.end()));
      }
      return true;
    default: break;
  }
  return ControlGrid::on_keydown(code);
}

void ControlFiles::jump(bool down) {
  const int32_t count = get_item_count();
  if (count == 0) return;
  const std::set<int32_t>& selection = GridSelectionStrategyMultiRowBase::selected_rows();
  int32_t target;
  if (selection.empty()) {
    target = down ? 0 : count - 1;
  } else {
    const int64_t first = *selection.begin();
    const int64_t wanted = down ? first + static_cast<int64_t>(selection.size()) + 10 : first - 10;
    target = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, count - 1));
  }
  // A selection of several notes is kept; only the view moves.
  if (selection.size() <= 1) select_only(target);
  show_with_next(target);
  invalidate();
}
