// The main screen's commands: every soft key, menu entry and panel button
// ends here with its id.

#include "base/log.h"
#include "platform/window/tick_count.h"
#include "recorder/notes/note_operations.h"
#include "recorder/notes/notes_store.h"
#include "recorder/screens/form_main.h"
#include "recorder/screens/screens.h"

namespace {

// The index of the command in the list; -1 when it is not there.
template <size_t N>
int32_t index_of(const std::array<std::u16string_view, N>& commands, const std::u16string& command) {
  for (size_t i = 0; i < N; ++i)
    if (commands[i] == command) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

void FormMain::on_menu_item_click_broadcast(const std::u16string& command) {
  os::get_log() << u"on_menu_item_click_broadcast " << command << u" ==== " << static_cast<long>(platform::tick_count()) << u"\n";
  if (run_activity_command(command)) return;
  if (run_notes_command(command)) return;
  if (run_settings_command(command)) return;
  run_program_command(command);
}

bool FormMain::run_activity_command(const std::u16string& command) {
  if (command == u"Play") {
    if (document_.play(0)) enter_layout(Layout::playing);
  } else if (command == u"ResumePlay") {
    if (document_.play(document_.resume_position)) enter_layout(Layout::playing);
  } else if (command == u"Record") {
    record_start();
  } else if (command == u"Append") {
    if (document_.append()) enter_layout(Layout::recording);
  } else if (command == u"ResumeRecord") {
    if (document_.resume_recording()) enter_layout(Layout::recording);
  } else if (command == u"Pause" || command == u"Resume") {
    pause(command == u"Pause");
  } else if (command == u"Stop") {
    document_.user_stop();
    enter_layout(Layout::idle);
  } else if (command == u"DisplayLeft" || command == u"DisplayRight") {
    if (layout_ == Layout::playing) play_neighbour(command == u"DisplayRight");
  } else if (command == u"DisplayEnter") {
    if (layout_ == Layout::playing) panel_play.toggle_time_mode();
    if (layout_ == Layout::recording) panel_record.toggle_time_mode();
    panel_play.refresh();
    panel_record.refresh();
  } else {
    return false;
  }
  return true;
}

void FormMain::play_neighbour(bool next) {
  const std::vector<size_t> rows = files.selected_rows();
  if (rows.size() == 1 && (next ? rows.front() + 1 < files.row_count() : rows.front() > 0)) {
    const size_t row = next ? rows.front() + 1 : rows.front() - 1;
    files.set_selection({row});
    files.show_row(row);
    apply_note_selection();
    if (document_.play(0)) {
      enter_layout(Layout::playing);
      return;
    }
  }
  stop_to_idle();
}

void FormMain::pause(bool on) {
  if (layout_ == Layout::idle || !(document_.is_playing() || document_.is_recording())) return;
  document_.pause(on);
  show_pause_key(document_.paused);
}

bool FormMain::run_notes_command(const std::u16string& command) {
  if (command == u"Send") {
    os::send_note(document_.SelectedPath);
  } else if (command == u"Rename") {
    files.start_rename();
  } else if (command == u"Delete") {
    note_operations_->delete_selected();
  } else if (command == u"SelectAll") {
    files.select_all();
  } else if (command == u"RefreshList") {
    os::rebuild_storage_locations(document_.storage_locations);
    os::rebuild_notes_list(document_.storage_locations, document_.notes);
    files.reload();
    files.set_selection({});
  } else if (command.starts_with(u"Location_")) {
    if (const std::optional<size_t> location = os::location_index(command.substr(9)))
      note_operations_->change_location(*location);
  } else {
    return false;
  }
  return true;
}

bool FormMain::run_settings_command(const std::u16string& command) {
  if (command == u"AutoRecord") {
    document_.set_auto_record(!document_.AutoRecord);
  } else if (command == u"Speaker") {
    document_.Speaker = !document_.Speaker;
  } else if (command.starts_with(u"ScreenOff_")) {
    // An unknown one changes nothing, but saves all the same.
    if (const int32_t index = index_of(screen_off_commands, command); index >= 0) {
      document_.ScreenOff = index;
      apply_screen_off();
    }
  } else if (command.starts_with(u"Format_")) {
    if (const int32_t index = index_of(format_commands, command); index >= 0) document_.Format = index;
  } else if (command.starts_with(u"Store_")) {
    document_.StorePath = command.substr(6);
  } else if (command.starts_with(u"Language_")) {
    set_language(command.substr(9));
  } else {
    return false;
  }
  document_.save_settings();
  return true;
}

void FormMain::set_language(const std::u16string& name) {
  document_.Language = name;
  // A language that cannot be read leaves the texts as they are.
  if (document_.skin.set_language(name)) make_note_operations();
}

bool FormMain::run_program_command(const std::u16string& command) {
  if (command == u"Help") {
    // A page, not a program: the desktop opens it with its browser.
    os::execute_file(u"%app_path%/" + document_.skin.translate(u"Help_link"), u"");
  } else if (command == u"About") {
    show_about(*this, document_);
  } else if (command == u"Buttons") {
    show_buttons(*this, document_);
  } else if (command == u"Properties") {
    show_properties(*this, document_, document_.SelectedPath);
  } else if (command == u"Exit") {
    exiting_ = true;
    close();
  } else if (command == u"#ScreenResolution#") {
    reload();
  } else {
    return false;
  }
  return true;
}
