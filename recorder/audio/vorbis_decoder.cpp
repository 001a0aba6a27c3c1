#include "recorder/audio/vorbis_decoder.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdint>

#include "base/file.h"
#include "recorder/audio/sample_units.h"

namespace audio {

namespace {

// Tremor hands out at most one packet per read anyway; larger requests only
// cost memory.
constexpr int32_t most_frames_per_read = 8192;

liba::StreamReader& file_of(void* source) { return *static_cast<liba::StreamReader*>(source); }

size_t read_bytes(void* destination, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  // The library asks for bytes (size 1); whole items are what it counts.
  const size_t wanted = std::min<size_t>(size * count, UINT32_MAX);
  return file_of(source).read(destination, static_cast<uint32_t>(wanted)) / size;
}

int seek_bytes(void* source, ogg_int64_t offset, int whence) {
  liba::StreamReader& file = file_of(source);
  const int64_t base = whence == SEEK_CUR ? file.tell() : whence == SEEK_END ? file.size() : 0;
  // Offsets come from the library's own arithmetic on page positions; one
  // that leaves the range of a file position is a seek that cannot be done.
  if (offset < -base || offset > static_cast<int64_t>(UINT32_MAX) - base) return -1;
  file.seek(static_cast<uint32_t>(base + offset));
  return 0;
}

// The file belongs to the reader, which closes it itself.
int close_nothing(void*) { return 0; }

long tell_bytes(void* source) { return static_cast<long>(file_of(source).tell()); }

}  // namespace

struct DecoderVorbis::Library {
  OggVorbis_File file{};
  vorbis_info* info = nullptr;
};

DecoderVorbis::DecoderVorbis(const std::u16string& path)
    : DecoderVorbis(std::make_unique<os::File>(path, os::File::read_mode)) {}

DecoderVorbis::DecoderVorbis(std::unique_ptr<liba::StreamReader> stream)
    : file_(std::move(stream)), library_(std::make_unique<Library>()) {
  if (!file_ || !file_->good()) return;
  const ov_callbacks callbacks{read_bytes, seek_bytes, close_nothing, tell_bytes};
  // On failure the library clears its state itself.
  if (ov_open_callbacks(file_.get(), &library_->file, nullptr, 0, callbacks) != 0) return;
  library_->info = ov_info(&library_->file, -1);
  if (!library_->info) {
    ov_clear(&library_->file);
    return;
  }
  // The library's average divides by the duration in whole milliseconds
  // (a stream shorter than one would divide by zero) and comes out as 0 for
  // short files; the nominal rate stands in then.
  long rate = ov_time_total(&library_->file, -1) > 0 ? ov_bitrate(&library_->file, -1) : 0;
  if (rate <= 0) rate = library_->info->bitrate_nominal;
  bit_rate_ = static_cast<int32_t>(std::clamp<long>(rate, 0, INT32_MAX));
  const long links = ov_streams(&library_->file);
  for (int link = 0; link < links && plays_as_first_link(link); ++link)
    length_ += std::max<int64_t>(ov_pcm_total(&library_->file, link), 0);
}

bool DecoderVorbis::plays_as_first_link(int link) {
  const vorbis_info* info = ov_info(&library_->file, link);
  return info && info->rate == library_->info->rate && info->channels == library_->info->channels;
}

long DecoderVorbis::read_past_holes(uint8_t* into, int length, int* link) {
  long got;
  do {
    got = ov_read(&library_->file, reinterpret_cast<char*>(into), length, link);
  } while (got == OV_HOLE);
  return got;
}

DecoderVorbis::~DecoderVorbis() {
  liba::ScopedLock lock(mutex_);
  if (library_->info) ov_clear(&library_->file);
}

PCMData DecoderVorbis::get_data(int32_t frames) {
  liba::ScopedLock lock(mutex_);
  if (!library_->info || frames <= 0) return PCMData{};
  const int32_t channels = library_->info->channels;
  if (channels <= 0) return PCMData{};
  const int32_t n = std::min(frames, most_frames_per_read);
  SharedBuffer samples(static_cast<uint32_t>(n * channels * 2));
  int link = 0;
  const long got = read_past_holes(samples.writable(), static_cast<int>(samples.length()), &link);
  if (got <= 0 || !plays_as_first_link(link)) return PCMData{};
  PCMData block;
  block.samples = SharedBuffer::slice(samples, 0, static_cast<uint32_t>(got));
  block.channels = channels;
  block.bits_per_sample = 16;
  block.sample_rate = static_cast<int32_t>(library_->info->rate);
  return block;
}

bool DecoderVorbis::is_valid() {
  liba::ScopedLock lock(mutex_);
  return library_->info != nullptr;
}

bool DecoderVorbis::at_end() {
  liba::ScopedLock lock(mutex_);
  return !library_->info || position_units() >= length_units();
}

int32_t DecoderVorbis::channels() {
  liba::ScopedLock lock(mutex_);
  return library_->info ? library_->info->channels : 0;
}

int32_t DecoderVorbis::bits_per_sample() {
  liba::ScopedLock lock(mutex_);
  return library_->info ? 16 : 0;
}

int32_t DecoderVorbis::sample_rate() {
  liba::ScopedLock lock(mutex_);
  return library_->info ? static_cast<int32_t>(library_->info->rate) : 0;
}

int32_t DecoderVorbis::bit_rate() {
  liba::ScopedLock lock(mutex_);
  return bit_rate_;
}

int64_t DecoderVorbis::units_at(double seconds) { return samples_at(sample_rate(), seconds); }

double DecoderVorbis::seconds_at(int64_t units) { return seconds_of(sample_rate(), units); }

int64_t DecoderVorbis::length_units() {
  liba::ScopedLock lock(mutex_);
  return length_;
}

int64_t DecoderVorbis::position_units() {
  liba::ScopedLock lock(mutex_);
  // Past the end of what plays once a link in another format was reached.
  return library_->info ? std::clamp<int64_t>(ov_pcm_tell(&library_->file), 0, length_) : 0;
}

void DecoderVorbis::seek_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!library_->info) return;
  // The library refuses targets outside the stream; the ends are what a
  // caller past them means.
  ov_pcm_seek(&library_->file, std::clamp<int64_t>(units, 0, length_units()));
}

void DecoderVorbis::copy_seconds(double seconds) {
  liba::ScopedLock lock(mutex_);
  copy_units(units_at(seconds));
}

void DecoderVorbis::copy_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  push_frames(*this, units);
}

}  // namespace audio
