/*
 * Keeps a grid's selection as an ordered set of row numbers; columns play no part. Taps, drags and
 * keys build the set they want and hand it to select_exactly(), which notifies only when it
 * differs from the present one. A press sets the anchor from which later drags select, so it has
 * to come before them. Inserted and removed rows renumber the set, so that it stays with the same
 * items.
 */
#include "ui/grid_selection_multi_row.h"

#include <algorithm>

namespace rirezar {

bool GridSelectionStrategyMultiRowBase::is_selected(int32_t, int32_t row) const { return selected_.count(row) != 0; }

void GridSelectionStrategyMultiRowBase::set_selected(int32_t row, bool selected) {
  if (!is_item(row)) return;
  // insert() and erase() themselves tell whether the set changed, so selecting a selected row
  // notifies nobody.
  const bool changed = selected ? selected_.insert(row).second : selected_.erase(row) != 0;
  if (changed) notify_selection_changed();
}

void GridSelectionStrategyMultiRowBase::clear_selection() {
  if (selected_.empty()) return;
  selected_.clear();
  notify_selection_changed();
}

void GridSelectionStrategyMultiRowBase::select_exactly(std::set<int32_t> rows) {
  if (rows == selected_) return;
  selected_ = std::move(rows);
  notify_selection_changed();
}

// A row that is no item, such as a tap beside the rows, clears the selection.
void GridSelectionStrategyMultiRowBase::select_only(int32_t row) {
  select_exactly(is_item(row) ? std::set<int32_t>{row} : std::set<int32_t>{});
}

void GridSelectionStrategyMultiRowBase::on_rows_inserted(int32_t at, int32_t count) {
  if (count <= 0) return;
  // A selected row at the insertion point moves too: with {1, 4}, two rows inserted at 3 give {1,
  // 6}.
  const auto first_moved = selected_.lower_bound(at);
  if (first_moved == selected_.end()) return;
  std::set<int32_t> rows(selected_.begin(), first_moved);
  for (auto it = first_moved; it != selected_.end(); ++it) rows.insert(*it + count);
  selected_ = std::move(rows);
  notify_selection_changed();
}

void GridSelectionStrategyMultiRowBase::on_rows_removed(int32_t at, int32_t count) {
  if (count <= 0) return;
  const auto first_touched = selected_.lower_bound(at);
  if (first_touched == selected_.end()) return;
  // In 64 bits, as the sum may exceed int32_t. With {1, 4, 7}, removing two rows at 3 makes the
  // end 5: row 4 goes, 7 becomes 5, and {1, 5} remains.
  const int64_t end = int64_t{at} + count;
  std::set<int32_t> rows(selected_.begin(), first_touched);
  for (auto it = first_touched; it != selected_.end(); ++it)
    if (*it >= end) rows.insert(*it - count);
  selected_ = std::move(rows);
  notify_selection_changed();
}

void GridSelectionStrategyMultiRowCE::on_press(int32_t, int32_t row, Point, Point) {
  anchor_ = row;
  select_only(row);
}

void GridSelectionStrategyMultiRowCE::on_drag(int32_t, int32_t row, Point, Point) {
  const int32_t count = get_item_count();
  // The range is built anew from the anchor each time, so dragging back shrinks it. Anchor 5 and
  // row 2 give 2 to 5; an empty grid gives none.
  const int32_t from = std::max(std::min(anchor_, row), 0);
  const int32_t to = std::min(std::max(anchor_, row), count - 1);
  std::set<int32_t> rows;
  for (int32_t r = from; r <= to; ++r) rows.insert(rows.end(), r);
  select_exactly(std::move(rows));
}

void GridSelectionStrategyMultiRowCE::on_release(int32_t, int32_t, Point, Point) {}

void GridSelectionStrategyMultiRowCE::on_alternative_press(int32_t, int32_t row) {
  // Held on one of several selected rows, the menu that follows is for all
  // of them.
  if (!is_selected(-1, row)) select_only(row);
}

void GridSelectionStrategyMultiRowCE::on_alternative_release(int32_t, int32_t) {}

GridCell GridSelectionStrategyMultiRowCE::get_current() const {
  // The topmost selected row stands for all of them.
  return selected_rows().empty() ? GridCell{} : GridCell{-1, *selected_rows().begin()};
}

bool GridSelectionStrategyMultiRowCE::on_selection_keydown(KeyCode key) {
  const int32_t count = get_item_count();
  if (count <= 0) return false;
  const std::set<int32_t>& rows = selected_rows();
  int32_t target = 0;
  switch (key) {
    case key::up:
    // Page keys also move by one row. From {3, 4, 5}, up goes to 2 and down to 6 if it exists;
    // with nothing selected, they go to the first and the last row.
    case key::page_up: target = rows.empty() ? 0 : std::max(*rows.begin() - 1, 0); break;
    case key::down:
    case key::page_down: target = rows.empty() ? count - 1 : std::min(*rows.rbegin() + 1, count - 1); break;
    default: return false;
  }
  // Needed when selected rows lie beyond the item count.
  target = std::clamp(target, 0, count - 1);
  select_only(target);
  set_highlight(-1, -1);
  ensure_row_visible(target);
  return true;
}

}  // namespace rirezar
