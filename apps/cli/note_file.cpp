#include "apps/cli/note_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/text/utf.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/wav_reader.h"

namespace cli {

namespace {

// The first bytes of the file, as many as there are up to `count`.
std::string first_bytes(const std::string& path, size_t count) {
  std::string bytes(count, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  bytes.resize(std::fread(bytes.data(), 1, count, file));
  std::fclose(file);
  return bytes;
}

template <typename Reader>
bool try_reader(Note& note, const std::u16string& path, NoteFormat format, const char16_t* codec) {
  auto reader = std::make_unique<Reader>(path);
  if (!reader->is_valid()) return false;
  note.format = format;
  note.codec_name = codec;
  note.reader = std::move(reader);
  return true;
}

}  // namespace

Note open_note(const std::string& path) {
  Note note;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    note.format = NoteFormat::missing;
    return note;
  }
  if (st.st_size == 0) {
    note.format = NoteFormat::empty;
    return note;
  }
  const std::u16string wide = platform::from_utf8(path);
  if (try_reader<audio::FileReaderWAVPCM>(note, wide, NoteFormat::pcm_wav, u"PCM") ||
      try_reader<audio::FileReaderWAVADPCM>(note, wide, NoteFormat::adpcm_wav, u"ADPCM") ||
      try_reader<audio::FileReaderWAVGSM>(note, wide, NoteFormat::gsm_wav, u"GSM"))
    return note;
  // No decoder of these is built yet; their signatures keep them from being
  // taken for MP3.
  const std::string head = first_bytes(path, 4);
  if (head == "OggS") {
    note.format = NoteFormat::ogg;
    return note;
  }
  if (head.compare(0, 3, "MP+") == 0 || head == "MPCK") {
    note.format = NoteFormat::musepack;
    return note;
  }
  if (try_reader<audio::FileReaderMP3>(note, wide, NoteFormat::mp3, u"mp3")) return note;
  note.format = NoteFormat::unknown;
  return note;
}

const char* format_name(NoteFormat format) {
  switch (format) {
    case NoteFormat::pcm_wav: return "PCM WAV";
    case NoteFormat::adpcm_wav: return "Microsoft ADPCM WAV";
    case NoteFormat::gsm_wav: return "GSM 06.10 WAV";
    case NoteFormat::ogg: return "Ogg";
    case NoteFormat::musepack: return "Musepack";
    case NoteFormat::mp3: return "MP3";
    case NoteFormat::empty: return "empty";
    case NoteFormat::missing: return "missing";
    case NoteFormat::unknown: break;
  }
  return "unknown";
}

}  // namespace cli
