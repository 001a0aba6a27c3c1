#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "recorder/core/document.h"
#include "recorder/notes/note_operations.h"
#include "ui/control_edit.h"
#include "ui/control_grid.h"
#include "ui/grid_selection_multi_row.h"
#include "ui/menu_item.h"

// The notes list of the main screen: one row per note of the document's
// notes list (its place icon, a gap, its name), narrowed while the user
// types, with a menu of note commands on a tap, a tap-and-hold, Enter or
// the application key, and a name edited in place. The commands of its menu
// are not carried out here: they go as command texts to the form's
// on_menu_item_click_broadcast (the empty text when the menu was
// dismissed), where the main screen runs them.
//
// As a view of the document it shows every note anew, unfiltered, on each
// change and selects the current note (`SelectedPath`). Selecting a row
// raises on_selection_changed, also while the list is being built.
class ControlFiles : public rirezar::ControlGrid,
                     public rirezar::GridSelectionStrategyMultiRowCE,
                     public Document::View,
                     public os::NotesListView {
 public:
  static constexpr int32_t column_icon = 0;
  static constexpr int32_t column_indent = 1;
  static constexpr int32_t column_name = 2;

  // Made in its container under the id "lstFiles" from the container's form
  // section; the document must exist.
  ControlFiles(rirezar::Container& container, Document& document);
  ~ControlFiles() override;

  // Where a finished rename goes (the main screen's note operations, which
  // are made over this list); null: nowhere.
  void set_note_operations(os::NoteOperations* operations) { operations_ = operations; }

  // Starts editing the name of the one selected note in place, without its
  // extension and all of it selected; nothing with another selection.
  void start_rename();
  // Every row selected.
  void select_all();
  bool all_selected() const;
  size_t selected_count() const { return GridSelectionStrategyMultiRowBase::selected_rows().size(); }
  // The paths of the selected notes, top to bottom.
  std::vector<std::u16string> selected_paths() const;
  // The lower-cased text typed so far; empty when the list is unfiltered.
  const std::u16string& filter() const { return filter_; }
  // The in-place editor of names.
  rirezar::ControlEdit& editor() const { return *editor_; }

  // The menu of note commands for the selection at a point of the form
  // (without one: beside the selection); its choice goes to the form.
  void process_item_click(std::optional<rirezar::Point> point = std::nullopt);
  // The item menu for the selection as it is now.
  rirezar::MenuItem build_item_menu() const;

  // The notes list as the note operations use it.
  size_t row_count() const override { return rows_.size(); }
  const os::NoteEntry& row_note(size_t row) const override;
  std::vector<size_t> selected_rows() const override;
  void reload() override;
  void select_note(const std::u16string& path) override;
  void set_selection(const std::vector<size_t>& rows) override;
  void show_row(size_t row) override;

  // The document changed.
  void update(const Hint& hint) override;

  // The grid's side.
  int32_t get_item_count() const override { return static_cast<int32_t>(rows_.size()); }
  int32_t get_column_count() const override { return 3; }
  int32_t get_column_width(int32_t column) const override;
  void paint_cell(int32_t column, int32_t row, rirezar::Canvas canvas, rirezar::Point position, rirezar::Size size,
                  bool selected, bool highlighted) override;
  bool on_text(const std::u16string& text) override;
  bool on_keydown(rirezar::KeyCode key) override;
  void on_item_click_broadcast(rirezar::Control* sender, const rirezar::CellEvent& event) override;
  void on_item_alternative_click_broadcast(rirezar::Control* sender, const rirezar::CellEvent& event) override;
  void on_item_edited(rirezar::Control* sender, const rirezar::EditResult& result) override;
  void reload_properties() override;

 private:
  void read_list_properties();
  // The rows for the filter, in the notes list's order; with `within`, only
  // among those rows (a longer filter keeps a subset of a shorter one's).
  std::vector<size_t> filtered_rows(const std::u16string& filter, const std::vector<size_t>* within) const;
  // Rows built anew for the filter, laid out and repainted.
  void show_rows(std::vector<size_t> rows);
  // The rows whose notes have these paths become the selection.
  void reselect(const std::set<std::u16string>& paths);
  // Left and Right: ten rows up, or down past the selection.
  void jump(bool down);
  // Scrolls the row and the one after it into view.
  void show_with_next(int32_t row);
  // Where the selection lies on the form, within the grid.
  rirezar::Rect selection_block() const;
  const rirezar::SkinPicture* icon_of(int32_t kind) const;
  void paint_name(const os::NoteEntry& note, const rirezar::StateLook& look, rirezar::Canvas canvas,
                  rirezar::Point position, rirezar::Size size);

  Document& document_;
  os::NoteOperations* operations_ = nullptr;
  std::vector<size_t> rows_;
  std::u16string filter_;
  int32_t icon_width_ = 1;
  int32_t indent_width_ = 0;
  rirezar::SkinPicture icons_[4];
  rirezar::SkinPicture highlighted_back_;
  rirezar::Colour highlighted_colour_ = 0;
  std::unique_ptr<rirezar::ControlEdit> editor_;
};
