#pragma once

#include <set>

#include "ui/grid_selection_strategy.h"

namespace rirezar {

// A set of selected rows, kept on the same items when rows come and go.
class GridSelectionStrategyMultiRowBase : public GridSelectionStrategyWithHighlight {
 public:
  bool is_selected(int32_t column, int32_t row) const override;
  void on_rows_inserted(int32_t at, int32_t count) override;
  void on_rows_removed(int32_t at, int32_t count) override;

  // Adds or removes an item's row; tells the grid only of a real change.
  void set_selected(int32_t row, bool selected);
  // Tells the grid when something was selected.
  void clear_selection();
  const std::set<int32_t>& selected_rows() const { return selected_; }

 protected:
  // The selection becomes exactly these rows; tells the grid when that is
  // a change.
  void select_exactly(std::set<int32_t> rows);
  // The row alone, or nothing when it is no item.
  void select_only(int32_t row);

 private:
  std::set<int32_t> selected_;
};

// The multi-row rules of this system: a press selects its row alone and a
// drag stretches the selection from there; a tap-and-hold on a selected row
// keeps the whole selection, so that its menu acts on all of it; Up and
// Down select the row just past the selection.
class GridSelectionStrategyMultiRowCE : public GridSelectionStrategyMultiRowBase {
 public:
  void on_press(int32_t column, int32_t row, Point offset, Point point) override;
  void on_drag(int32_t column, int32_t row, Point offset, Point point) override;
  void on_release(int32_t column, int32_t row, Point offset, Point point) override;
  void on_alternative_press(int32_t column, int32_t row) override;
  void on_alternative_release(int32_t column, int32_t row) override;
  // The smallest selected row; (-1, -1) when nothing is selected.
  GridCell get_current() const override;
  bool on_selection_keydown(KeyCode key) override;

 private:
  int32_t anchor_ = -1;
};

}  // namespace rirezar
