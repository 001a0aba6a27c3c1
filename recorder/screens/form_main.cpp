// The main screen's parts and layouts, its refresh while something runs,
// and what it does when it is asked to close.

#include "recorder/screens/form_main.h"

#include "base/locks.h"
#include "base/log.h"
#include "platform/window/window.h"
#include "recorder/notes/note_name.h"

namespace {

using rirezar::menu_name::left_soft_key;
using rirezar::menu_name::right_soft_key;
using rirezar::PropertySource;

// The soft keys' places on the bar: the left key holds Record or Stop, the
// right one Menu, Pause or Resume.
constexpr int32_t kLeftOrder = 10;
constexpr int32_t kRightOrder = 20;

constexpr double kRefreshSeconds = 0.2;

// Seconds until the screen goes off while a note plays or records, by
// `ScreenOff`; 0 never.
double screen_off_seconds(int32_t screen_off) {
  static constexpr double seconds[] = {0, 10, 30, 60, 120};
  return screen_off >= 0 && screen_off < 5 ? seconds[screen_off] : 0;
}

std::u16string two_digits(int32_t value) {
  const int32_t v = ((value % 100) + 100) % 100;
  return std::u16string{static_cast<char16_t>(u'0' + v / 10), static_cast<char16_t>(u'0' + v % 10)};
}

}  // namespace

std::u16string short_note_date(const os::LocalTime& time) {
  return two_digits(time.month) + u"/" + two_digits(time.day) + u"/" + two_digits(time.year) + u" " +
         two_digits(time.hour) + u":" + two_digits(time.minute);
}

FormMain::FormMain(Document& document, rirezar::Properties& skin)
    : Form(nullptr, &skin, u"FormMain", nullptr),
      document_(document),
      menu_bar(*this, u"MenuMain", PropertySource::own_section),
      // The captions are the language's texts of the ids; ":)" shows only
      // where a language lacks one.
      menu(*this, u"Menu", u":)", kRightOrder, right_soft_key),
      record_key(*this, u"Record", u":)", kLeftOrder, left_soft_key),
      pause_key(*this, u"Pause", u":)", kRightOrder, right_soft_key),
      resume_key(*this, u"Resume", u":)", kRightOrder, right_soft_key),
      stop_key(*this, u"Stop", u":)", kLeftOrder, left_soft_key),
      folder_frame(*this, u"frmFolder", PropertySource::own_section),
      date_frame(*this, u"frmDate", PropertySource::own_section),
      size_frame(*this, u"frmSize", PropertySource::own_section),
      play_place(*this, u"lstFiles_playsize", PropertySource::own_section),
      record_place(*this, u"lstFiles_recordsize", PropertySource::own_section),
      idle_place(*this, u"lstFiles_bigsize", PropertySource::own_section),
      files(*this, document),
      panel_play(*this, document),
      panel_record(*this, document, size_frame),
      messages_(*this, document),
      power_(rirezar::create_power_manager(*this)),
      call_monitor_(*this),
      refresh_timer_(*this) {
  for (rirezar::Control* place : {&play_place, &record_place, &idle_place}) place->set_visible(false);
  make_note_operations();
  fill_texts();
  panel_record.boost_choice().set_index(document_.Boost);
  panel_play.level_panel().show_slider(document_.player.volume());
  panel_record.level_panel().show_slider(document_.level_meter.threshold());
  for (rirezar::Control* key : {static_cast<rirezar::Control*>(&pause_key), static_cast<rirezar::Control*>(&resume_key),
                                static_cast<rirezar::Control*>(&stop_key)})
    key->set_visible(false);
  enter_layout(Layout::idle);
}

FormMain::~FormMain() {
  // A rename finished as the list goes has nowhere to go.
  files.set_note_operations(nullptr);
}

void FormMain::make_note_operations() {
  note_operations_.emplace(document_.storage_locations, document_.notes, document_.skin.language(), files,
                           messages_);
  files.set_note_operations(&*note_operations_);
}

void FormMain::fill_texts() {
  const int32_t boost = panel_record.boost_choice().get_index();
  panel_record.boost_choice().set_items({document_.skin.translate(u"Boost_off"), document_.skin.translate(u"Boost_on1"),
                                         document_.skin.translate(u"Boost_on2"),
                                         document_.skin.translate(u"Boost_on3")});
  panel_record.boost_choice().set_index(boost);
  folder_frame.set_text(u"My Sonalin");
}

void FormMain::reload() {
  Form::reload();
  fill_texts();
}

void FormMain::enter_layout(Layout layout) {
  layout_ = layout;
  const bool idle = layout == Layout::idle;
  const rirezar::Control& place =
      idle ? idle_place : layout == Layout::playing ? play_place : record_place;
  files.set_rect(place.position(), place.size());
  files.set_enabled(idle);
  panel_play.set_visible(layout == Layout::playing);
  panel_record.set_visible(layout == Layout::recording);
  if (layout == Layout::playing) {
    set_focus(&panel_play.levels());
    panel_play.refresh();
  } else if (layout == Layout::recording) {
    set_focus(&panel_record.levels());
    panel_record.refresh();
  }
  menu.set_visible(idle);
  record_key.set_visible(idle);
  stop_key.set_visible(!idle);
  show_pause_key(false);
  if (idle) {
    pause_key.set_visible(false);
    resume_key.set_visible(false);
  }
  apply_screen_off();
  // Nothing on the screen changes by itself while idle: the refresh runs
  // only while a note plays or records.
  if (idle) {
    refresh_timer_.stop();
    // The list has shown the stopped note anew with its final size, which
    // the header takes over (a reload that keeps the selection tells no
    // one).
    apply_note_selection();
    document_.save_settings();
  } else if (!refresh_timer_.is_active()) {
    refresh_timer_.start(kRefreshSeconds);
  }
}

void FormMain::show_pause_key(bool paused) {
  if (layout_ == Layout::idle) return;
  pause_key.set_visible(!paused);
  resume_key.set_visible(paused);
}

void FormMain::apply_screen_off() {
  power_->set_interval(layout_ == Layout::idle ? 0 : screen_off_seconds(document_.ScreenOff));
  power_->restart();
}

void FormMain::stop_to_idle() {
  document_.stop();
  enter_layout(Layout::idle);
}

void FormMain::on_timer(liba::Timer& timer) {
  if (&timer != &refresh_timer_ || layout_ == Layout::idle) return;
  // Each panel refreshes only while its activity runs.
  const bool play_ended = panel_play.refresh();
  const bool record_ended = panel_record.refresh();
  if (play_ended || record_ended) {
    stop_to_idle();
    return;
  }
  timer.start(kRefreshSeconds);
}

bool FormMain::can_close() { return !document_.AutoRecord || exiting_; }

void FormMain::on_selection_changed(rirezar::Control* sender) {
  if (sender == &files) {
    apply_note_selection();
  } else if (sender == &panel_record.boost_choice()) {
    document_.set_boost(panel_record.boost_choice().get_index());
    document_.save_settings();
  } else {
    Form::on_selection_changed(sender);
  }
}

void FormMain::apply_note_selection() {
  const std::vector<size_t> rows = files.selected_rows();
  if (rows.size() != 1) {
    document_.SelectedPath.clear();
    size_frame.set_text(u"");
    date_frame.set_text(u"");
    return;
  }
  const os::NoteEntry& note = files.row_note(rows.front());
  document_.SelectedPath = note.path;
  size_frame.set_text(note.size_text);
  date_frame.set_text(short_note_date(note.date.local));
}

void FormMain::on_state_changed(rirezar::Control* sender) {
  if (sender == &panel_play.volume_bar()) {
    document_.player.set_volume(panel_play.volume_bar().get_value());
  } else if (sender == &panel_record.level_bar()) {
    document_.level_meter.set_threshold(panel_record.level_bar().get_value());
  } else if (sender == &panel_play.position_bar()) {
    if (layout_ == Layout::playing && document_.is_playing()) seek_playback(panel_play.position_bar().get_value());
  } else {
    Form::on_state_changed(sender);
  }
}

void FormMain::seek_playback(double fraction) {
  // The player's thread pulls from the chain under the player's mutex.
  liba::ScopedLock lock(document_.player.mutex());
  audio::FileReader& reader = document_.play_chain->reader();
  const int64_t units = static_cast<int64_t>(static_cast<double>(reader.length_units()) * fraction);
  os::get_log() << u"seek " << static_cast<long>(units) << u"\n";
  reader.seek_units(units);
  document_.play_chain->reset_decoder();
}

void FormMain::on_call_start(const std::u16string& name, const std::u16string& number, int call_type) {
  if (document_.AutoRecord) record_start(name, number, call_type);
}

void FormMain::on_call_end() {
  if (document_.AutoRecord) stop_to_idle();
}

bool FormMain::record_start() {
  std::u16string name, number;
  const int call_type = call_monitor_.get_call(name, number);
  return record_start(name, number, call_type);
}

bool FormMain::record_start(const std::u16string& name, const std::u16string& number, int call_type) {
  os::get_log() << u"on_call_start " << name << u" " << number << u" type=" << call_type << u"\n";
  std::u16string prefix = os::name_prefix(name, number, document_.contact_manager, document_.contacts);
  if (prefix.empty()) prefix = document_.skin.translate(u"Record_prefix");
  const std::u16string subfolder = call_type == 1 ? u"Incoming" : call_type == 2 ? u"Outgoing" : u"";
  if (!document_.record_new(prefix, subfolder)) return false;
  enter_layout(Layout::recording);
  return true;
}

void FormMain::on_command_line(const std::u16string& text) {
  if (text == u"record") {
    if (!document_.is_recording()) record_start();
    else on_menu_item_click_broadcast(document_.paused ? u"Resume" : u"Pause");
  } else if (text == u"stop") {
    on_menu_item_click_broadcast(u"Stop");
  }
  if (!platform::is_window_visible(window())) show(true);
  Form::on_command_line(text);
}
