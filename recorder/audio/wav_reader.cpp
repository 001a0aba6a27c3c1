/*
 * Turns a WAV recording into audio blocks that can be sought by time or unit and pushed down a
 * chain. The constructor parses the header once, and valid_ then decides whether the other
 * operations touch the stream. Seconds become units in units_at, seek_units keeps them inside
 * length_units, and get_data reads on from there; copy_units repeats get_data and pushes each
 * block. PCM takes its position from the file pointer, while the block readers keep position_
 * beside it and must move both together. Methods call each other with the mutex held, so it has to
 * be recursive.
 */
#include "recorder/audio/wav_reader.h"

#include <algorithm>
#include <cmath>

#include "base/file.h"

namespace audio {

namespace {

// copy_units hands data on in pieces of at most this many frames or blocks.
constexpr int64_t copy_piece = 5000;

// The integer part of a product that may be anything a broken header or a
// caller makes of it, kept far enough inside the range of a unit count that
// multiplying it by a 16-bit block align cannot overflow (2^40 frames are
// years of audio at any rate).
int64_t whole_part(double value) {
  // std::clamp cannot bound a NaN, and casting one to an integer is undefined, so it is caught
  // first.
  if (!(value == value)) return 0;  // NaN
  const double limit = 1099511627776.0;
  return static_cast<int64_t>(std::trunc(std::clamp(value, -limit, limit)));
}

}  // namespace

// Common part

FileReaderWAV::FileReaderWAV(std::unique_ptr<liba::StreamReader> stream, std::unique_ptr<WAVInfo> info)
    : file_(std::move(stream)), info_(std::move(info)) {
  // Reading starts wherever parse_wav_header leaves the stream, since nothing here seeks to the
  // data before the first get_data. A null stream just leaves the reader invalid.
  valid_ = file_ && parse_wav_header(*file_, *info_);
}

std::unique_ptr<liba::StreamReader> FileReaderWAV::open_file(const std::u16string& path) {
  return std::make_unique<os::File>(path, os::File::read_mode);
}

uint32_t FileReaderWAV::bytes_left() {
  const uint32_t size = file_->size();
  const uint32_t at = file_->tell();
  return at < size ? size - at : 0;
}

// With data at offset 44 in a file of 1044 bytes, a claim of 0 or 5000 gives 1000, and a claim of
// 600 gives 600, which keeps later chunks out of the audio.
int64_t FileReaderWAV::data_bytes() {
  const uint32_t size = file_->size();
  const int64_t held = size > data_offset() ? size - data_offset() : 0;
  // The field is signed; read as unsigned, a chunk over 2 GiB does not turn negative.
  const uint32_t claimed = static_cast<uint32_t>(info_->data_size);
  return claimed == 0 ? held : std::min<int64_t>(claimed, held);
}

bool FileReaderWAV::is_valid() {
  liba::ScopedLock lock(mutex_);
  return valid_;
}

bool FileReaderWAV::at_end() {
  liba::ScopedLock lock(mutex_);
  return !valid_ || position_units() >= length_units();
}

int32_t FileReaderWAV::channels() {
  liba::ScopedLock lock(mutex_);
  return valid_ ? info_->channels : 0;
}

int32_t FileReaderWAV::bits_per_sample() {
  liba::ScopedLock lock(mutex_);
  return valid_ ? info_->bits_per_sample : 0;
}

int32_t FileReaderWAV::sample_rate() {
  liba::ScopedLock lock(mutex_);
  return valid_ ? info_->sample_rate : 0;
}

int32_t FileReaderWAV::bit_rate() {
  liba::ScopedLock lock(mutex_);
  return valid_ ? static_cast<int32_t>(static_cast<uint32_t>(info_->avg_bytes_per_sec) * 8u) : 0;
}

const WAVInfo& FileReaderWAV::format() {
  liba::ScopedLock lock(mutex_);
  return *info_;
}

// PCM

FileReaderWAVPCM::FileReaderWAVPCM(const std::u16string& path) : FileReaderWAVPCM(open_file(path)) {}

FileReaderWAVPCM::FileReaderWAVPCM(std::unique_ptr<liba::StreamReader> stream)
    : FileReaderWAV(std::move(stream), std::make_unique<WAVInfoPCM>()) {}

PCMData FileReaderWAVPCM::get_data(int32_t frames) {
  liba::ScopedLock lock(mutex_);
  if (!valid_ || frames <= 0) return PCMData{};
  const uint32_t align = info_->block_align;
  // With 4-byte frames, a request for 100 frames with 300 bytes left reads 300 bytes, or 75
  // frames.
  const int64_t bytes = std::min<int64_t>(static_cast<int64_t>(frames) * align, length_units() - position_units());
  if (bytes <= 0) return PCMData{};
  SharedBuffer samples(static_cast<uint32_t>(bytes));
  const uint32_t got = file_->read(samples.writable(), static_cast<uint32_t>(bytes));
  // Should the file shrink under us, what was read is delivered in whole
  // frames and the position stays on a frame.
  const uint32_t whole = got - got % align;
  // Ten bytes read with 4-byte frames keep 8 and step the file back 2, since position_units is
  // worked out from the file pointer.
  if (whole != got) file_->seek(file_->tell() - (got - whole));
  if (whole == 0) return PCMData{};
  PCMData block;
  block.samples = whole == bytes ? samples : SharedBuffer::slice(samples, 0, whole);
  block.channels = info_->channels;
  block.bits_per_sample = info_->bits_per_sample;
  block.sample_rate = info_->sample_rate;
  return block;
}

int64_t FileReaderWAVPCM::units_at(double seconds) {
  liba::ScopedLock lock(mutex_);
  if (!valid_) return 0;
  // Whole frames are taken before the multiplication, so the result falls on a frame: at 44100 Hz
  // with 4-byte frames, 0.5 seconds is 22050 frames, or 88200 bytes.
  return whole_part(static_cast<double>(info_->sample_rate) * seconds) * info_->block_align;
}

double FileReaderWAVPCM::seconds_at(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!valid_ || info_->block_align == 0 || info_->sample_rate == 0) return 0;
  return static_cast<double>(units) / info_->block_align / info_->sample_rate;
}

int64_t FileReaderWAVPCM::length_units() {
  liba::ScopedLock lock(mutex_);
  if (!valid_) return 0;
  const int64_t bytes = data_bytes();
  return bytes - bytes % info_->block_align;
}

int64_t FileReaderWAVPCM::position_units() {
  liba::ScopedLock lock(mutex_);
  if (!valid_) return 0;
  return static_cast<int64_t>(file_->tell()) - data_offset();
}

void FileReaderWAVPCM::seek_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!valid_) return;
  // Clamping comes first, so the cast below cannot wrap; then the offset is rounded down to a
  // frame, 7 becoming 4 with 4-byte frames.
  units = std::clamp<int64_t>(units, 0, length_units());
  units -= units % info_->block_align;
  file_->seek(static_cast<uint32_t>(data_offset() + units));
}

void FileReaderWAVPCM::copy_seconds(double seconds) {
  liba::ScopedLock lock(mutex_);
  copy_units(units_at(seconds));
}

// Takes bytes but works in frames, so 10 bytes of 4-byte frames copy 2 frames; 12000 frames go on
// as 5000, 5000 and 2000. The mutex stays held during push, so calls from other threads wait until
// the copy ends.
void FileReaderWAVPCM::copy_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!valid_ || info_->block_align == 0) return;
  int64_t frames = units / info_->block_align;
  while (frames > 0) {
    const PCMData block = get_data(static_cast<int32_t>(std::min(frames, copy_piece)));
    const int32_t got = block.frames();
    if (got == 0) break;
    push<PCMData>(*this, block);
    frames -= got;
  }
}

// ADPCM and GSM

template <typename Info, typename Data>
FileReaderWAVBlocks<Info, Data>::FileReaderWAVBlocks(std::unique_ptr<liba::StreamReader> stream)
    : FileReaderWAV(std::move(stream), std::make_unique<Info>()) {}

template <typename Info, typename Data>
Data FileReaderWAVBlocks<Info, Data>::get_data(int32_t blocks) {
  liba::ScopedLock lock(mutex_);
  const uint32_t align = info_->block_align;
  if (!valid_ || blocks <= 0 || align == 0) return Data{};
  const int64_t n = std::min<int64_t>(blocks, length_units() - position_);
  if (n <= 0) return Data{};
  // Read no more than the file still holds, whatever the fact chunk claims.
  const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(n * align, bytes_left()));
  SharedBuffer bytes(wanted);
  const uint32_t got = wanted ? file_->read(bytes.writable(), wanted) : 0;
  const uint32_t whole = got / align;
  position_ += whole;
  // With 256-byte blocks, 600 bytes read from the start count as 2 blocks with 88 bytes over, so
  // the file goes back to 512 bytes into the data.
  if (got % align != 0)
    file_->seek(static_cast<uint32_t>(std::min<int64_t>(data_offset() + position_ * align, UINT32_MAX)));
  if (whole == 0) return Data{};
  return make_block(SharedBuffer::slice(bytes, 0, whole * align));
}

template <typename Info, typename Data>
int64_t FileReaderWAVBlocks<Info, Data>::units_at(double seconds) {
  liba::ScopedLock lock(mutex_);
  if (!valid_ || info().samples_per_block == 0) return 0;
  // Rounds down to the block holding that moment: at 8000 Hz and 320 samples a block, 0.05 seconds
  // is 400 samples, or 1.25 blocks, and gives 1.
  return whole_part(static_cast<double>(info_->sample_rate) * seconds / info().samples_per_block);
}

template <typename Info, typename Data>
double FileReaderWAVBlocks<Info, Data>::seconds_at(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!valid_ || info_->sample_rate == 0) return 0;
  return static_cast<double>(units) * info().samples_per_block / info_->sample_rate;
}

template <typename Info, typename Data>
int64_t FileReaderWAVBlocks<Info, Data>::length_units() {
  liba::ScopedLock lock(mutex_);
  if (!valid_) return 0;
  const int64_t blocks = data_bytes() / info_->block_align;
  // Other programs count the samples truly recorded, so the last block is
  // often only partly used; it still holds the end of the note and is played.
  // A count the blocks cannot hold (or none at all) says nothing, and the
  // note is as long as its whole blocks.
  const int64_t per_block = info().samples_per_block;
  const int64_t counted = info().fact_samples;
  // With 320 samples a block and 5 blocks held, a count of 700 gives (700 + 319) / 320 = 3, while
  // 2000 exceeds the 1600 that fit and gives 5. A per_block of 0 fails the test too, so the
  // division is not reached.
  if (counted > 0 && counted <= blocks * per_block) return (counted + per_block - 1) / per_block;
  return blocks;
}

template <typename Info, typename Data>
int64_t FileReaderWAVBlocks<Info, Data>::position_units() {
  liba::ScopedLock lock(mutex_);
  return valid_ ? position_ : 0;
}

template <typename Info, typename Data>
void FileReaderWAVBlocks<Info, Data>::seek_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!valid_) return;
  units = std::clamp<int64_t>(units, 0, length_units());
  // Skipping the seek is right only because position_ and the file pointer move together.
  if (units == position_) return;
  position_ = units;
  file_->seek(static_cast<uint32_t>(
      std::min<int64_t>(data_offset() + units * static_cast<int64_t>(info_->block_align), UINT32_MAX)));
}

template <typename Info, typename Data>
void FileReaderWAVBlocks<Info, Data>::copy_seconds(double seconds) {
  liba::ScopedLock lock(mutex_);
  copy_units(units_at(seconds));
}

template <typename Info, typename Data>
void FileReaderWAVBlocks<Info, Data>::copy_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!valid_ || info_->block_align == 0) return;
  while (units > 0) {
    const Data block = get_data(static_cast<int32_t>(std::min(units, copy_piece)));
    const int64_t got = block.bytes.length() / info_->block_align;
    if (got == 0) break;
    push<Data>(*this, block);
    units -= got;
  }
}

// The template bodies live in this .cpp, so a new pair of types needs an instantiation here, or
// its users fail to link.
template class FileReaderWAVBlocks<WAVInfoADPCM, ADPCMData>;
template class FileReaderWAVBlocks<WAVInfoGSM, GSMData>;

FileReaderWAVADPCM::FileReaderWAVADPCM(const std::u16string& path) : FileReaderWAVADPCM(open_file(path)) {}

FileReaderWAVADPCM::FileReaderWAVADPCM(std::unique_ptr<liba::StreamReader> stream)
    : FileReaderWAVBlocks(std::move(stream)) {}

// FileWriterWAVADPCM compares these format fields with its header, and one left out would make it
// refuse the block.
ADPCMData FileReaderWAVADPCM::make_block(const SharedBuffer& bytes) {
  ADPCMData block;
  block.bytes = bytes;
  block.channels = info_->channels;
  block.bits_per_sample = info_->bits_per_sample;
  block.sample_rate = info_->sample_rate;
  block.block_size = info_->block_align;
  return block;
}

FileReaderWAVGSM::FileReaderWAVGSM(const std::u16string& path) : FileReaderWAVGSM(open_file(path)) {}

FileReaderWAVGSM::FileReaderWAVGSM(std::unique_ptr<liba::StreamReader> stream)
    : FileReaderWAVBlocks(std::move(stream)) {}

GSMData FileReaderWAVGSM::make_block(const SharedBuffer& bytes) {
  GSMData block;
  block.bytes = bytes;
  return block;
}

}  // namespace audio
