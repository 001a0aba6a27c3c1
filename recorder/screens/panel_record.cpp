#include "recorder/screens/panel_record.h"

#include <optional>

#include "base/file_info.h"
#include "platform/power/display_power.h"
#include "platform/shell/free_disk_space.h"
#include "platform/shell/message_box.h"
#include "recorder/notes/note_entry.h"
#include "recorder/screens/panel_texts.h"

using rirezar::PropertySource;

namespace {

std::u16string folder_of(const std::u16string& path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

std::u16string name_of(const std::u16string& path) { return path.substr(path.rfind(u'/') + 1); }

}  // namespace

PanelRecord::PanelRecord(rirezar::Container& container, Document& document, rirezar::ControlFrame& size_frame)
    : ControlPanel(container, u"panelRecord", PropertySource::own_section),
      document_(document),
      size_frame_(size_frame),
      display_(*get_panel_container()),
      hint_(*display_.get_panel_container(), u"frmHint", PropertySource::own_section),
      levels_(*get_panel_container(), PanelLevels::Variant::recording),
      boost_(*get_panel_container(), u"panelBoost", PropertySource::own_section) {
  hint_.set_visible(false);
}

bool PanelRecord::refresh() {
  if (!document_.is_recording()) return false;
  // The machine must not go to sleep under a recording.
  platform::system_idle_timer_reset();
  if (cannot_go_on()) return true;
  // Voice activation needs nothing here: the document's gate drops each
  // quiet block as it passes, so speech is written from its first block on
  // and a pause, which unlinks the gate, stays a pause.
  show_time();
  show_note();
  const double level = document_.level_meter.peak();
  levels_.show_levels(level, level);
  show_size();
  return false;
}

bool PanelRecord::cannot_go_on() {
  if (!document_.record_chain->writer().is_ok()) {
    report_write_failure();
    return true;
  }
  // The buffer overflowed or memory ran low: the main form stops the
  // recording, which keeps what reached the file.
  return !document_.buffer.is_accepting();
}

void PanelRecord::report_write_failure() {
  // The box runs a loop of its own, in which the form's timer may come
  // again: one box is enough.
  if (reporting_) return;
  reporting_ = true;
  rirezar::FormWindow* form = get_container().get_form();
  platform::message_box(translate(u"Sorry_no_memory"), u"Tarn Sonalin", form ? form->window() : platform::Window{},
                        platform::MB_OK | platform::MB_ICONWARNING);
  reporting_ = false;
}

void PanelRecord::show_time() {
  const double elapsed = document_.time_meter.elapsed();
  if (!display_.shows_remaining()) {
    display_.set_time(elapsed);
    return;
  }
  audio::Encoder* encoder = document_.record_chain->encoder();
  const int32_t bit_rate = encoder ? encoder->bit_rate() : 0;
  const std::optional<uint64_t> free = platform::free_disk_space(folder_of(document_.SelectedPath));
  // Until the coding and the space are known there is nothing to count
  // down from.
  if (bit_rate <= 0 || !free) {
    display_.set_time(0);
    return;
  }
  display_.set_time(static_cast<double>(*free) * 8 / bit_rate);
}

void PanelRecord::show_note() {
  audio::Recorder& recorder = *document_.recorder;
  audio::Encoder* encoder = document_.record_chain->encoder();
  display_.set_title(name_of(document_.SelectedPath));
  display_.set_info(info_text(recorder.sample_rate(), recorder.bits_per_sample(), encoder ? encoder->bit_rate() : 0));
  // A microphone that gives only silence is worth more than the format:
  // the warning takes the place of title and format while it lasts.
  const bool silent = document_.input_silent();
  if (silent) hint_.set_text(translate(u"Microphone_silent"));
  hint_.set_visible(silent);
  display_.title().set_visible(!silent);
  display_.info().set_visible(!silent);
}

void PanelRecord::show_size() {
  const uint64_t written = os::file_info(document_.SelectedPath).size;
  size_frame_.set_text(os::size_text(written + document_.buffer.queued_bytes()));
}
