#include "recorder/audio/mp3_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/file.h"

namespace audio {

namespace {

constexpr uint32_t buffer_size = 10000;
// A frame is handed on with at least this much of what follows it. The
// buffer is refilled while less than `keep` remains after the cursor, which
// holds the longest frame there is (MPEG-2 layer 2 at 160 kbit/s and 8000 Hz,
// 2881 bytes) in full.
constexpr uint32_t hand_on = 2000;
constexpr uint32_t keep = 4000;

}  // namespace

FileReaderMP3::FileReaderMP3(const std::u16string& path)
    : FileReaderMP3(std::make_unique<os::File>(path, os::File::read_mode)) {}

FileReaderMP3::FileReaderMP3(std::unique_ptr<liba::StreamReader> stream)
    : file_(std::move(stream)), buffer_(buffer_size) {
  find_first_frame();
}

void FileReaderMP3::find_first_frame() {
  if (!file_ || !file_->good()) return;
  file_size_ = file_->size();
  if (file_size_ == 0) {
    valid_ = true;
    return;
  }
  while (search()) {
    MP3FrameHeader first;
    parse_mp3_frame_header(&buffer_[cursor_], &first);
    cursor_ += static_cast<uint32_t>(first.frame_length);
    refill();
    MP3FrameHeader second;
    if (cursor_ + 4 <= fill_ && parse_mp3_frame_header(&buffer_[cursor_], &second) && second.same_stream(first)) {
      first_ = first;
      valid_ = true;
      break;
    }
  }
  seek_to(0);
}

void FileReaderMP3::seek_to(uint32_t position) {
  bytes_read_ = position;
  fill_ = 0;
  cursor_ = 0;
  file_->seek(position);
}

bool FileReaderMP3::refill() {
  if (cursor_ > fill_) {
    // A frame length took the cursor past the buffer: go on from there.
    seek_to(static_cast<uint32_t>(std::min<int64_t>(cursor_position(), file_size_)));
  }
  const uint32_t left = fill_ - cursor_;
  // Near the end of the file nothing is left to read: the buffer stays as it
  // is, rather than being moved for every byte the search steps over.
  if (left >= keep || bytes_read_ >= file_size_) return false;
  std::memmove(buffer_.data(), buffer_.data() + cursor_, left);
  const uint32_t got = file_->read(buffer_.data() + left, buffer_size - left);
  fill_ = left + got;
  cursor_ = 0;
  bytes_read_ += got;
  return got > 0;
}

bool FileReaderMP3::search() {
  refill();
  for (;;) {
    MP3FrameHeader header;
    while (cursor_ + 4 <= fill_) {
      if (parse_mp3_frame_header(&buffer_[cursor_], &header)) {
        // The frame and what follows it in the buffer, as far as the file
        // goes.
        refill();
        return true;
      }
      ++cursor_;
    }
    // Nothing more could be read: what is left cannot hold a header.
    if (!refill()) return false;
  }
}

bool FileReaderMP3::next_frame(MP3Data* frame) {
  MP3FrameHeader header;
  for (;;) {
    if (!search()) return false;
    parse_mp3_frame_header(&buffer_[cursor_], &header);
    if (header.same_stream(first_)) break;
    ++cursor_;
  }
  const uint32_t length = static_cast<uint32_t>(header.frame_length);
  const uint32_t available = fill_ - cursor_;
  const uint32_t copied = std::min(std::max(hand_on, length), available);
  frame->bytes = SharedBuffer(copied, &buffer_[cursor_]);
  // A frame cut short by the end of the file is handed on as far as it goes.
  frame->byte_count = static_cast<int32_t>(std::min(length, copied));
  cursor_ += length;
  return true;
}

MP3Data FileReaderMP3::get_data(int32_t) {
  liba::ScopedLock lock(mutex_);
  MP3Data frame;
  if (!valid_ || first_.frame_length == 0 || !next_frame(&frame)) return MP3Data{};
  return frame;
}

bool FileReaderMP3::is_valid() {
  liba::ScopedLock lock(mutex_);
  return valid_;
}

bool FileReaderMP3::at_end() {
  liba::ScopedLock lock(mutex_);
  return !valid_ || cursor_position() >= static_cast<int64_t>(file_size_) - 4;
}

int32_t FileReaderMP3::channels() {
  liba::ScopedLock lock(mutex_);
  return first_.channels;
}

int32_t FileReaderMP3::bits_per_sample() { return 16; }

int32_t FileReaderMP3::sample_rate() {
  liba::ScopedLock lock(mutex_);
  return first_.sample_rate;
}

int32_t FileReaderMP3::bit_rate() {
  liba::ScopedLock lock(mutex_);
  return first_.bit_rate * 1000;
}

int64_t FileReaderMP3::units_at(double seconds) {
  liba::ScopedLock lock(mutex_);
  const double units = first_.bit_rate * seconds * 125.0;
  if (!(units == units)) return 0;  // NaN
  return static_cast<int64_t>(std::trunc(std::clamp(units, -1e15, 1e15)));
}

double FileReaderMP3::seconds_at(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (first_.bit_rate == 0) return 0;
  return static_cast<double>(units) * 8 / first_.bit_rate * 0.001;
}

int64_t FileReaderMP3::length_units() {
  liba::ScopedLock lock(mutex_);
  return file_size_;
}

int64_t FileReaderMP3::position_units() {
  liba::ScopedLock lock(mutex_);
  return cursor_position();
}

void FileReaderMP3::seek_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!valid_) return;
  seek_to(static_cast<uint32_t>(std::clamp<int64_t>(units, 0, file_size_)));
}

void FileReaderMP3::copy_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!valid_ || first_.frame_length == 0) return;
  const int64_t end = cursor_position() + units;
  MP3Data frame;
  while (cursor_position() < end && next_frame(&frame)) push<MP3Data>(*this, frame);
}

void FileReaderMP3::copy_seconds(double seconds) {
  liba::ScopedLock lock(mutex_);
  if (!valid_ || first_.frame_length == 0) return;
  const double end = seconds_at(cursor_position()) + seconds;
  MP3Data frame;
  while (seconds_at(cursor_position()) < end && next_frame(&frame)) push<MP3Data>(*this, frame);
}

MP3FrameHeader FileReaderMP3::first_frame() {
  liba::ScopedLock lock(mutex_);
  return first_;
}

}  // namespace audio
