#include "recorder/screens/form_buttons.h"

#include "platform/gfx/icon.h"
#include "ui/text_output.h"

namespace {

constexpr auto own = rirezar::PropertySource::own_section;

rirezar::Rect rect_of(rirezar::Point position, rirezar::Size size) {
  return rirezar::Rect{position.x, position.y, position.x + size.width, position.y + size.height};
}

}  // namespace

FormButtons::ListButtons::ListButtons(rirezar::Container& container, const std::u16string& id)
    : ControlListGeneric(container, id, own) {
  read_list_properties();
  refresh();
}

void FormButtons::ListButtons::read_list_properties() {
  icon_width_ = get_int_scaled(u"IconWidth", 0);
  icon_resolution_ = get_int_scaled(u"IconResolution", 0);
  checked_ = get_picture(u"IconChecked", rirezar::SkinPicture());
  unchecked_ = get_picture(u"IconUnchecked", rirezar::SkinPicture());
}

void FormButtons::ListButtons::reload_properties() {
  ControlListGeneric::reload_properties();
  read_list_properties();
  refresh();
}

int32_t FormButtons::ListButtons::get_column_width(int32_t column) const { return column < 2 ? icon_width_ : -1; }

void FormButtons::ListButtons::toggle_row(int32_t row) {
  if (row < 0 || row >= get_item_count()) return;
  std::vector<os::HardwareKey> keys = items();
  os::toggle_hardware_key(keys, static_cast<size_t>(row));
  // New items clear the selection; the row stays the one chosen.
  set_items(std::move(keys));
  select_row(row);
}

void FormButtons::ListButtons::raise_item_click(const rirezar::CellEvent& event) {
  toggle_row(event.row);
  ControlListGeneric::raise_item_click(event);
}

bool FormButtons::ListButtons::on_keydown(rirezar::KeyCode key) {
  // Enter marks the selected button here, rather than pressing the form's
  // OK button.
  if (key == rirezar::key::enter && get_selected_row() >= 0) {
    toggle_row(get_selected_row());
    return true;
  }
  return ControlListGeneric::on_keydown(key);
}

// The row's look spans its three cells; each cell draws its part of it.
void FormButtons::ListButtons::paint_row_back(int32_t row, rirezar::Canvas canvas, rirezar::Point position,
                                              rirezar::Size size, bool selected, bool highlighted) {
  const rirezar::Point start = cell_origin(-1, row);
  const rirezar::Rect whole{start.x, position.y, start.x + column_positions().back(), position.y + size.height};
  canvas->push_clip(position, size);
  rirezar::draw_picture(get_item_look(selected, highlighted).picture, canvas, whole);
  canvas->pop_clip();
}

void FormButtons::ListButtons::paint_cell(int32_t column, int32_t row, rirezar::Canvas canvas,
                                          rirezar::Point position, rirezar::Size size, bool selected,
                                          bool highlighted) {
  paint_row_back(row, canvas, position, size, selected, highlighted);
  const os::HardwareKey& key = item(row);
  canvas->push_clip(position, size);
  if (column == 0) {
    const rirezar::SkinPicture& mark = key.assigned ? checked_ : unchecked_;
    const rirezar::Size natural = mark.natural_size();
    const rirezar::Point at{position.x + (size.width - natural.width) / 2,
                            position.y + (size.height - natural.height) / 2};
    rirezar::draw_picture(mark, canvas, rect_of(at, natural));
  } else if (column == 1) {
    if (key.icon) {
      const rirezar::Size icon = icon_resolution_ > 0 ? rirezar::Size{icon_resolution_, icon_resolution_}
                                                      : rirezar::Size{key.icon->image.width(), key.icon->image.height()};
      platform::draw_icon(*canvas->dc, rirezar::Point{position.x + (size.width - icon.width) / 2, position.y},
                          *key.icon, icon);
    }
  } else {
    const rirezar::StateLook& look = get_item_look(selected, highlighted);
    rirezar::draw_text_ellipsis(look.font, canvas, look.colour, key.name, position, size, 0, 1);
  }
  canvas->pop_clip();
}

FormButtons::FormButtons(rirezar::Form& parent, rirezar::Properties& skin)
    : Form(&parent, &skin, u"FormButtons", nullptr),
      menu_(*this, u"MenuMain", own),
      list_(*this, u"lstButtons"),
      ok_(*this, u"btnOk", own),
      cancel_(*this, u"btnCancel", own) {
  menu_manager().set_default_button(&ok_);
  menu_manager().set_cancel_button(&cancel_);
  std::vector<os::HardwareKey> keys = os::read_hardware_keys();
  int32_t row = 0;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i].assigned) row = static_cast<int32_t>(i);
  list_.set_items(std::move(keys));
  list_.select_row(list_.get_item_count() > 0 ? row : -1);
  set_focus(&list_);
}

void FormButtons::on_click(rirezar::Control* sender, bool* /*double_tap*/) {
  if (sender == &ok_) {
    os::apply_hardware_keys(list_.items());
    close();
  } else if (sender == &cancel_) {
    close();
  }
}
