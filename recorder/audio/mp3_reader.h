#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/locks.h"
#include "base/nocopy.h"
#include "base/streams.h"
#include "recorder/audio/file_reader.h"
#include "recorder/audio/mp3_frame_header.h"
#include "recorder/audio/pipeline.h"

namespace audio {

// Finds the MPEG audio frames of a file and hands them on, one frame per
// request. The file's format is that of its first frame, which counts only
// when a second frame of the same stream follows it; durations and positions
// treat the file as constant bit rate. Units are bytes of the file. Garbage
// between frames, tags, and frames of another stream are skipped.
class FileReaderMP3 : public Provider<MP3Data>, public FileReader, liba::Nocopy {
 public:
  explicit FileReaderMP3(const std::u16string& path);
  explicit FileReaderMP3(std::unique_ptr<liba::StreamReader> stream);

  // One frame (the count is ignored): its bytes and what follows, with the
  // frame's length as the byte count; the empty block at the end.
  MP3Data get_data(int32_t count) override;

  bool is_valid() override;
  bool at_end() override;
  int32_t channels() override;
  int32_t bits_per_sample() override;
  int32_t sample_rate() override;
  int32_t bit_rate() override;
  int64_t units_at(double seconds) override;
  double seconds_at(int64_t units) override;
  int64_t length_units() override;
  int64_t position_units() override;
  void seek_units(int64_t units) override;
  void copy_seconds(double seconds) override;
  void copy_units(int64_t units) override;

  // The first frame's header (all zeros for an empty file).
  MP3FrameHeader first_frame();

 private:
  void find_first_frame();
  // Keeps enough of the file after the cursor in the buffer; true when it
  // read anything.
  bool refill();
  // Moves the cursor to the next header that parses; false at the end.
  bool search();
  bool next_frame(MP3Data* frame);
  int64_t cursor_position() const { return static_cast<int64_t>(bytes_read_) - fill_ + cursor_; }
  void seek_to(uint32_t position);

  std::unique_ptr<liba::StreamReader> file_;
  uint32_t file_size_ = 0;
  MP3FrameHeader first_;
  bool valid_ = false;
  liba::Mutex mutex_;
  std::vector<uint8_t> buffer_;
  uint32_t fill_ = 0;
  uint32_t cursor_ = 0;
  // File offset just after the buffer's end.
  uint32_t bytes_read_ = 0;
};

}  // namespace audio
