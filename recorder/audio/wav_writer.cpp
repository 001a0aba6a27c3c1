#include "recorder/audio/wav_writer.h"

#include <type_traits>

namespace audio {

namespace {

// Offsets and sizes inside a file are unsigned 32-bit; data that would pass
// 4 GiB cannot be described by the header and is refused like a full disk.
constexpr uint64_t max_file_size = 0xFFFFFFFFu;

int32_t frame_size(int32_t channels, int32_t bits) { return channels * ((bits + 7) / 8); }

int32_t riff_size_of(const WAVInfo& info) {
  return static_cast<int32_t>(static_cast<uint32_t>(info.data_offset) + static_cast<uint32_t>(info.data_size) - 8u);
}

}  // namespace

template <typename Info, typename Data>
FileWriterWAV<Info, Data>::FileWriterWAV(const std::u16string& path, bool append, Info defaults)
    : info_(std::move(defaults)), path_(path) {
  if (append) open_for_append();
}

template <typename Info, typename Data>
FileWriterWAV<Info, Data>::~FileWriterWAV() {
  // Lets a block being written on another thread finish first.
  liba::ScopedLock lock(this->mutex());
  finish();
}

// Extending an existing note: its header must be one we accept, and its data
// chunk becomes the end of the file, dropping any chunk that followed it.
template <typename Info, typename Data>
void FileWriterWAV<Info, Data>::open_for_append() {
  ok_ = false;
  // Opening for reading and writing would create a missing file; appending
  // to nothing is a failure, not a new empty file.
  if (!os::File(path_, os::File::read_mode).good()) return;
  file_ = std::make_unique<os::File>(path_, os::File::read_write);
  if (!file_->good() || !parse_wav_header(*file_, info_, &layout_)) {
    // Never touch a file whose header we did not understand.
    file_.reset();
    return;
  }
  // An interrupted recording has data size 0, and a broken one may claim
  // more than the file holds: then the data is what the file really has.
  const uint32_t file_size = file_->size();
  const uint32_t offset = static_cast<uint32_t>(info_.data_offset);
  const int64_t available = file_size > offset ? file_size - offset : 0;
  const int64_t claimed = static_cast<uint32_t>(info_.data_size);
  int64_t data = claimed == 0 || claimed > available ? available : claimed;
  data -= data % info_.block_align;
  info_.data_size = static_cast<int32_t>(data);
  units_ = refreshed_units_ = data / info_.block_align;
  if constexpr (!std::is_same_v<Info, WAVInfoPCM>) {
    // A repaired data chunk gets the count of its blocks, and so does a count
    // the blocks cannot hold; otherwise the new samples would be counted
    // from a figure that ends inside the old audio.
    const int64_t counted = info_.fact_samples;
    if (data != claimed || counted <= 0 || counted > units_ * info_.samples_per_block) count_samples();
  }
  appended_ = true;
  ok_ = file_->truncate(static_cast<uint32_t>(offset + data));
}

template <typename Info, typename Data>
int64_t FileWriterWAV<Info, Data>::samples_per_unit() const {
  if constexpr (std::is_same_v<Info, WAVInfoPCM>)
    return 1;
  else
    return info_.samples_per_block;
}

template <typename Info, typename Data>
void FileWriterWAV<Info, Data>::count_samples() {
  if constexpr (!std::is_same_v<Info, WAVInfoPCM>) {
    // Counted wide: a note near the top of the field must not wrap. A count
    // beyond the field is left at 0, which readers take as "as long as the
    // data".
    const int64_t samples = units_ * samples_per_unit();
    info_.fact_samples = samples <= INT32_MAX ? static_cast<int32_t>(samples) : 0;
  }
}

template <typename Info, typename Data>
bool FileWriterWAV<Info, Data>::write_sizes() {
  info_.riff_size = riff_size_of(info_);
  bool done = file_->seek(4) && wav::write_i32(*file_, info_.riff_size);
  if constexpr (!std::is_same_v<Info, WAVInfoPCM>) {
    if (layout_.fact_samples_offset)
      done = done && file_->seek(layout_.fact_samples_offset) && wav::write_i32(*file_, info_.fact_samples);
  }
  return done && file_->seek(static_cast<uint32_t>(info_.data_offset) - 4u) &&
         wav::write_i32(*file_, info_.data_size);
}

// A few positioned writes, then back to the end of the data, where the next
// block goes.
template <typename Info, typename Data>
void FileWriterWAV<Info, Data>::refresh_sizes() {
  if ((units_ - refreshed_units_) * samples_per_unit() * 2 < info_.sample_rate) return;
  refreshed_units_ = units_;
  ok_ = write_sizes() && file_->seek(static_cast<uint32_t>(info_.data_offset) +
                                     static_cast<uint32_t>(info_.data_size));
}

template <typename Info, typename Data>
void FileWriterWAV<Info, Data>::finish() {
  if (!file_) return;
  if (appended_) {
    // The existing header may be laid out differently from ours (a longer fmt
    // chunk, other chunks before the data), so only its sizes are updated.
    write_sizes();
  } else {
    info_.riff_size = riff_size_of(info_);
    write_wav_header(*file_, info_);
  }
  file_.reset();
}

template <typename Info, typename Data>
bool FileWriterWAV<Info, Data>::is_ok() {
  liba::ScopedLock lock(this->mutex());
  return ok_;
}

template <typename Info, typename Data>
int64_t FileWriterWAV<Info, Data>::length_units() {
  liba::ScopedLock lock(this->mutex());
  if constexpr (std::is_same_v<Info, WAVInfoPCM>)
    return units_ * frame_size(info_.channels, info_.bits_per_sample);
  else
    return units_;
}

template <typename Info, typename Data>
Data FileWriterWAV<Info, Data>::process(const Data& block) {
  if (!ok_ || block.empty()) return block;
  if (!file_) {
    if (!init_header(block)) {
      ok_ = false;
      return block;
    }
    file_ = std::make_unique<os::File>(path_, os::File::write_new);
    info_.riff_size = riff_size_of(info_);
    ok_ = file_->good() && write_wav_header(*file_, info_);
    if (!ok_) return block;
    // Our headers end with the fact count, then "data" and its size.
    if (info_.has_fact()) layout_.fact_samples_offset = static_cast<uint32_t>(info_.data_offset) - 12u;
  }
  ok_ = write_block(block);
  count_samples();
  if (ok_) refresh_sizes();
  return block;
}

template <typename Info, typename Data>
bool FileWriterWAV<Info, Data>::write_units(const SharedBuffer& bytes, uint32_t unit_size, uint32_t* units) {
  *units = 0;
  if (unit_size == 0) return false;
  // A trailing piece of a unit cannot be described by the header; it is left
  // out rather than written and cut again.
  const uint32_t wanted = bytes.length() - bytes.length() % unit_size;
  if (wanted == 0) return true;
  const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(info_.data_offset)) +
                       static_cast<uint32_t>(info_.data_size);
  if (end + wanted > max_file_size) return false;
  const uint32_t written = file_->write(bytes.data(), wanted);
  *units = written / unit_size;
  info_.data_size = static_cast<int32_t>(static_cast<uint32_t>(info_.data_size) + *units * unit_size);
  if (written % unit_size != 0) {
    file_->truncate(static_cast<uint32_t>(info_.data_offset) + static_cast<uint32_t>(info_.data_size));
    return false;
  }
  return written == wanted;
}

template class FileWriterWAV<WAVInfoPCM, PCMData>;
template class FileWriterWAV<WAVInfoADPCM, ADPCMData>;
template class FileWriterWAV<WAVInfoGSM, GSMData>;

// Defaults of new files

namespace {

WAVInfoPCM pcm_defaults() {
  WAVInfoPCM info;
  info.fmt_size = 16;
  info.data_offset = 44;
  info.format_tag = 1;
  return info;
}

WAVInfoADPCM adpcm_defaults() {
  WAVInfoADPCM info;
  info.fmt_size = 50;
  info.data_offset = 90;
  info.format_tag = 2;
  info.bits_per_sample = 4;
  info.coefficients = WAVInfoADPCM::standard_coefficients();
  info.coefficient_count = static_cast<int32_t>(info.coefficients.size());
  return info;
}

WAVInfoGSM gsm_defaults() {
  WAVInfoGSM info;
  info.format_tag = 0x31;
  info.channels = 1;
  info.sample_rate = 8000;
  info.avg_bytes_per_sec = 1625;
  info.block_align = 65;
  info.bits_per_sample = 0;
  info.fmt_size = 20;
  info.data_offset = 60;
  info.samples_per_block = 320;
  return info;
}

constexpr uint32_t gsm_block_size = 65;

}  // namespace

FileWriterWAVPCM::FileWriterWAVPCM(const std::u16string& path, bool append)
    : FileWriterWAV(path, append, pcm_defaults()) {}

int32_t FileWriterWAVPCM::bit_rate() {
  liba::ScopedLock lock(mutex());
  return info_.avg_bytes_per_sec * 8;
}

bool FileWriterWAVPCM::init_header(const PCMData& block) {
  const int32_t frame = block.frame_size();
  // A block without a usable format cannot be described.
  if (frame <= 0 || frame > 0xFFFF || block.sample_rate <= 0) return false;
  info_.channels = block.channels;
  info_.bits_per_sample = block.bits_per_sample;
  info_.sample_rate = block.sample_rate;
  info_.block_align = static_cast<uint16_t>(frame);
  info_.avg_bytes_per_sec = static_cast<int32_t>(static_cast<int64_t>(frame) * block.sample_rate);
  return true;
}

bool FileWriterWAVPCM::write_block(const PCMData& block) {
  if (block.channels != info_.channels || block.bits_per_sample != info_.bits_per_sample ||
      block.sample_rate != info_.sample_rate)
    return false;
  uint32_t frames;
  const bool done = write_units(block.samples, static_cast<uint32_t>(info_.block_align), &frames);
  units_ += frames;
  return done;
}

// Microsoft ADPCM

FileWriterWAVADPCM::FileWriterWAVADPCM(const std::u16string& path, bool append)
    : FileWriterWAV(path, append, adpcm_defaults()) {}

adpcm::BlockLayout FileWriterWAVADPCM::layout() {
  liba::ScopedLock lock(mutex());
  if (info_.block_align == 0) return {};
  return {info_.block_align, info_.samples_per_block};
}

bool FileWriterWAVADPCM::init_header(const ADPCMData& block) {
  if (block.bits_per_sample != 4 || block.sample_rate <= 0) return false;
  // The samples a block codes must fit the 16-bit header field.
  const int32_t samples = adpcm::samples_per_block(block.block_size, block.channels);
  if (samples == 0 || samples > 0xFFFF) return false;
  info_.channels = block.channels;
  info_.sample_rate = block.sample_rate;
  info_.block_align = static_cast<uint16_t>(block.block_size);
  info_.samples_per_block = static_cast<uint16_t>(samples);
  info_.avg_bytes_per_sec = static_cast<int32_t>(static_cast<int64_t>(block.block_size) * block.sample_rate / samples);
  return true;
}

bool FileWriterWAVADPCM::write_block(const ADPCMData& block) {
  if (block.channels != info_.channels || block.bits_per_sample != info_.bits_per_sample ||
      block.sample_rate != info_.sample_rate || block.block_size != info_.block_align)
    return false;
  uint32_t blocks;
  const bool done = write_units(block.bytes, info_.block_align, &blocks);
  units_ += blocks;
  return done;
}

// GSM 06.10

FileWriterWAVGSM::FileWriterWAVGSM(const std::u16string& path, bool append)
    : FileWriterWAV(path, append, gsm_defaults()) {}

bool FileWriterWAVGSM::init_header(const GSMData&) { return true; }

bool FileWriterWAVGSM::write_block(const GSMData& block) {
  uint32_t blocks;
  const bool done = write_units(block.bytes, gsm_block_size, &blocks);
  units_ += blocks;
  return done;
}

}  // namespace audio
