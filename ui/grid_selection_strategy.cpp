/*
 * Stores the highlighted cell and notifies when either coordinate differs, so moving to another
 * column of the same row notifies too.
 */
#include "ui/grid_selection_strategy.h"

namespace rirezar {

void GridSelectionStrategyWithHighlight::set_highlight(int32_t column, int32_t row) {
  if (column == highlight_column_ && row == highlight_row_) return;
  highlight_column_ = column;
  highlight_row_ = row;
  notify_highlight_changed();
}

bool GridSelectionStrategyWithHighlight::is_highlighted(int32_t, int32_t row) const {
  return row >= 0 && row == highlight_row_;
}

}  // namespace rirezar
