// The item menu of the notes list: what it offers for the selection, where
// it opens on a tap, a tap-and-hold or Enter, and where its choice goes.

#include "base/active_log.h"
#include "base/log.h"
#include "base/paths.h"
#include "recorder/screens/control_files.h"
#include "ui/form.h"
#include "ui/popup_menu.h"

using rirezar::MenuItem;

namespace {

// The second level of the menu, whose entries are the commands.
MenuItem& add(MenuItem& menu, const char16_t* command, const std::u16string& text) {
  return menu.children.emplace_back(command, text);
}

}  // namespace

MenuItem ControlFiles::build_item_menu() const {
  const std::vector<std::u16string> paths = selected_paths();
  const bool one = paths.size() == 1;
  MenuItem menu(u"#ItemMenu#", u"");
  if (one) {
    add(menu, u"Play", translate(u"Menu_Play"));
    add(menu, u"Append", translate(u"Menu_Append")).separator_after = true;
    add(menu, u"Rename", translate(u"Menu_Rename"));
    add(menu, u"Send", translate(u"Menu_Send"));
    add(menu, u"Properties", translate(u"Menu_Properties"));
    // A playback of this note stopped before its end can go on from there,
    // by playing or by recording over the rest.
    if (!document_.resume_path.empty() && document_.SelectedPath == document_.resume_path) {
      MenuItem& resume = add(menu, u"Resume", translate(u"Resume"));
      add(resume, u"ResumePlay", translate(u"Menu_Play"));
      add(resume, u"ResumeRecord", translate(u"Record"));
    }
  }
  MenuItem& location = add(menu, u"Location", translate(u"Menu_Location"));
  const std::vector<os::StorageLocation>& locations = document_.storage_locations;
  for (size_t i = 0; i < locations.size(); ++i) {
    MenuItem& entry = location.children.emplace_back(u"Location_" + liba::decimal(static_cast<int64_t>(i)), translate(locations[i].title));
    entry.checked = !paths.empty();
    for (const std::u16string& path : paths) entry.checked = entry.checked && os::path_lies_in(path, locations[i].folder);
  }
  add(menu, u"Delete", translate(u"Menu_Delete"));
  return menu;
}

rirezar::Rect ControlFiles::selection_block() const {
  const std::set<int32_t>& selection = GridSelectionStrategyMultiRowBase::selected_rows();
  const int32_t first = *selection.begin();
  const int32_t count = static_cast<int32_t>(selection.size());
  const rirezar::Point top = cell_origin(-1, first);
  const rirezar::Point bottom = cell_origin(-1, first + count + 1);
  return platform::intersect_rects(rirezar::Rect{top.x, top.y, top.x + size().width, bottom.y}, rect());
}

void ControlFiles::process_item_click(std::optional<rirezar::Point> point) {
  auto& log = os::get_log();
  log << u"ControlFiles::process_item_click1\n";
  if (selected_count() == 0) return;
  log << u"ControlFiles::process_item_click2 " << *GridSelectionStrategyMultiRowBase::selected_rows().begin()
      << u"\n";
  const rirezar::Rect block = selection_block();
  if (point && !block.contains(*point)) return;
  log << u"ControlFiles::process_item_click3\n";

  const rirezar::Point at =
      point ? *point
            : rirezar::Point{cell_origin(column_name, 0).x, block.top + block.height() / 2};
  rirezar::Form& form = rirezar::owning_form(get_container());
  const rirezar::PopupChoice choice = rirezar::show_popup_menu(form, build_item_menu(), at);
  // Dismissed, the empty command, which the main screen passes over.
  form.on_menu_item_click_broadcast(choice.command);
}

void ControlFiles::on_item_click_broadcast(rirezar::Control* sender, const rirezar::CellEvent& event) {
  if (sender != this) {
    ControlGrid::on_item_click_broadcast(sender, event);
    return;
  }
  os::get_log() << u"ControlFiles::on_item_click_broadcast " << static_cast<int>(selected_count()) << u"\n";
  // The press made the tapped row the only selection, so a tap on a note
  // opens its menu.
  if (selected_count() == 1) process_item_click(event.point);
}

void ControlFiles::on_item_alternative_click_broadcast(rirezar::Control* sender, const rirezar::CellEvent& event) {
  if (sender != this) {
    ControlGrid::on_item_alternative_click_broadcast(sender, event);
    return;
  }
  os::get_log() << u"ControlFiles::on_item_alternative_click_broadcast " << static_cast<int>(selected_count())
                << u"\n";
  process_item_click(event.point);
}
