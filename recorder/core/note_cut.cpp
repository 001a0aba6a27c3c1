#include "recorder/core/note_cut.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "base/file.h"
#include "recorder/audio/mp3_frame_header.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/play_chain.h"
#include "recorder/audio/wav_info.h"

namespace {

constexpr uint32_t id3v1_size = 128;

// The offset of the cut in a WAV note, with the header's sizes to go with it.
template <typename Info>
bool cut_wav(const std::u16string& path, int64_t position) {
  os::File file(path, os::File::read_write);
  Info info;
  audio::WAVLayout layout;
  if (!file.good() || !audio::parse_wav_header(file, info, &layout) || info.block_align == 0) return false;

  // An interrupted recording has no data size yet, and a damaged one may
  // claim more than the file holds: the data is what is really there.
  const uint32_t size = file.size();
  const int64_t offset = info.data_offset;
  const int64_t held = size > offset ? size - offset : 0;
  const int64_t claimed = static_cast<uint32_t>(info.data_size);
  const int64_t data = claimed == 0 ? held : std::min(claimed, held);

  const int64_t unit = std::is_same_v<Info, audio::WAVInfoPCM> ? 1 : info.block_align;
  int64_t keep = std::clamp<int64_t>(position, 0, data / unit) * unit;
  keep -= keep % info.block_align;
  info.data_size = static_cast<int32_t>(keep);
  info.riff_size = static_cast<int32_t>(offset + keep - 8);
  bool done = file.truncate(static_cast<uint32_t>(offset + keep)) && file.seek(4) &&
              audio::wav::write_i32(file, info.riff_size) && file.seek(static_cast<uint32_t>(offset - 4)) &&
              audio::wav::write_i32(file, info.data_size);
  if constexpr (!std::is_same_v<Info, audio::WAVInfoPCM>) {
    const int64_t samples = keep / info.block_align * info.samples_per_block;
    if (done && layout.fact_samples_offset)
      done = file.seek(layout.fact_samples_offset) &&
             audio::wav::write_i32(file, samples <= INT32_MAX ? static_cast<int32_t>(samples) : 0);
  }
  return done;
}

// Where the frame that holds `position` starts: the frames are walked as the
// player finds them, so tags and garbage before the first frame stay, and a
// frame cut short by the end of the file counts as missing.
int64_t mp3_cut_offset(const std::u16string& path, int64_t position, uint32_t file_size) {
  audio::FileReaderMP3 reader(path);
  int64_t cut = -1;
  for (;;) {
    const audio::MP3Data frame = reader.get_data(1);
    audio::MP3FrameHeader header;
    if (frame.empty() || frame.bytes.length() < 4 || !audio::parse_mp3_frame_header(frame.bytes.data(), &header))
      break;
    const int64_t end = reader.position_units();
    const int64_t start = end - header.frame_length;
    if (cut < 0) cut = start;  // before the first frame: cut there
    if (end > file_size || end > position) {
      cut = std::max(cut, start);
      break;
    }
    cut = end;
  }
  return cut;
}

bool cut_mp3(const std::u16string& path, int64_t position) {
  os::File file(path, os::File::read_write);
  if (!file.good()) return false;
  const uint32_t size = file.size();
  const int64_t cut = mp3_cut_offset(path, position, size);
  if (cut < 0) return false;
  std::string tag(id3v1_size, '\0');
  const bool tagged = size >= cut + id3v1_size && file.seek(size - id3v1_size) &&
                      file.read(tag.data(), id3v1_size) == id3v1_size && tag.compare(0, 3, "TAG") == 0;
  if (!file.truncate(static_cast<uint32_t>(cut))) return false;
  return !tagged || file.write(tag.data(), id3v1_size) == id3v1_size;
}

}  // namespace

bool cut_note(const std::u16string& path, int64_t position) {
  std::u16string codec;
  {
    const std::unique_ptr<audio::PlayChain> chain = audio::make_play_chain(path);
    if (!chain) return false;
    codec = chain->codec_name();
  }
  if (codec == u"PCM") return cut_wav<audio::WAVInfoPCM>(path, position);
  if (codec == u"ADPCM") return cut_wav<audio::WAVInfoADPCM>(path, position);
  if (codec == u"GSM") return cut_wav<audio::WAVInfoGSM>(path, position);
  if (codec == u"mp3") return cut_mp3(path, position);
  return false;
}
