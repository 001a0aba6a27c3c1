/*
 * Draws lists whose cells are computed rather than stored. A grid here answers its base class's
 * questions about rows, columns and heights from values fixed when it is made, and asks a plain
 * function for a cell's text each time the cell is painted. The form supplies one such function
 * per grid and picks the selection behaviour through the template argument. What the user does
 * comes back through the form's overrides, which turn it into lines for note().
 */
#pragma once

// The demonstration screen of grids and scroll bars, built from
// tests/ui/demo/controls.skinsrc: a list of 200 notes under a header with
// the multi-row selection, a table of 40 rows whose columns are wider than
// its room, so that it shows both bars, and a lone horizontal scroll bar.
// What the form hears is noted as in demo_form.h.

#include <string>

#include "tests/ui/demo/demo_form.h"
#include "ui/control_grid.h"
#include "ui/grid_selection_multi_row.h"
#include "ui/grid_selection_single_row.h"
#include "ui/text_output.h"

namespace demo {

// Cells drawn in the grid's item looks, each with a text the owner gives.
template <typename Strategy>
class DemoGrid : public rirezar::ControlGrid, public Strategy {
 public:
  using Text = std::u16string (*)(int32_t column, int32_t row);

  // The text function is kept as a bare pointer, so it can hold no state of its own and must work
  // from column and row alone.
  DemoGrid(rirezar::Container& container, const std::u16string& id, std::vector<int32_t> widths, int32_t rows,
           int32_t header, Text text)
      : ControlGrid(container, id, rirezar::PropertySource::own_section),
        widths_(std::move(widths)),
        rows_(rows),
        header_(header),
        text_(text) {
    // Has to wait for this body: while the base constructor runs, virtual calls do not reach the
    // overrides below, and the widths and row count they return are not set yet.
    refresh();
  }

  int32_t get_item_count() const override { return rows_; }
  int32_t get_column_count() const override { return static_cast<int32_t>(widths_.size()); }
  // The column is not checked, so it must lie from 0 to get_column_count() - 1. Widths are handed
  // on as given, the -1 of the last notes column included.
  int32_t get_column_width(int32_t column) const override { return widths_[static_cast<size_t>(column)]; }
  int32_t get_header_height() const override { return header_; }
  void paint_cell(int32_t column, int32_t row, rirezar::Canvas canvas, rirezar::Point position, rirezar::Size size,
                  bool selected, bool highlighted) override {
    paint_text(get_item_look(selected, highlighted), canvas, text_(column, row), position, size);
  }
  void paint_header_cell(int32_t column, rirezar::Canvas canvas, rirezar::Point position,
                         rirezar::Size size) override {
    // Row -1 stands for the header, so one text function serves both the header and the rows.
    paint_text(item_look(ItemLook::header), canvas, text_(column, -1), position, size);
  }

 private:
  static void paint_text(const rirezar::StateLook& look, rirezar::Canvas canvas, const std::u16string& text,
                         rirezar::Point position, rirezar::Size size) {
    rirezar::draw_picture(look.picture, canvas,
                          rirezar::Rect{position.x, position.y, position.x + size.width, position.y + size.height});
    // The text keeps 6 pixels free on either side: a column 140 wide leaves it 128. The picture
    // above covers the whole cell.
    rirezar::draw_text_ellipsis(look.font, canvas, look.colour, text, rirezar::Point{position.x + 6, position.y},
                                rirezar::Size{size.width - 12, size.height}, 0, 1);
  }

  std::vector<int32_t> widths_;
  int32_t rows_;
  int32_t header_;
  Text text_;
};

// The header's -1 is tested before the remainder, since -1 % 3 is -1 and would draw the dot. Rows
// 0, 3, 6 and so on get the telephone. Names count from 1, so row 0 is "Note 1.wav".
inline std::u16string note_text(int32_t column, int32_t row) {
  if (column == 0) return row < 0 ? u"" : row % 3 == 0 ? u"\u260E" : u"\u25CF";
  if (column == 1) return u"";
  return row < 0 ? u"Name" : u"Note " + platform::from_utf8(std::to_string(row + 1)) + u".wav";
}

inline std::u16string table_text(int32_t column, int32_t row) {
  return platform::from_utf8("r" + std::to_string(row) + " c" + std::to_string(column));
}

class GridForm : public rirezar::Form {
 public:
  explicit GridForm(rirezar::Properties& skin)
      : Form(nullptr, &skin, u"FormGrid", nullptr),
        notes(*this, u"notes", {36, 4, -1}, 200, 28, &note_text),
        table(*this, u"table", {140, 140, 140}, 40, 0, &table_text),
        bar(*this, u"bar", rirezar::PropertySource::own_section) {
    notes.set_gestures(true);
    // Rows count from 0, so this selects "Note 2.wav".
    notes.set_selected(1, true);
    bar.set_range(0, 100);
    bar.set_page(20);
    bar.set_position(30);
  }

  static std::string id_of(const rirezar::Control* sender) { return sender ? platform::to_utf8(sender->id()) : "?"; }
  void on_selection_changed(rirezar::Control* sender) override { note("selection " + id_of(sender)); }
  // The row is noted as the grid counts it: a tap on "Note 5.wav" gives "item notes 4".
  void on_item_click_broadcast(rirezar::Control* sender, const rirezar::CellEvent& event) override {
    note("item " + id_of(sender) + " " + std::to_string(event.row));
  }
  void on_item_alternative_click_broadcast(rirezar::Control* sender, const rirezar::CellEvent& event) override {
    note("hold " + id_of(sender) + " " + std::to_string(event.row));
  }
  void on_changed(rirezar::Control* sender) override {
    // Changes told by the two grids pass without a note.
    if (sender == &bar) note("changed bar " + std::to_string(bar.get_position()));
  }

  DemoGrid<rirezar::GridSelectionStrategyMultiRowCE> notes;
  DemoGrid<rirezar::GridSelectionStrategySingleRow> table;
  rirezar::ControlScrollBar bar;
};

}  // namespace demo
