// What the grid does with keys and presses of its own: Enter held half a
// second and the application key as an alternative click on the current
// item, keys for the selection, and the in-place edit that a press
// elsewhere accepts and Escape cancels.

#include <variant>

#include "base/fatal_error.h"
#include "ui/container.h"
#include "ui/control_grid.h"

namespace rirezar {
namespace {

constexpr double enter_hold_seconds = 0.5;

}  // namespace

bool ControlGrid::handle(const ControlEvent& event) {
  if (const auto* down = std::get_if<event::PointerDown>(&event)) {
    // The press is delivered first, and the edit is checked as it stands afterwards. The result of
    // the base is dropped: a press is reported as not handled.
    ControlPanelAutoScroll::handle(event);
    if (inplace_control_ && !inplace_control_->hit_test(down->point)) end_inplace_edit(true);
    return false;
  }
  if (const auto* key = std::get_if<event::KeyDown>(&event)) return on_keydown(key->key);
  if (const auto* key = std::get_if<event::KeyUp>(&event)) return on_keyup(key->key);
  if (const auto* text = std::get_if<event::Text>(&event)) return on_text(text->text);
  return ControlPanelAutoScroll::handle(event);
}

bool ControlGrid::on_keydown(KeyCode key) {
  // While an edit runs the selection sees no keys: Enter accepts, Escape cancels, and the rest
  // goes to the panel container, where the control has the focus.
  if (inplace_control_) {
    if (key == key::escape || key == key::enter) {
      end_inplace_edit(key == key::enter);
      return true;
    }
    return get_panel_container()->handle(event::KeyDown{key});
  }
  // A further Enter press while the timer runs does not restart it, so the half second counts from
  // the first.
  if (key == key::enter) {
    // Held, it opens what a tap-and-hold opens; let go sooner, it is the
    // form's.
    if (!alternative_click_timer_.is_active()) alternative_click_timer_.start(enter_hold_seconds);
    return false;
  }
  if (key == key::application) {
    raise_current_alternative_click();
    return true;
  }
  // Only a key the selection strategy took leads to a new layout and repaint; others are left to
  // the caller.
  if (!on_selection_keydown(key)) return false;
  refresh();
  invalidate();
  return true;
}

bool ControlGrid::on_keyup(KeyCode key) {
  // Stopped before the look at the edit, since one may have begun while Enter was held.
  if (key == key::enter) alternative_click_timer_.stop();
  if (inplace_control_) return get_panel_container()->handle(event::KeyUp{key});
  return false;
}

bool ControlGrid::on_text(const std::u16string& text) { return get_panel_container()->handle(event::Text{text}); }

void ControlGrid::on_timer(liba::Timer&) { raise_current_alternative_click(); }

void ControlGrid::raise_current_alternative_click() {
  const GridCell current = get_current();
  const Rect area = painter_->rect();
  Point point = cell_origin(current.column, current.row);
  // Without a current column or row the point lies a fifth into the area: from a left edge of 10
  // and a width of 200, x is 50. The event still carries the -1.
  if (current.column < 0) point.x = area.left + area.width() / 5;
  if (current.row < 0) point.y = area.top + area.height() / 5;
  raise_item_alternative_click(CellEvent{current.column, current.row, Point{}, point, false});
}

void ControlGrid::on_focus_lost(Control* next) {
  // Enter let go elsewhere would never stop the timer.
  alternative_click_timer_.stop();
  end_inplace_edit(true);
  ControlPanelAutoScroll::on_focus_lost(next);
}

void ControlGrid::on_enabled_changed(bool effective) {
  if (!effective) {
    alternative_click_timer_.stop();
    // Unlike a lost focus, which accepts, being disabled cancels the edit.
    end_inplace_edit(false);
  }
  ControlPanelAutoScroll::on_enabled_changed(effective);
}

void ControlGrid::start_inplace_edit(Control* control, int32_t column, int32_t row) {
  // Must run before the fields are overwritten, so that the old edit is reported with its own
  // cell.
  end_inplace_edit(true);
  if (!control) return;
  if (&control->get_container() != get_panel_container())
    os::fatal_error(u"ControlGrid::start_inplace_edit", u"inplace_control->get_container() != get_panel_container()");
  inplace_control_ = control;
  inplace_column_ = column;
  inplace_row_ = row;
  control->set_zorder(1);
  // This scrolls the cell into view, sizes the control and makes it visible, all before it gets
  // the focus.
  refresh();
  get_panel_container()->set_focus(control);
  control->on_focus_request();
}

// The result is copied and the fields are cleared before anything is called. A call that comes
// back here, such as through a focus change, then finds no edit and returns, and a listener of
// raise_item_edited may start a new one.
void ControlGrid::end_inplace_edit(bool accepted) {
  if (!inplace_control_) return;
  Control* control = inplace_control_;
  const EditResult result{inplace_column_, inplace_row_, accepted};
  inplace_control_ = nullptr;
  inplace_column_ = inplace_row_ = -1;
  control->set_visible(false);
  get_panel_container()->set_focus(nullptr);
  raise_item_edited(result);
  invalidate();
}

// Needs a running edit, which the callers check. The size is cut at the area's right and bottom
// edges: a cell 100 wide at x 180 in an area ending at 200 gets 20, and one starting past the edge
// gets 0.
void ControlGrid::place_inplace_control() {
  const Rect area = painter_->rect();
  const Point at = cell_origin(inplace_column_, inplace_row_);
  const bool known = inplace_column_ >= 0 && static_cast<size_t>(inplace_column_) + 1 < column_positions_.size();
  const int32_t column_width =
      known ? column_positions_[static_cast<size_t>(inplace_column_) + 1] -
                  column_positions_[static_cast<size_t>(inplace_column_)]
            : 0;
  const Size size{std::max(0, std::min(column_width, area.right - at.x)),
                  std::max(0, std::min(laid_out_item_height_, area.bottom - at.y))};
  inplace_control_->set_rect(at, size);
  inplace_control_->set_visible(true);
}

}  // namespace rirezar
