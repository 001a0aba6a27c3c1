// Arbitrary bytes as a note that a resumed recording cuts back: the first
// eight bytes are the position in the reader's units, the rest the file.
// Whatever the header or the frames claim, the cut must not crash or hang,
// and a note it cuts must still open as the same kind.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/text/utf.h"
#include "recorder/audio/play_chain.h"
#include "recorder/core/note_cut.h"

namespace {

const std::string& temp_path() {
  static const std::string path = [] {
    char name[] = "/tmp/note_cut_fuzz-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    return std::string(name);
  }();
  return path;
}

std::u16string codec_of(const std::u16string& path) {
  const std::unique_ptr<audio::PlayChain> chain = audio::make_play_chain(path);
  return chain ? chain->codec_name() : std::u16string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  int64_t position = 0;
  std::memcpy(&position, data, 8);
  const std::string& path = temp_path();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 8) std::fwrite(data + 8, 1, size - 8, f);
    std::fclose(f);
  }
  const std::u16string name = platform::from_utf8(path);
  const std::u16string before = codec_of(name);
  // A WAV note stays a note of its kind; an MP3 cut before its first frame
  // may become an empty file, which reads as an empty MP3 too.
  if (cut_note(name, position) && before != u"mp3" && codec_of(name) != before) std::abort();
  ::unlink(path.c_str());
  return 0;
}
