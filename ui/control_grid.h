#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/timer.h"
#include "ui/control_panel_auto_scroll.h"
#include "ui/grid_selection_strategy.h"
#include "ui/state_look.h"

namespace rirezar {

// The framework's list and table: rows of items divided into columns, an
// optional header row, scrolled by the auto-scroll panel's bars (the
// vertical position is the first row shown, the horizontal one a pixel
// offset), with the item under the pointer highlighted, taps, tap-and-hold,
// keys, and a child control that edits one cell in place.
//
// The grid owns no data. A concrete grid derives from ControlGrid and from
// one selection strategy (GridSelectionStrategySingleRow,
// GridSelectionStrategyMultiRowCE), which share their virtual base: it
// tells the item and column counts, the column widths and the header
// height, and paints each cell. A column width of 0 or more is fixed in
// pixels; a negative one makes a flexible column that shares what the fixed
// ones leave by its weight, the magnitude.
//
// The grid cannot ask for its items while it is being built, so the
// concrete grid calls refresh() at the end of its own constructor, and
// again whenever its items or columns change; painting with another number
// of columns than the last refresh saw ends the program.
class ControlGrid : public ControlPanelAutoScroll,
                    public virtual GridSelectionStrategy,
                    public liba::Timer::Listener {
 public:
  class Painter;

  // The item looks, in the order they are read.
  enum class ItemLook : size_t { normal, selection, highlight, selection_highlight, header };
  static constexpr size_t item_look_count = 5;

  ControlGrid(Container& container, const std::u16string& name, PropertySource source, Properties* skin = nullptr);
  ~ControlGrid() override;

  // Lays the grid out again over its rectangle: columns, scroll ranges and
  // the in-place control.
  void refresh();

  // The control, a child of this grid's panel container, edits the cell
  // from now on, shown over it and focused; an edit running before ends
  // accepted. A null control just ends the running edit.
  void start_inplace_edit(Control* control, int32_t column, int32_t row);
  // Hides the control and raises on_item_edited; nothing without an edit.
  void end_inplace_edit(bool accepted);
  Control* inplace_control() const { return inplace_control_; }
  GridCell inplace_cell() const { return GridCell{inplace_column_, inplace_row_}; }

  // Painting a cell is the concrete grid's: the rectangle is in form
  // coordinates, clipped to the items' area.
  virtual void paint_cell(int32_t column, int32_t row, Canvas canvas, Point position, Size size, bool selected,
                          bool highlighted) = 0;
  virtual void paint_header_cell(int32_t column, Canvas canvas, Point position, Size size);
  virtual void raise_item_click(const CellEvent& event);
  virtual void raise_item_alternative_click(const CellEvent& event);
  virtual void raise_header_click(const HeaderEvent& event);
  virtual void raise_header_alternative_click(const HeaderEvent& event);
  virtual void raise_item_edited(const EditResult& result);
  virtual int32_t get_item_height(int32_t row) const;
  // 0: no header.
  virtual int32_t get_header_height() const;
  virtual int32_t get_column_width(int32_t column) const;
  // The look for a cell in that state.
  virtual const StateLook& get_item_look(bool selected, bool highlighted) const;

  // What the grid does for its strategy.
  void notify_selection_changed() override;
  void notify_highlight_changed() override;
  void ensure_column_visible(int32_t column) override;
  void ensure_row_visible(int32_t row) override;

  // Pointer, text and key events: a press ends an in-place edit that it
  // does not hit; keys and text go to on_keydown, on_keyup and on_text,
  // which a concrete grid may extend.
  bool handle(const ControlEvent& event) override;
  bool on_keydown(KeyCode key) override;
  bool on_keyup(KeyCode key) override;
  // To the panel container: the in-place control, when it is focused.
  bool on_text(const std::u16string& text) override;
  void on_focus_lost(Control* next) override;
  void on_enabled_changed(bool effective) override;
  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override;
  void set_rect(Point position, Size size) override;
  void reload_properties() override;
  void on_changed(Control* sender) override;

  // Enter held half a second.
  using ControlPanelAutoScroll::on_timer;
  void on_timer(liba::Timer& timer) override;
  // The alternative click of the item keyboard commands act on, placed at
  // its cell's top-left corner.
  void raise_current_alternative_click();

  Painter& painter() const { return *painter_; }
  // The top-left corner of a cell in form coordinates, where it lies with
  // the rows and columns scrolled as they are now; a column of -1 starts at
  // the items' left edge.
  Point cell_origin(int32_t column, int32_t row) const;
  const std::vector<int32_t>& column_positions() const { return column_positions_; }
  int32_t first_visible_row() const;
  int32_t horizontal_offset() const;
  // Rows that fit the items' area whole: the vertical bar's page.
  int32_t visible_row_count() const;
  const StateLook& item_look(ItemLook look) const { return looks_[static_cast<size_t>(look)]; }
  int32_t item_height() const { return item_height_; }
  bool enter_timer_running() const { return alternative_click_timer_.is_active(); }

 private:
  void read_grid_properties();
  void lay_out_columns(int32_t width);
  void place_inplace_control();

  liba::Timer alternative_click_timer_;
  SkinPicture normal_;
  SkinPicture highlighted_;
  SkinPicture disabled_;
  int32_t item_height_ = 40;
  Control* inplace_control_ = nullptr;
  std::vector<int32_t> column_positions_;
  int32_t inplace_row_ = -1;
  int32_t inplace_column_ = -1;
  std::array<StateLook, item_look_count> looks_;
  std::unique_ptr<Painter> painter_;
  // The item height and header height of the last layout.
  int32_t laid_out_item_height_ = 0;
  int32_t header_height_ = 0;
};

// The grid's items' area: it paints the header and the rows that show, and
// turns pointer input into hits on cells.
class ControlGrid::Painter : public Control {
 public:
  enum class Zone { outside, header, items };
  struct Hit {
    Zone zone = Zone::outside;
    int32_t column = -1;
    int32_t row = -1;  // may lie beyond the items
    Point offset;      // inside the cell
  };

  explicit Painter(ControlGrid& grid);

  Hit hit_at(Point point) const;

  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override;
  // A tap-and-hold on the items is the grid's to want.
  bool wants_gestures(Point point) override;
  void on_pointer_move(Point point) override;
  void on_pointer_leave(Control* next) override;
  void on_pointer_down(Point point, bool double_tap) override;
  void on_pointer_up(Point point, bool double_tap) override;
  void on_alternative_down(Point point, bool flag) override;
  void on_alternative_up(Point point, bool flag) override;

 private:
  void paint_header(Canvas canvas);
  void paint_rows(Canvas canvas);
  bool is_item_hit(const Hit& hit) const;

  ControlGrid& grid_;
  Zone press_zone_ = Zone::outside;
  Zone alternative_press_zone_ = Zone::outside;
};

}  // namespace rirezar
