#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/file.h"
#include "recorder/audio/file_reader.h"
#include "recorder/audio/pipeline.h"

namespace audio {

// Writes MPEG audio frames into a note's file through a 4096-byte buffer, so
// that the storage sees few large writes. A new note's file is created at
// once and deleted again when nothing was written into it. Appending keeps
// the file and writes after its last whole frame, moving an ID3 version 1
// tag to the new end; only a layer 3 stream can be extended (the encoder's
// frames after layer 1 or 2 ones would be another stream, which players
// skip). A failed write cuts the file back to the end of the last whole
// frame and stops the writing for good, so what is on disk stays a playable
// run of whole frames.
class FileWriterMP3 : public Consumer<MP3Data>, public FileWriter {
 public:
  FileWriterMP3(const std::u16string& path, bool append = false);
  ~FileWriterMP3() override;

  void on_data(const MP3Data& block) override;

  bool is_ok() override;
  // Bytes of the file, those written and those still buffered, and the tag
  // that goes back at the end.
  int64_t length_units() override;

 private:
  void open_for_append();
  void write(const uint8_t* bytes, uint32_t count);
  // Puts the tag taken off the appended note back after the last frame.
  void restore_tag();
  void flush_buffer();
  // Follows the frames through the bytes written, by their headers.
  void walk_frames(const uint8_t* bytes, uint32_t count);

  std::unique_ptr<os::File> file_;
  bool ok_ = true;
  int64_t accepted_ = 0;
  std::vector<uint8_t> buffer_;
  uint32_t fill_ = 0;
  bool append_;
  std::u16string path_;
  // The appended note's ID3 version 1 tag, off the file while writing.
  std::vector<uint8_t> tag_;

  // The file offsets up to which the written bytes were walked and where the
  // last whole frame among them ends, the bytes of the current frame still
  // to come, and its header as far as it came. Bytes that are not frames
  // stop the walk: a failed write then cuts back to where it began.
  uint32_t walked_ = 0;
  uint32_t frames_end_ = 0;
  uint32_t frame_left_ = 0;
  uint8_t header_[4] = {};
  uint32_t header_fill_ = 0;
  bool walking_ = true;
};

}  // namespace audio
