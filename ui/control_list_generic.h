#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/control_grid.h"

namespace rirezar {

// A grid over a vector of items, one row each. The concrete list still
// tells its columns and paints its cells; inserting and removing items
// keeps the selection on the same items and lays the grid out again.
template <typename Item>
class ControlListGeneric : public ControlGrid {
 public:
  using ControlGrid::ControlGrid;

  int32_t get_item_count() const override { return static_cast<int32_t>(items_.size()); }

  const std::vector<Item>& items() const { return items_; }
  const Item& item(int32_t row) const { return items_.at(static_cast<size_t>(row)); }

  // Every item anew: nothing stays selected.
  void set_items(std::vector<Item> items) {
    const auto old_count = static_cast<int32_t>(items_.size());
    items_ = std::move(items);
    refresh();
    on_rows_removed(0, old_count);
    on_rows_inserted(0, get_item_count());
    invalidate();
  }
  void insert_items(int32_t at, std::vector<Item> items) {
    at = std::clamp(at, 0, get_item_count());
    const auto count = static_cast<int32_t>(items.size());
    items_.insert(items_.begin() + at, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    refresh();
    on_rows_inserted(at, count);
    invalidate();
  }
  // Rows beyond the items are no part of it.
  void remove_items(int32_t at, int32_t count) {
    at = std::clamp(at, 0, get_item_count());
    count = std::clamp(count, 0, get_item_count() - at);
    items_.erase(items_.begin() + at, items_.begin() + at + count);
    refresh();
    on_rows_removed(at, count);
    invalidate();
  }

 private:
  std::vector<Item> items_;
};

}  // namespace rirezar
