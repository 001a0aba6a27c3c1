#include "recorder/audio/mp3_writer.h"

#include <algorithm>
#include <cstring>

#include "recorder/audio/mp3_frame_header.h"


namespace audio {

namespace {

constexpr uint32_t buffer_size = 4096;

}  // namespace

FileWriterMP3::FileWriterMP3(const std::u16string& path, bool append)
    : buffer_(buffer_size), append_(append), path_(path) {
  if (!append) {
    file_ = std::make_unique<os::File>(path, os::File::write_new);
    return;
  }
  // Opening for reading and writing would create a missing file; extending
  // nothing is a failure, not a new empty note.
  if (!os::File(path, os::File::read_mode).good()) {
    ok_ = false;
    return;
  }
  file_ = std::make_unique<os::File>(path, os::File::read_write);
  accepted_ = file_->size();
  frames_end_ = walked_ = static_cast<uint32_t>(accepted_);
  ok_ = file_->good() && file_->seek(static_cast<uint32_t>(accepted_));
}

FileWriterMP3::~FileWriterMP3() {
  liba::ScopedLock lock(mutex());
  if (!file_) return;
  flush_buffer();
  // Only a file this writer created is removed: one it could not open (a
  // read-only note of that name) is not its own.
  const bool empty = !append_ && file_->is_open() && file_->size() == 0;
  file_.reset();
  if (empty) os::delete_file(path_);
}

bool FileWriterMP3::is_ok() {
  liba::ScopedLock lock(mutex());
  return ok_ && file_ && file_->is_open();
}

int64_t FileWriterMP3::length_units() {
  liba::ScopedLock lock(mutex());
  return accepted_;
}

void FileWriterMP3::on_data(const MP3Data& block) {
  liba::ScopedLock lock(mutex());
  if (!ok_ || !file_) return;
  const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(std::max(block.byte_count, 0)),
                                            block.bytes.length());
  if (count == 0) return;
  accepted_ += count;
  if (fill_ + count > buffer_size) {
    flush_buffer();
    if (!ok_) return;
  }
  if (count <= buffer_size) {
    std::memcpy(buffer_.data() + fill_, block.bytes.data(), count);
    fill_ += count;
  } else {
    write(block.bytes.data(), count);
  }
}

void FileWriterMP3::flush_buffer() {
  if (fill_ > 0 && ok_) write(buffer_.data(), fill_);
  fill_ = 0;
}

void FileWriterMP3::write(const uint8_t* bytes, uint32_t count) {
  const uint32_t end = file_->tell();
  // Offsets in the file are 32-bit: a note that would pass 4 GiB is treated
  // like a full disk.
  if (static_cast<uint64_t>(end) + count <= 0xFFFFFFFFu && file_->write(bytes, count) == count) {
    walk_frames(bytes, count);
    return;
  }
  // A frame cut short would be the last thing a player meets: the file ends
  // with the last whole one.
  const uint32_t keep = walking_ ? frames_end_ : end;
  file_->truncate(keep);
  file_->seek(keep);
  ok_ = false;
}

void FileWriterMP3::walk_frames(const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; walking_ && i < count;) {
    if (frame_left_ > 0) {
      const uint32_t step = std::min(frame_left_, count - i);
      frame_left_ -= step;
      i += step;
      walked_ += step;
    } else {
      header_[header_fill_++] = bytes[i++];
      ++walked_;
      if (header_fill_ < 4) continue;
      header_fill_ = 0;
      MP3FrameHeader header;
      walking_ = parse_mp3_frame_header(header_, &header);
      frame_left_ = walking_ ? static_cast<uint32_t>(header.frame_length) - 4 : 0;
    }
    if (walking_ && frame_left_ == 0 && header_fill_ == 0) frames_end_ = walked_;
  }
}

}  // namespace audio
