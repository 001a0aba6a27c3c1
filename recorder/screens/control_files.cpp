// The notes list: its rows and filter, its selection as the main screen and
// the note operations see it, and the document's changes. Typing and keys
// are in control_files_keys.cpp, the item menu and taps in
// control_files_menu.cpp, the painting in control_files_paint.cpp.

#include "recorder/screens/control_files.h"

#include <algorithm>

#include "recorder/screens/control_files_match.h"
#include "ui/container.h"

namespace {

constexpr char16_t kListId[] = u"lstFiles";
constexpr char16_t kEditorKind[] = u"EditInList";

// A list never shows a row it does not have; this stands in for a note that
// went from the document's list while a stale row still named it.
const os::NoteEntry& no_note() {
  static const os::NoteEntry entry;
  return entry;
}

}  // namespace

ControlFiles::ControlFiles(rirezar::Container& container, Document& document)
    : ControlGrid(container, kListId, rirezar::PropertySource::own_section), document_(document) {
  read_list_properties();
  editor_ = std::make_unique<rirezar::ControlEdit>(*get_panel_container(), kEditorKind,
                                                   rirezar::PropertySource::kind_template);
  editor_->set_visible(false);
  // Tap-and-hold opens the item menu.
  set_gestures(true);
  rows_ = filtered_rows(filter_, nullptr);
  refresh();
  select_note(document_.SelectedPath);
}

ControlFiles::~ControlFiles() {
  // A rename under way is dropped, not carried out, when the screen goes;
  // the editor must stop being the grid's in-place control before it does.
  operations_ = nullptr;
  end_inplace_edit(false);
}

void ControlFiles::read_list_properties() {
  icon_width_ = get_int_scaled(u"IconWidth", 1);
  indent_width_ = get_int_scaled(u"IndentWidth", 0);
  static constexpr const char16_t* icon_names[] = {u"IconMainMemory", u"IconStorageCard", u"IconIncoming",
                                                   u"IconOutgoing"};
  for (size_t i = 0; i < std::size(icons_); ++i) icons_[i] = get_picture(icon_names[i], rirezar::SkinPicture());
  highlighted_back_ = get_picture(u"HighlightedBack", rirezar::SkinPicture());
  highlighted_colour_ = get_colour(u"HighlightedColor", 0);
}

void ControlFiles::reload_properties() {
  ControlGrid::reload_properties();
  read_list_properties();
  refresh();
}

int32_t ControlFiles::get_column_width(int32_t column) const {
  switch (column) {
    case column_icon: return icon_width_;
    case column_indent: return indent_width_;
    default: return -1;
  }
}

std::vector<size_t> ControlFiles::filtered_rows(const std::u16string& filter,
                                                const std::vector<size_t>* within) const {
  const std::vector<os::NoteEntry>& notes = document_.notes;
  std::vector<size_t> rows;
  auto consider = [&](size_t index) {
    if (filter.empty() || find_filter_match(notes[index].name, filter)) rows.push_back(index);
  };
  if (within) {
    for (const size_t index : *within)
      if (index < notes.size()) consider(index);
  } else {
    rows.reserve(notes.size());
    for (size_t index = 0; index < notes.size(); ++index) consider(index);
  }
  return rows;
}

void ControlFiles::show_rows(std::vector<size_t> rows) {
  // The selection still names the old rows: every caller selects anew.
  rows_ = std::move(rows);
  refresh();
  invalidate();
}

const os::NoteEntry& ControlFiles::row_note(size_t row) const {
  if (row >= rows_.size() || rows_[row] >= document_.notes.size()) return no_note();
  return document_.notes[rows_[row]];
}

std::vector<size_t> ControlFiles::selected_rows() const {
  const std::set<int32_t>& rows = GridSelectionStrategyMultiRowBase::selected_rows();
  return std::vector<size_t>(rows.begin(), rows.end());
}

std::vector<std::u16string> ControlFiles::selected_paths() const {
  std::vector<std::u16string> paths;
  for (const size_t row : selected_rows()) paths.push_back(row_note(row).path);
  return paths;
}

void ControlFiles::reselect(const std::set<std::u16string>& paths) {
  std::set<int32_t> rows;
  for (size_t row = 0; row < rows_.size(); ++row)
    if (paths.count(row_note(row).path)) rows.insert(static_cast<int32_t>(row));
  select_exactly(std::move(rows));
}

void ControlFiles::reload() {
  // The same notes stay selected where they are still listed.
  const std::vector<std::u16string> paths = selected_paths();
  filter_.clear();
  show_rows(filtered_rows(filter_, nullptr));
  reselect(std::set<std::u16string>(paths.begin(), paths.end()));
}

void ControlFiles::update(const Hint&) {
  // A rename under way names a row that may be gone.
  end_inplace_edit(false);
  filter_.clear();
  show_rows(filtered_rows(filter_, nullptr));
  select_note(document_.SelectedPath);
}

void ControlFiles::select_note(const std::u16string& path) {
  if (rows_.empty()) {
    clear_selection();
    invalidate();
    return;
  }
  // Row 0 is taken when nothing else matches, so the search stops above it.
  int32_t found = 0;
  for (size_t row = rows_.size() - 1; row >= 1; --row) {
    if (row_note(row).path == path) {
      found = static_cast<int32_t>(row);
      break;
    }
  }
  select_only(found);
  show_with_next(found);
  invalidate();
}

void ControlFiles::set_selection(const std::vector<size_t>& rows) {
  std::set<int32_t> selection;
  for (const size_t row : rows)
    if (row < rows_.size()) selection.insert(static_cast<int32_t>(row));
  select_exactly(std::move(selection));
}

void ControlFiles::show_row(size_t row) {
  if (row < rows_.size()) ensure_row_visible(static_cast<int32_t>(row));
  invalidate();
}

void ControlFiles::show_with_next(int32_t row) {
  if (!is_item(row)) return;
  if (is_item(row + 1)) ensure_row_visible(row + 1);
  ensure_row_visible(row);
}

void ControlFiles::select_all() {
  std::set<int32_t> rows;
  for (int32_t row = 0; row < get_item_count(); ++row) rows.insert(rows.end(), row);
  select_exactly(std::move(rows));
}

bool ControlFiles::all_selected() const {
  return !rows_.empty() && selected_count() == rows_.size();
}

void ControlFiles::start_rename() {
  if (selected_count() != 1) return;
  const int32_t row = *GridSelectionStrategyMultiRowBase::selected_rows().begin();
  const std::u16string& name = row_note(static_cast<size_t>(row)).name;
  const size_t dot = name.find_last_of(u'.');
  const std::u16string stem = dot == std::u16string::npos ? name : name.substr(0, dot);
  editor_->set_text(stem);
  start_inplace_edit(editor_.get(), column_name, row);
  editor_->set_selection(0, static_cast<int32_t>(stem.size()));
}

void ControlFiles::on_item_edited(rirezar::Control* sender, const rirezar::EditResult& result) {
  if (sender != this) {
    ControlGrid::on_item_edited(sender, result);
    return;
  }
  if (operations_ && result.row >= 0)
    operations_->rename(static_cast<size_t>(result.row), editor_->get_text(), result.accepted);
}
