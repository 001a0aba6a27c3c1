#include "base/file.h"
#include "base/file_info.h"
#include "base/log.h"
#include "base/paths.h"
#include "platform/audio/wave_out.h"
#include "recorder/audio/record_quality.h"
#include "recorder/core/document.h"
#include "recorder/core/note_cut.h"
#include "recorder/notes/note_name.h"

namespace {

// Two starts in one second (or another program) may reach for the same name;
// each try after a taken one gets the next number of the name rule.
constexpr int name_tries = 20;

std::u16string decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

bool Document::record_new(const std::u16string& prefix, const std::u16string& subfolder) {
  if (is_recording()) {
    start_failure = StartFailure::busy;
    return false;
  }
  os::rebuild_storage_locations(storage_locations);
  std::u16string folder = store_folder();
  if (!subfolder.empty()) {
    while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
    folder += u"/" + subfolder;
  }
  os::get_log() << u"record_new " + folder + u"\n";
  const audio::RecordQuality* quality = audio::record_quality(Format);
  if (!quality || folder.empty() || !os::create_folders(folder)) {
    stop();
    start_failure = quality ? StartFailure::file : StartFailure::format;
    return false;
  }
  for (int attempt = 0; attempt < name_tries; ++attempt) {
    const std::u16string path = os::make_note_path(folder, prefix, quality->extension);
    if (record(path, quality->codec_name, quality->sample_rate, quality->bit_rate)) return true;
    if (start_failure != StartFailure::exists) return false;
  }
  return false;
}

bool Document::record(const std::u16string& path, const std::u16string& codec_name, int32_t sample_rate,
                      int32_t bit_rate) {
  os::get_log() << u"record " + path + u"\n";
  // First, so that a recording that runs is completed under its own name.
  stop();
  {
    // Made here, exclusively: a note of the same name made meanwhile, by
    // this program or another, is never overwritten.
    os::File file(path, os::File::create_new);
    if (!file.good()) {
      start_failure = os::file_info(path).exists ? StartFailure::exists : StartFailure::file;
      return false;
    }
  }
  os::insert_note(notes, path);
  SelectedPath = path;
  recording_path_ = path;
  notify(Hint{Hint::notes_changed});

  record_chain = audio::make_record_chain(path, codec_name, 1, 16, bit_rate, false);
  if (!record_chain) return abandon_start(StartFailure::format, true);
  recorder = std::make_unique<audio::RecorderPCM>(1, sample_rate, 16);
  if (!recorder->is_active()) return abandon_start(StartFailure::device, true);
  return start_recording(true);
}

bool Document::append() {
  stop();
  const std::u16string path = SelectedPath;
  os::get_log() << u"append " + path + u"\n";
  std::u16string codec;
  int32_t channels = 0, sample_rate = 0, bits = 0, bit_rate = 0;
  {
    const std::unique_ptr<audio::PlayChain> chain = audio::make_play_chain(path);
    if (!chain) return abandon_start(StartFailure::format, false);
    audio::FileReader& reader = chain->reader();
    codec = chain->codec_name();
    channels = reader.channels();
    sample_rate = reader.sample_rate();
    bit_rate = reader.bit_rate();
    // Coded notes are recorded from 16-bit PCM, whatever size their coded
    // samples have.
    bits = codec == u"PCM" ? reader.bits_per_sample() : 16;
  }
  // An empty file reads as an MP3 of no format: there is nothing to go on
  // from.
  if (channels <= 0 || sample_rate <= 0) return abandon_start(StartFailure::format, false);
  recorder = std::make_unique<audio::RecorderPCM>(channels, sample_rate, bits);
  if (!recorder->is_active()) return abandon_start(StartFailure::device, false);
  record_chain = audio::make_record_chain(path, codec, channels, bits, bit_rate, true);
  if (!record_chain) return abandon_start(StartFailure::format, false);
  if (!record_chain->writer().is_ok()) return abandon_start(StartFailure::file, false);
  recording_path_ = path;
  return start_recording(false);
}

bool Document::resume_recording() {
  stop();
  os::get_log() << u"resume_recording " + SelectedPath + u" " + decimal(resume_position) + u"\n";
  // The position says where this note's playback was heard; in another
  // note it would cut anywhere.
  if (resume_path.empty() || resume_path != SelectedPath) {
    start_failure = StartFailure::file;
    return false;
  }
  if (!cut_note(SelectedPath, resume_position)) {
    start_failure = StartFailure::file;
    return false;
  }
  // From here the note goes on with new audio: the place heard is gone.
  resume_path.clear();
  resume_position = 0;
  os::refresh_note(notes, SelectedPath);
  return append();
}

bool Document::start_recording(bool switch_speaker) {
  time_meter.reset();
  gate.reset();
  silence_watch.reset();
  audio::link<audio::PCMData>(*recorder, &silence_watch);
  audio::link<audio::PCMData>(level_meter, &gate);
  audio::link<audio::PCMData>(buffer, &record_chain->input());
  paused = false;
  silence_notice.arm();
  platform::play_sound_file(os::expand_path(u"%app_path%/Voicbeep.wav"));
  if (switch_speaker && Speaker) speaker_switch.switch_speaker(true);
  if (recorder->start()) {
    start_failure = StartFailure::none;
    return true;
  }
  stop();
  start_failure = StartFailure::device;
  return false;
}

bool Document::abandon_start(StartFailure reason, bool new_note) {
  os::get_log() << u"start failed " << static_cast<int>(reason) << u"\n";
  recorder.reset();
  record_chain.reset();
  if (new_note) {
    os::remove_note(notes, recording_path_);
    os::delete_file(recording_path_);
    notify(Hint{Hint::notes_changed});
  }
  recording_path_.clear();
  stop();
  start_failure = reason;
  return false;
}

void Document::on_input_silent() {
  os::get_log() << u"input silent\n";
  notify(Hint{Hint::input_silent});
}
