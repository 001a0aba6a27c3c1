#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/timer.h"
#include "recorder/core/document.h"
#include "recorder/notes/call_monitor.h"
#include "recorder/notes/note_operations.h"
#include "recorder/screens/control_files.h"
#include "recorder/screens/panel_play.h"
#include "recorder/screens/panel_record.h"
#include "recorder/screens/screen_messages.h"
#include "ui/control_frame.h"
#include "ui/control_menu_main.h"
#include "ui/form.h"
#include "ui/menu_main_button.h"
#include "ui/power.h"

// The recorder's one main window: the notes list, the playback and
// recording panels, the soft keys and the main menu. Every command of the
// user, of a later start of the program and of the telephone line ends
// here and becomes an operation on the document or on the notes. The
// screen is always in one of three layouts: idle, playing or recording.
class FormMain : public rirezar::Form,
                 public liba::Timer::Listener,
                 public os::CallMonitor::Listener,
                 public Document::View {
 public:
  enum class Layout { idle, playing, recording };

  // The commands that set `ScreenOff` and `Format`, in the order of the
  // values they set.
  static constexpr std::array<std::u16string_view, 5> screen_off_commands = {
      u"ScreenOff_never", u"ScreenOff_10sec", u"ScreenOff_30sec", u"ScreenOff_1min", u"ScreenOff_2min"};
  static constexpr std::array<std::u16string_view, 6> format_commands = {
      u"Format_MP3_low", u"Format_MP3_middle", u"Format_MP3_high",
      u"Format_WAV_low", u"Format_WAV_middle", u"Format_WAV_high"};

  // Starts hidden (the program shows it unless it runs in the background).
  FormMain(Document& document, rirezar::Properties& skin);
  ~FormMain() override;

  // The command dispatcher: soft keys, menu entries and panels send their
  // ids here, exact and case-sensitive; anything else does nothing.
  void on_menu_item_click_broadcast(const std::u16string& command) override;
  void on_menu_popup(rirezar::MenuItem& menu) override;
  void on_selection_changed(rirezar::Control* sender) override;
  void on_state_changed(rirezar::Control* sender) override;
  bool can_close() override;
  // "record" starts a recording, or pauses or resumes the running one;
  // "stop" stops; whatever came, the window is shown and brought forward.
  void on_command_line(const std::u16string& text) override;
  void reload() override;

  using rirezar::Form::on_timer;
  void on_timer(liba::Timer& timer) override;
  void on_call_start(const std::u16string& name, const std::u16string& number, int call_type) override;
  void on_call_end() override;

  // A new note named after the call in progress, if any, filed under
  // "Incoming" or "Outgoing" for one; on success the recording layout.
  bool record_start();
  bool record_start(const std::u16string& name, const std::u16string& number, int call_type);

  Layout layout() const { return layout_; }
  bool exiting() const { return exiting_; }
  Document& document() { return document_; }
  os::CallMonitor& call_monitor() { return call_monitor_; }
  rirezar::PowerManagerImpl& power_manager() { return *power_; }
  bool refreshing() const { return refresh_timer_.is_active(); }

 private:
  // The commands by their kind.
  bool run_activity_command(const std::u16string& command);
  bool run_notes_command(const std::u16string& command);
  bool run_settings_command(const std::u16string& command);
  bool run_program_command(const std::u16string& command);

  // The note operations work with the language as it is now.
  void make_note_operations();
  void apply_note_selection();
  void play_neighbour(bool next);
  // Moves the playback to a fraction of the note's length.
  void seek_playback(double fraction);
  void enter_layout(Layout layout);
  void show_pause_key(bool paused);
  // The power manager's delay for the layout and `ScreenOff`.
  void apply_screen_off();
  void fill_texts();
  void stop_to_idle();
  void pause(bool on);
  void set_language(const std::u16string& name);

  // The main menu, filled each time it opens.
  void fill_main_menu(rirezar::MenuItem& menu);
  rirezar::MenuItem recording_menu();
  rirezar::MenuItem store_menu();
  rirezar::MenuItem language_menu();

  Document& document_;

 public:
  rirezar::ControlMenuMain menu_bar;
  rirezar::MenuMainSubMenu menu;
  rirezar::MenuMainButton record_key;
  rirezar::MenuMainButton pause_key;
  rirezar::MenuMainButton resume_key;
  rirezar::MenuMainButton stop_key;
  rirezar::ControlFrame folder_frame;
  rirezar::ControlFrame date_frame;
  rirezar::ControlFrame size_frame;
  // Invisible: where the notes list lies in each layout.
  rirezar::Control play_place;
  rirezar::Control record_place;
  rirezar::Control idle_place;
  ControlFiles files;
  PanelPlay panel_play;
  PanelRecord panel_record;

 private:
  ScreenMessages messages_;
  std::optional<os::NoteOperations> note_operations_;
  std::unique_ptr<rirezar::PowerManagerImpl> power_;
  os::CallMonitor call_monitor_;
  bool exiting_ = false;
  liba::Timer refresh_timer_;
  Layout layout_ = Layout::idle;
};

// The date of a note as the main screen shows it: MM/DD/YY HH:MM.
std::u16string short_note_date(const os::LocalTime& time);
