// The grid: its properties and looks, the layout of its columns and scroll
// ranges, scrolling cells into view, and its own painting. Input is in
// control_grid_input.cpp, the items' area in control_grid_painter.cpp.

#include "ui/control_grid.h"

#include <algorithm>
#include <limits>

#include "ui/container.h"

namespace rirezar {
namespace {

// Sums are built in 64 bits and cut here to 0 through the largest int32_t, so a huge list
// saturates instead of wrapping to a negative size.
int32_t limited_to_int(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

ControlGrid::ControlGrid(Container& container, const std::u16string& name, PropertySource source,
                         Properties* skin)
    : ControlPanelAutoScroll(container, name, source, skin), alternative_click_timer_(*this) {
  read_grid_properties();
  // The painter joins this grid's panel container, which the base constructor has already built by
  // now. No layout follows, since the item and column counts come from a derived class not yet
  // constructed.
  painter_ = std::make_unique<Painter>(*this);
}

ControlGrid::~ControlGrid() {
  alternative_click_timer_.stop();
  // The painter keeps a reference to this grid and reads its fields, so it goes while they all
  // still exist.
  painter_.reset();
}

void ControlGrid::read_grid_properties() {
  item_height_ = get_int_scaled(u"ItemHeight", 40);
  // The order of the reads matters: each look after the first takes one read before it as its
  // fallback, so a skin that sets only ItemSelection also changes the highlighted selection.
  auto at = [this](ItemLook look) -> StateLook& { return looks_[static_cast<size_t>(look)]; };
  at(ItemLook::normal) = read_state_look(*this, u"ItemNormal", plain_look(*this));
  at(ItemLook::selection) = read_state_look(*this, u"ItemSelection", at(ItemLook::normal));
  at(ItemLook::highlight) = read_state_look(*this, u"ItemHighlight", at(ItemLook::normal));
  at(ItemLook::selection_highlight) = read_state_look(*this, u"ItemSelectionHighlight", at(ItemLook::selection));
  at(ItemLook::header) = read_state_look(*this, u"HeaderNormal", at(ItemLook::normal));
  normal_ = get_picture(u"Normal", SkinPicture());
  highlighted_ = get_picture(u"Highlighted", normal_);
  disabled_ = get_picture(u"Disabled", normal_);
}

void ControlGrid::reload_properties() {
  ControlPanelAutoScroll::reload_properties();
  read_grid_properties();
}

void ControlGrid::refresh() { set_rect(position(), size()); }

// The steps feed one another: the base places the panel, the content size goes to layout_content,
// and only then is the painter's width known, from which the columns and the scroll ranges follow.
void ControlGrid::set_rect(Point position, Size size) {
  ControlPanelAutoScroll::set_rect(position, size);
  const int32_t items = std::max(0, get_item_count());
  const int32_t columns = std::max(0, get_column_count());
  // The height of row 0 stands for every row: painting, hits and scroll ranges all multiply or
  // divide by this one value.
  laid_out_item_height_ = get_item_height(0);
  header_height_ = std::max(0, get_header_height());

  int64_t fixed = 0;
  // Flexible columns have negative widths and add nothing here: 50, -1 and 100 make a content
  // width of 150.
  for (int32_t c = 0; c < columns; ++c) fixed += std::max(0, get_column_width(c));
  const int64_t content_height = header_height_ + int64_t{std::max(0, laid_out_item_height_)} * items;
  layout_content(*painter_, Size{limited_to_int(fixed), limited_to_int(content_height)});
  place_scroll_bars();
  lay_out_columns(painter_->size().width);

  // Also keeps the division below from a zero height; the bars then keep the ranges they had.
  if (laid_out_item_height_ > 0) {
    vertical_bar().set_range(0, items);
    // Only whole rows count: a height of 200 with a header of 20 and rows of 40 gives a page of 4.
    vertical_bar().set_page((painter_->size().height - header_height_) / laid_out_item_height_);
    horizontal_bar().set_range(0, column_positions_.back());
    horizontal_bar().set_page(painter_->size().width);
  }
  // Scrolling comes before placing, because the control's position is worked out from the scroll
  // positions.
  if (inplace_control_) {
    ensure_column_visible(inplace_column_);
    ensure_row_visible(inplace_row_);
    place_inplace_control();
  }
}

// Fills column_positions_ with one edge more than there are columns: column c runs from entry c to
// entry c + 1, and the last entry is the total width. With a width of 300 and columns of 100, -1
// and -2, 200 is free, the shares are 66 and 134, and the edges are 0, 100, 166 and 300.
void ControlGrid::lay_out_columns(int32_t width) {
  const int32_t columns = std::max(0, get_column_count());
  // Each width is asked for once, so both passes work with the same values.
  std::vector<int32_t> widths(static_cast<size_t>(columns));
  int64_t fixed = 0, weights = 0;
  int32_t last_flexible = -1;
  for (int32_t c = 0; c < columns; ++c) {
    widths[static_cast<size_t>(c)] = get_column_width(c);
    if (widths[static_cast<size_t>(c)] >= 0) {
      fixed += widths[static_cast<size_t>(c)];
    } else {
      weights -= int64_t{widths[static_cast<size_t>(c)]};
      last_flexible = c;
    }
  }
  // The flexible columns share what the fixed ones leave; the last of them
  // takes what the truncated shares leave over.
  const int64_t free = std::max<int64_t>(0, width - fixed);
  int64_t shared = 0, running = 0;
  column_positions_.assign(1, 0);
  for (int32_t c = 0; c < columns; ++c) {
    const int64_t w = widths[static_cast<size_t>(c)];
    int64_t taken = w;
    if (w < 0) {
      // The weights cannot be 0 here, since w itself was added to them. Where the fixed columns
      // fill the width, free is 0 and the flexible ones shrink to nothing.
      taken = c == last_flexible ? free - shared : free * -w / weights;
      shared += taken;
    }
    running += taken;
    column_positions_.push_back(limited_to_int(running));
  }
}

int32_t ControlGrid::first_visible_row() const { return vertical_bar().get_position(); }
int32_t ControlGrid::horizontal_offset() const { return horizontal_bar().get_position(); }
int32_t ControlGrid::visible_row_count() const { return vertical_bar().get_page(); }

Point ControlGrid::cell_origin(int32_t column, int32_t row) const {
  const Rect area = painter_->rect();
  const bool known = column >= 0 && static_cast<size_t>(column) < column_positions_.size();
  const int32_t x = area.left + (known ? column_positions_[static_cast<size_t>(column)] : 0) - horizontal_offset();
  // With the area's top at 10, a header of 20, rows of 40 and row 3 shown first, row 5 starts at
  // 110. Rows scrolled off above get a y above the first row's.
  const int64_t y = area.top + header_height_ + int64_t{laid_out_item_height_} * (row - first_visible_row());
  return Point{x, static_cast<int32_t>(std::clamp<int64_t>(y, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()))};
}

// Scrolls no further than needed: with row 10 first and a page of 5, row 17 moves the position to
// 13, so it becomes the last whole row. A page of 0 counts as 1, which puts the row at the top.
void ControlGrid::ensure_row_visible(int32_t row) {
  if (row < 0) return;
  const int32_t first = first_visible_row();
  const int32_t page = std::max(1, vertical_bar().get_page());
  if (row < first) vertical_bar().set_position(row);
  else if (int64_t{row} >= int64_t{first} + page) vertical_bar().set_position(row - page + 1);
}

void ControlGrid::ensure_column_visible(int32_t column) {
  // A column needs both its edges, so the last entry is refused, as is any column before the first
  // layout.
  if (column < 0 || static_cast<size_t>(column) + 1 >= column_positions_.size()) return;
  const int32_t left = column_positions_[static_cast<size_t>(column)];
  const int32_t right = column_positions_[static_cast<size_t>(column) + 1];
  const int32_t width = painter_->size().width;
  int32_t offset = horizontal_offset();
  if (left < offset) {
    offset = left;
  } else if (right > offset + width) {
    offset = right - width;
    // A column wider than the view shows its left edge.
    if (left < offset) offset = left;
  }
  horizontal_bar().set_position(offset);
}

void ControlGrid::notify_selection_changed() {
  on_selection_changed(this);
  invalidate();
}

void ControlGrid::notify_highlight_changed() {
  on_highlight_changed(this);
  invalidate();
}

void ControlGrid::on_changed(Control* sender) {
  if (sender == &vertical_bar() || sender == &horizontal_bar()) {
    // The in-place control does not scroll by itself; it has to be moved along with its cell.
    if (inplace_control_) place_inplace_control();
    painter_->invalidate();
  }
  ControlPanelAutoScroll::on_changed(sender);
}

void ControlGrid::paint(Canvas canvas, Point dirty_position, Size dirty_size) {
  // Disabled outranks focused, and the picture goes first so that the panel's controls are painted
  // over it.
  const SkinPicture& background = !is_effectively_enabled()          ? disabled_
                                  : get_container().is_focused(this) ? highlighted_
                                                                     : normal_;
  draw_picture(background, canvas, rect());
  ControlPanelAutoScroll::paint(canvas, dirty_position, dirty_size);
}

void ControlGrid::paint_header_cell(int32_t, Canvas, Point, Size) {}
void ControlGrid::raise_item_click(const CellEvent& event) { on_item_click_broadcast(this, event); }
void ControlGrid::raise_item_alternative_click(const CellEvent& event) {
  on_item_alternative_click_broadcast(this, event);
}
void ControlGrid::raise_header_click(const HeaderEvent& event) { on_header_click(this, event); }
void ControlGrid::raise_header_alternative_click(const HeaderEvent& event) { on_header_alternative_click(this, event); }
void ControlGrid::raise_item_edited(const EditResult& result) { on_item_edited(this, result); }
int32_t ControlGrid::get_item_height(int32_t) const { return item_height_; }
int32_t ControlGrid::get_header_height() const { return 0; }
// Unless overridden, each column is flexible with weight 1, so all share the width equally.
int32_t ControlGrid::get_column_width(int32_t) const { return -1; }

const StateLook& ControlGrid::get_item_look(bool selected, bool highlighted) const {
  if (selected) return item_look(highlighted ? ItemLook::selection_highlight : ItemLook::selection);
  return item_look(highlighted ? ItemLook::highlight : ItemLook::normal);
}

}  // namespace rirezar
