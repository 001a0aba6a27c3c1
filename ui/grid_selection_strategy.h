#pragma once

#include <cstdint>

#include "ui/canvas.h"
#include "ui/key_codes.h"

namespace rirezar {

// A cell of a grid; -1 for no column or no row.
struct GridCell {
  int32_t column = -1;
  int32_t row = -1;

  friend bool operator==(const GridCell&, const GridCell&) = default;
};

// How the items of a grid become selected. A concrete grid derives from
// ControlGrid and from one strategy, both sharing this one virtual base:
// the concrete grid tells the item and column counts, the strategy keeps
// the selection and the highlighted cell, and the grid raises the
// notifications, repaints and scrolls.
//
// Rows passed in may lie beyond the items (a press below the last row); the
// strategies ignore them, or clear the selection where their rules say so.
class GridSelectionStrategy {
 public:
  virtual ~GridSelectionStrategy() = default;

  // The concrete grid's.
  virtual int32_t get_item_count() const = 0;
  virtual int32_t get_column_count() const = 0;

  // The strategy's. Selection goes by rows: the column is ignored.
  virtual bool is_selected(int32_t column, int32_t row) const = 0;
  // A primary press on an item, the pointer moving while it is held, and
  // its release; offset is where in the cell, point where in the form.
  virtual void on_press(int32_t column, int32_t row, Point offset, Point point) = 0;
  virtual void on_drag(int32_t column, int32_t row, Point offset, Point point) = 0;
  virtual void on_release(int32_t column, int32_t row, Point offset, Point point) = 0;
  // A tap-and-hold.
  virtual void on_alternative_press(int32_t column, int32_t row) = 0;
  virtual void on_alternative_release(int32_t column, int32_t row) = 0;
  // The owner inserted or removed rows: the selection stays on the same
  // items.
  virtual void on_rows_inserted(int32_t at, int32_t count) = 0;
  virtual void on_rows_removed(int32_t at, int32_t count) = 0;
  // The cell under the pointer; (-1, -1) for none. Tells the grid when it
  // changed.
  virtual void set_highlight(int32_t column, int32_t row) = 0;
  // Whether the row is the highlighted one (the column is ignored).
  virtual bool is_highlighted(int32_t column, int32_t row) const = 0;
  virtual int32_t get_highlight_column() const = 0;
  virtual int32_t get_highlight_row() const = 0;
  // The item that keyboard commands act on.
  virtual GridCell get_current() const = 0;
  // A key for the selection; whether it was taken. (Not on_keydown: that
  // name is the control's, which the grid overrides.)
  virtual bool on_selection_keydown(KeyCode key) = 0;

  // The grid's: raise the notification and repaint.
  virtual void notify_selection_changed() = 0;
  virtual void notify_highlight_changed() = 0;
  // The grid's: scroll so that the column or row is seen.
  virtual void ensure_column_visible(int32_t column) = 0;
  virtual void ensure_row_visible(int32_t row) = 0;

  bool is_item(int32_t row) const { return row >= 0 && row < get_item_count(); }

 protected:
  GridSelectionStrategy() = default;
  GridSelectionStrategy(const GridSelectionStrategy&) = delete;
  GridSelectionStrategy& operator=(const GridSelectionStrategy&) = delete;
};

// Keeps the highlighted cell, which the pointer sets as it moves over the
// items.
class GridSelectionStrategyWithHighlight : public virtual GridSelectionStrategy {
 public:
  void set_highlight(int32_t column, int32_t row) override;
  bool is_highlighted(int32_t column, int32_t row) const override;
  int32_t get_highlight_column() const override { return highlight_column_; }
  int32_t get_highlight_row() const override { return highlight_row_; }

 private:
  int32_t highlight_column_ = -1;
  int32_t highlight_row_ = -1;
};

}  // namespace rirezar
