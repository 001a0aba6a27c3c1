// The grid's items' area: painting the header and the rows that show, and
// which cell the pointer is on.

#include <algorithm>
#include <utility>

#include "base/fatal_error.h"
#include "ui/container.h"
#include "ui/control_grid.h"

namespace rirezar {

ControlGrid::Painter::Painter(ControlGrid& grid)
    : Control(*grid.get_panel_container(), u"", PropertySource::none), grid_(grid) {
  // The grid takes the focus and the keys; the painter only the pointer.
  set_want_focus(false);
}

// Turns a form point into a zone, a cell and an offset within it. The zone depends on y alone, so
// a point beside the columns can still be in the items, with a column of -1.
ControlGrid::Painter::Hit ControlGrid::Painter::hit_at(Point point) const {
  Hit hit;
  const Rect area = rect();
  const std::vector<int32_t>& positions = grid_.column_positions_;
  const int32_t x = point.x - area.left + grid_.horizontal_offset();
  // Finds the first edge beyond x; the column is the one before it. With edges 0, 100, 166 and
  // 300, an x of 120 stops at 166 and gives column 1 with offset 20. Columns of zero width are
  // passed over, and an x before the first edge or from the last one on leaves the column at -1.
  const auto after = std::upper_bound(positions.begin(), positions.end(), x);
  if (after != positions.begin() && after != positions.end()) {
    hit.column = static_cast<int32_t>(after - positions.begin()) - 1;
    hit.offset.x = x - positions[static_cast<size_t>(hit.column)];
  }
  const int32_t header = grid_.header_height_;
  const int32_t below_header = point.y - area.top - header;
  if (point.y < area.top || point.y >= area.bottom) hit.zone = Zone::outside;
  else hit.zone = below_header < 0 ? Zone::header : Zone::items;
  if (hit.zone == Zone::header) {
    hit.offset.y = point.y - area.top;
    return hit;
  }
  const int32_t height = grid_.laid_out_item_height_;
  // Without a row height the row stays -1, which is why callers test it even in the items zone.
  if (height <= 0) return hit;
  // Even off the area (a drag beyond it) the row is one of those shown.
  const int32_t first = grid_.first_visible_row();
  // Rounded up to count a row shown in part: 180 pixels below the header with rows of 40 make 5.
  const int32_t shown = std::max(1, (area.height() - header + height - 1) / height);
  const int32_t step = below_header >= 0 ? below_header / height : -1;
  const int32_t index = std::clamp(step, 0, shown - 1);
  hit.row = first + index;
  // For a clamped row the offset lies outside the cell: 260 below the header, with 5 rows of 40
  // shown, gives index 4 and an offset of 100.
  hit.offset.y = below_header - index * height;
  return hit;
}

bool ControlGrid::Painter::wants_gestures(Point) { return grid_.gestures(); }

// hit_at knows only how many rows fit, not how many items there are, so the row has to be checked
// against the items too.
bool ControlGrid::Painter::is_item_hit(const Hit& hit) const {
  return hit.zone == Zone::items && grid_.is_item(hit.row);
}

void ControlGrid::Painter::paint(Canvas canvas, Point, Size) {
  canvas->push_clip(position(), size());
  const int32_t columns = std::max(0, grid_.get_column_count());
  // The edges of the last layout must be one more than the present columns, or the loops below
  // would hand the grid columns that do not match.
  if (grid_.column_positions_.size() != static_cast<size_t>(columns) + 1)
    os::fatal_error(u"ControlGrid::Painter::paint",
                    u"Number of items in grid " + grid_.id() + u" had changed, but no refresh was called");
  paint_header(canvas);
  paint_rows(canvas);
  canvas->pop_clip();
}

void ControlGrid::Painter::paint_header(Canvas canvas) {
  const int32_t header = grid_.header_height_;
  if (header <= 0) return;
  const Rect area = rect();
  const std::vector<int32_t>& positions = grid_.column_positions_;
  // The header follows the horizontal scrolling but not the vertical: its y is the area's top
  // whatever row is first.
  for (size_t c = 0; c + 1 < positions.size(); ++c)
    grid_.paint_header_cell(static_cast<int32_t>(c), canvas,
                            Point{area.left + positions[c] - grid_.horizontal_offset(), area.top},
                            Size{positions[c + 1] - positions[c], header});
}

void ControlGrid::Painter::paint_rows(Canvas canvas) {
  const int32_t height = grid_.laid_out_item_height_;
  if (height <= 0) return;
  const Rect area = rect();
  const Rect clip = canvas->clip();
  const std::vector<int32_t>& positions = grid_.column_positions_;
  const int32_t count = grid_.get_item_count();
  const int32_t top = area.top + grid_.header_height_;
  const int32_t offset = grid_.horizontal_offset();
  // Rows above what is to be painted now are passed over without a look.
  const int32_t skipped = clip.top > top ? (clip.top - top) / height : 0;
  // With the rows starting at 30, a clip top of 120 and rows of 40, 2 rows are skipped and
  // painting starts at y 110, with the row that straddles the clip's edge.
  int32_t row = grid_.first_visible_row() + skipped;
  for (int64_t y = top + int64_t{skipped} * height; row < count && y < area.bottom && y < clip.bottom;
       y += height, ++row) {
    // Asked once per row with a column of -1, so all cells of a row are painted in the same state.
    const bool selected = grid_.is_selected(-1, row), highlighted = grid_.is_highlighted(-1, row);
    for (size_t c = 0; c + 1 < positions.size(); ++c) {
      const int32_t left = area.left + positions[c] - offset, right = area.left + positions[c + 1] - offset;
      if (right <= clip.left || left >= clip.right) continue;
      grid_.paint_cell(static_cast<int32_t>(c), row, canvas, Point{left, static_cast<int32_t>(y)},
                       Size{right - left, height}, selected, highlighted);
    }
  }
}

// The highlight needs a real item under the pointer, but a drag that began in the items goes on
// wherever the pointer is, with the nearest shown row.
void ControlGrid::Painter::on_pointer_move(Point point) {
  const Hit hit = hit_at(point);
  if (is_item_hit(hit)) grid_.set_highlight(hit.column, hit.row);
  else grid_.set_highlight(-1, -1);
  if (press_zone_ == Zone::items && hit.row >= 0) grid_.on_drag(hit.column, hit.row, hit.offset, point);
}

// The press zone is kept, so moves that still arrive after the pointer has left count as a drag.
void ControlGrid::Painter::on_pointer_leave(Control*) { grid_.set_highlight(-1, -1); }

void ControlGrid::Painter::on_pointer_down(Point point, bool) {
  const Hit hit = hit_at(point);
  press_zone_ = hit.zone;
  if (hit.zone == Zone::items && hit.row >= 0) grid_.on_press(hit.column, hit.row, hit.offset, point);
}

void ControlGrid::Painter::on_pointer_up(Point point, bool double_tap) {
  const Hit hit = hit_at(point);
  // Cleared before any handler runs, so a release without a new press does nothing.
  const Zone pressed = std::exchange(press_zone_, Zone::outside);
  if (pressed == Zone::header && hit.zone == Zone::header)
    grid_.raise_header_click(HeaderEvent{hit.column, hit.offset, point, double_tap});
  if (pressed != Zone::items) return;
  // The strategy hears of the release before the click is raised, so click handlers find the
  // selection already dealt with. Both name the cell under the release, not the one pressed.
  if (hit.row >= 0) grid_.on_release(hit.column, hit.row, hit.offset, point);
  // Below the last row the press was on no item: nothing to click.
  if (is_item_hit(hit)) grid_.raise_item_click(CellEvent{hit.column, hit.row, hit.offset, point, double_tap});
}

void ControlGrid::Painter::on_alternative_down(Point point, bool) {
  const Hit hit = hit_at(point);
  // Kept apart from press_zone_, so an ordinary and an alternative press can overlap without
  // ending each other.
  alternative_press_zone_ = hit.zone;
  if (hit.zone == Zone::items && hit.row >= 0) grid_.on_alternative_press(hit.column, hit.row);
}

void ControlGrid::Painter::on_alternative_up(Point point, bool) {
  const Hit hit = hit_at(point);
  const Zone pressed = std::exchange(alternative_press_zone_, Zone::outside);
  if (pressed == Zone::header && hit.zone == Zone::header)
    grid_.raise_header_alternative_click(HeaderEvent{hit.column, hit.offset, point, false});
  // As with the ordinary release, a press that began in the header or outside never reaches the
  // items.
  if (pressed != Zone::items) return;
  if (hit.row >= 0) grid_.on_alternative_release(hit.column, hit.row);
  if (is_item_hit(hit)) grid_.raise_item_alternative_click(CellEvent{hit.column, hit.row, hit.offset, point, false});
}

}  // namespace rirezar
