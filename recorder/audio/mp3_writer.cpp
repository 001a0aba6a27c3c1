#include "recorder/audio/mp3_writer.h"

#include <algorithm>
#include <cstring>

#include "recorder/audio/mp3_append_point.h"
#include "recorder/audio/mp3_frame_header.h"
#include "recorder/audio/mp3_reader.h"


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
  open_for_append();
}

void FileWriterMP3::open_for_append() {
  // The note's stream as the player finds it. A missing file is refused
  // (opening for reading and writing would create it: extending nothing is
  // a failure, not a new empty note), and so is one without frames, or with
  // frames of another layer than the encoder's. An empty file has no stream
  // and takes any.
  MP3FrameHeader stream;
  {
    FileReaderMP3 reader(path_);
    stream = reader.first_frame();
    ok_ = reader.is_valid() && (stream.frame_length == 0 || stream.layer == 3);
  }
  if (!ok_) return;
  file_ = std::make_unique<os::File>(path_, os::File::read_write);
  const MP3AppendPoint point = stream.frame_length > 0 ? find_mp3_append_point(*file_, stream) : MP3AppendPoint{};
  ok_ = file_->good() && file_->truncate(point.audio_end) && file_->seek(point.audio_end);
  if (!ok_) return;
  tag_ = point.tag;
  frames_end_ = walked_ = point.audio_end;
  accepted_ = int64_t{point.audio_end} + static_cast<int64_t>(tag_.size());
}

FileWriterMP3::~FileWriterMP3() {
  liba::ScopedLock lock(mutex());
  if (!file_) return;
  flush_buffer();
  restore_tag();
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

void FileWriterMP3::restore_tag() {
  if (tag_.empty()) return;
  // After a failed write the file ends with the last whole frame; the tag
  // goes there, or, when even it does not fit, the file stays without it.
  const uint32_t end = file_->size();
  if (!file_->seek(end) || file_->write(tag_.data(), static_cast<uint32_t>(tag_.size())) != tag_.size())
    file_->truncate(end);
  tag_.clear();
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
