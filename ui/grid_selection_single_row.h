#pragma once

#include "ui/grid_selection_strategy.h"

namespace rirezar {

// One selected row at most. A press, a drag or a tap-and-hold on an item
// selects it; Up and Down step (and are left to the form at either end, so
// that it moves the focus on), Home and End jump to the ends.
class GridSelectionStrategySingleRow : public GridSelectionStrategyWithHighlight {
 public:
  bool is_selected(int32_t column, int32_t row) const override;
  void on_press(int32_t column, int32_t row, Point offset, Point point) override;
  void on_drag(int32_t column, int32_t row, Point offset, Point point) override;
  void on_release(int32_t column, int32_t row, Point offset, Point point) override;
  void on_alternative_press(int32_t column, int32_t row) override;
  void on_alternative_release(int32_t column, int32_t row) override;
  void on_rows_inserted(int32_t at, int32_t count) override;
  void on_rows_removed(int32_t at, int32_t count) override;
  GridCell get_current() const override { return GridCell{-1, selected_}; }
  bool on_selection_keydown(KeyCode key) override;

  // Selects the row (-1 for none): tells the grid when it changed and
  // scrolls a selected row into view.
  void select_row(int32_t row);
  int32_t get_selected_row() const { return selected_; }

 private:
  void select_if_item(int32_t row);

  int32_t selected_ = -1;
};

}  // namespace rirezar
