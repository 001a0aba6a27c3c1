/*
 * Shows the facts of one note, gathered once while the constructor runs. The size and date come
 * from a note entry, the audio figures from the reader of a play chain opened just for this. The
 * chain is freed when fill returns, since the frames hold finished text.
 */
#include "recorder/screens/form_properties.h"

#include <memory>

#include "platform/text/utf.h"
#include "recorder/audio/play_chain.h"
#include "recorder/notes/note_entry.h"
#include "recorder/notes/note_name.h"
#include "recorder/screens/panel_texts.h"

namespace {

constexpr auto own = rirezar::PropertySource::own_section;

std::u16string decimal(int64_t value) { return platform::from_utf8(std::to_string(value)); }

}  // namespace

FormProperties::FormProperties(rirezar::Form& parent, rirezar::Properties& skin, const std::u16string& note_path)
    : Form(&parent, &skin, u"FormProperties", nullptr),
      menu_(*this, u"MenuMain", own),
      file_name_(*this, u"frmFileName", own),
      format_(*this, u"frmFormat", own),
      duration_(*this, u"frmDuration", own),
      channels_(*this, u"frmChannels", own),
      sample_rate_(*this, u"frmSampleRate", own),
      bit_rate_(*this, u"frmBitRate", own),
      bits_(*this, u"frmBits", own),
      size_(*this, u"frmSize", own),
      time_(*this, u"frmTime", own),
      ok_(*this, u"btnOk", own) {
  menu_manager().set_default_button(&ok_);
  menu_manager().set_cancel_button(&ok_);
  fill(note_path);
}

void FormProperties::fill(const std::u16string& note_path) {
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  file_name_.set_text(note_path.substr(note_path.find_last_of(u'/') + 1));
  std::unique_ptr<audio::PlayChain> chain = audio::make_play_chain(note_path);
  // The name is set before this test, so it still shows when there is no chain.
  if (!chain) return;
  // As the notes list shows the note: the same size text, and its date.
  const os::NoteEntry entry = os::make_note_entry(note_path);
  size_.set_text(entry.size_text);
  time_.set_text(os::date_time_text(entry.date.time));

  // The reader belongs to the chain and must not be used after it.
  audio::FileReader& reader = chain->reader();
  format_.set_text(chain->codec_name());
  duration_.set_text(clock_text(reader.duration()));
  channels_.set_text(decimal(reader.channels()));
  sample_rate_.set_text(decimal(reader.sample_rate()));
  // The figure is not scaled: 128000 shows as 128000, where info_text would give 128kbps.
  bit_rate_.set_text(decimal(reader.bit_rate()));
  bits_.set_text(decimal(reader.bits_per_sample()));
}

void FormProperties::on_click(rirezar::Control* sender, bool* /*double_tap*/) {
  if (sender == &ok_) close();
}
