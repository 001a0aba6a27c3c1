/*
 * Keeps one selected row index, which pointer events, keys and row shifts change only through
 * select_row, so that storing, notifying and scrolling stay in one order. Pointer rows beyond the
 * items are dropped first, and keys clamp their target to the items.
 */
#include "ui/grid_selection_single_row.h"

#include <algorithm>

namespace rirezar {

bool GridSelectionStrategySingleRow::is_selected(int32_t, int32_t row) const { return row >= 0 && row == selected_; }

void GridSelectionStrategySingleRow::on_press(int32_t, int32_t row, Point, Point) { select_if_item(row); }
void GridSelectionStrategySingleRow::on_drag(int32_t, int32_t row, Point, Point) { select_if_item(row); }
void GridSelectionStrategySingleRow::on_release(int32_t, int32_t, Point, Point) {}
void GridSelectionStrategySingleRow::on_alternative_press(int32_t, int32_t row) { select_if_item(row); }
void GridSelectionStrategySingleRow::on_alternative_release(int32_t, int32_t) {}

void GridSelectionStrategySingleRow::select_if_item(int32_t row) {
  if (is_item(row)) select_row(row);
}

void GridSelectionStrategySingleRow::select_row(int32_t row) {
  // A drag that stays within one row ends here, so it raises no repeated notifications.
  if (row == selected_) return;
  selected_ = row;
  notify_selection_changed();
  if (is_item(row)) ensure_row_visible(row);
}

void GridSelectionStrategySingleRow::on_rows_inserted(int32_t at, int32_t count) {
  // Rows inserted where the selected item was push it down: it stays
  // selected.
  if (count > 0 && selected_ >= 0 && at <= selected_) select_row(selected_ + count);
}

void GridSelectionStrategySingleRow::on_rows_removed(int32_t at, int32_t count) {
  if (count <= 0 || selected_ < 0 || at > selected_) return;
  // With row 5 selected, removing 2 rows at 1 gives 3 <= 5 and selects row 3; removing 3 at 4
  // gives 7 > 5, so the selected item went too. The sum is 64-bit so that it cannot overflow.
  if (int64_t{at} + count <= selected_) select_row(selected_ - count);
  else select_row(-1);
}

bool GridSelectionStrategySingleRow::on_selection_keydown(KeyCode key) {
  const int32_t count = get_item_count();
  if (count <= 0) return false;
  const int32_t last = count - 1;
  int32_t target = 0;
  switch (key) {
    case key::up:
    case key::page_up:
      // At the top the key is the form's, which moves the focus back.
      if (selected_ == 0) return false;
      target = selected_ < 0 ? 0 : selected_ - 1;
      break;
    case key::down:
    case key::page_down:
      if (selected_ == last) return false;
      target = selected_ < 0 ? 0 : selected_ + 1;
      break;
    case key::home: target = 0; break;
    case key::end: target = last; break;
    default: return false;
  }
  target = std::clamp(target, 0, last);
  select_row(target);
  set_highlight(-1, -1);
  // Needed although select_row scrolls: that returns early when the row is unchanged, as for Home
  // with row 0 selected but out of view.
  ensure_row_visible(target);
  return true;
}

}  // namespace rirezar
