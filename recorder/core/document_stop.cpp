#include "base/file.h"
#include "base/file_info.h"
#include "base/locks.h"
#include "base/log.h"
#include "base/paths.h"
#include "platform/audio/wave_out.h"
#include "platform/shell/cursor.h"
#include "recorder/core/document.h"
#include "recorder/core/heard_position.h"

void Document::stop() {
  if (play_chain) {
    os::get_log() << u"stop playing\n";
    player.stop();
    audio::link<audio::PCMData>(play_chain->provider(), nullptr);
    play_chain.reset();
  }
  if (!recorder) return;

  os::get_log() << u"stop recording " + recording_path_ + u"\n";
  // What the device still holds goes down the graph while it is linked.
  recorder->stop();
  audio::link<audio::PCMData>(*recorder, nullptr);
  recorder.reset();
  silence_notice.disarm();
  // Up to a second of boosted audio waits in the booster for look-ahead
  // that will not come; it belongs in the note too.
  booster.flush();
  platform::play_sound_file(os::expand_path(u"%app_path%/RecEnd.wav"));
  {
    platform::WaitCursor wait;
    while (buffer.queued_bytes() > 0) liba::sleep_ms(10);
  }
  booster.reset();
  buffer.clear();
  audio::link<audio::PCMData>(buffer, nullptr);
  record_chain.reset();
  if (Speaker) speaker_switch.switch_speaker(false);

  const os::FileInfo note = os::file_info(recording_path_);
  if (note.exists && note.size != 0) {
    os::refresh_note(notes, recording_path_);
  } else {
    os::remove_note(notes, recording_path_);
    os::delete_file(recording_path_);
  }
  recording_path_.clear();
  notify(Hint{Hint::notes_changed});
}

void Document::user_stop() {
  if (play_chain) {
    // Where the listener is, not where the reader has got to, which is up
    // to a second and a half further on.
    const int64_t heard = heard_position(*play_chain, player);
    if (heard < play_chain->reader().length_units()) {
      resume_path = SelectedPath;
      resume_position = heard;
      os::get_log() << u"resume at " << static_cast<long>(heard) << u"\n";
    }
  }
  stop();
}

void Document::pause(bool on) {
  if (!is_playing() && !is_recording()) return;
  paused = on;
  if (play_chain) {
    if (on)
      player.pause();
    else
      player.play();
    return;
  }
  // The recorder runs on and the level meter still measures; nothing goes
  // past it to be timed or written.
  audio::link<audio::PCMData>(level_meter, on ? nullptr : &gate);
}
