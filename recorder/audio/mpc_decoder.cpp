/*
 * Decodes Musepack through libmpcdec, which reads the stream by way of the callbacks below. Each
 * decoded frame is converted from floating point to 16-bit PCM and parked in pending_, from which
 * get_data cuts pieces until it is used up. A stream that cannot be opened leaves the object
 * invalid, and its methods then give empty or zero answers. The copy methods call other locking
 * methods while they hold mutex_, so the mutex must be one that its own thread can take again.
 */
#include "recorder/audio/mpc_decoder.h"

#include <mpc/mpcdec.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/file.h"
#include "recorder/audio/sample_units.h"

namespace audio {

namespace {

// The static_cast is right only because the constructor stores a StreamReader pointer, not one to
// a derived class, in data.
liba::StreamReader& file_of(mpc_reader* reader) { return *static_cast<liba::StreamReader*>(reader->data); }

// Sizes below 1 stop here, since -1 cast to unsigned would ask for 4294967295 bytes.
mpc_int32_t read_bytes(mpc_reader* reader, void* destination, mpc_int32_t size) {
  if (size <= 0) return 0;
  return static_cast<mpc_int32_t>(file_of(reader).read(destination, static_cast<uint32_t>(size)));
}

mpc_bool_t seek_bytes(mpc_reader* reader, mpc_int32_t offset) {
  if (offset < 0) return MPC_FALSE;
  return file_of(reader).seek(static_cast<uint32_t>(offset)) ? MPC_TRUE : MPC_FALSE;
}

// The library keeps positions in signed 32 bits; files beyond 2 GB are not
// notes it could read anyway.
mpc_int32_t tell_bytes(mpc_reader* reader) {
  return static_cast<mpc_int32_t>(std::min<uint32_t>(file_of(reader).tell(), INT32_MAX));
}

mpc_int32_t file_size(mpc_reader* reader) {
  return static_cast<mpc_int32_t>(std::min<uint32_t>(file_of(reader).size(), INT32_MAX));
}

mpc_bool_t can_seek(mpc_reader*) { return MPC_TRUE; }

}  // namespace

// The demuxer keeps the address of reader, so this struct must stay in place as long as demux is
// open; holding it by unique_ptr ensures that.
struct DecoderMPC::Library {
  mpc_reader reader{};
  mpc_streaminfo info{};
  mpc_demux* demux = nullptr;
  std::vector<MPC_SAMPLE_FORMAT> samples = std::vector<MPC_SAMPLE_FORMAT>(MPC_DECODER_BUFFER_LENGTH);

  // A channel count of 0 doubles as the mark of an unusable stream, which the constructor also
  // sets itself.
  bool valid() const { return demux && info.channels != 0; }
};

int16_t pcm16_from_mpc(float sample) {
  if (sample < -1.0f) return -32768;
  if (sample >= 1.0f) return 32767;
  // NaN fails both comparisons above and must be caught before the cast, which is undefined for
  // it.
  if (sample != sample) return 0;  // NaN
  return static_cast<int16_t>(std::floor(sample * 32768.0f));
}

DecoderMPC::DecoderMPC(const std::u16string& path)
    : DecoderMPC(std::make_unique<os::File>(path, os::File::read_mode)) {}

DecoderMPC::DecoderMPC(std::unique_ptr<liba::StreamReader> stream)
    : file_(std::move(stream)), library_(std::make_unique<Library>()) {
  if (!file_ || !file_->good()) return;
  mpc_reader& reader = library_->reader;
  reader.read = read_bytes;
  reader.seek = seek_bytes;
  reader.tell = tell_bytes;
  reader.get_size = file_size;
  reader.canseek = can_seek;
  reader.data = file_.get();
  // Opening already reads the stream's header, so the callbacks and data have to be set before
  // this call.
  library_->demux = mpc_demux_init(&reader);
  if (!library_->demux) return;
  mpc_demux_get_info(library_->demux, &library_->info);
  // The library reads at most two channels; anything else is not a stream
  // it decoded.
  if (library_->info.channels > 2 || library_->info.sample_freq == 0) library_->info.channels = 0;
  // Never negative, because seek_units uses it as the upper bound of a clamp that starts at 0.
  length_ = std::max<int64_t>(mpc_streaminfo_get_length_samples(&library_->info), 0);
}

DecoderMPC::~DecoderMPC() {
  liba::ScopedLock lock(mutex_);
  // Closed in the body, while the reader and file_ that the demuxer points to still exist.
  if (library_->demux) mpc_demux_exit(library_->demux);
}

// Replaces pending_ outright, so it may be called only once that is used up. position_ moves by
// the whole frame, ahead of what get_data has handed out.
bool DecoderMPC::decode_frame() {
  const int32_t channels = static_cast<int32_t>(library_->info.channels);
  mpc_frame_info frame{};
  frame.buffer = library_->samples.data();
  // A frame may give no samples: the silence before the stream's start, or
  // what a seek skips.
  do {
    // The library reports the end of the stream with a good status and bits set to -1, so both are
    // tested.
    if (mpc_demux_decode(library_->demux, &frame) != MPC_STATUS_OK || frame.bits == -1) return false;
  } while (frame.samples == 0);
  // frame.samples counts per channel: 1152 in stereo are 2304 values.
  const uint32_t count = frame.samples * static_cast<uint32_t>(channels);
  if (count > library_->samples.size()) return false;

  std::vector<int16_t> converted(count);
  for (uint32_t k = 0; k < count; ++k) converted[k] = pcm16_from_mpc(library_->samples[k]);
  pending_.samples = pcm16_bytes(converted.data(), count);
  pending_.channels = channels;
  pending_.bits_per_sample = 16;
  pending_.sample_rate = static_cast<int32_t>(library_->info.sample_freq);
  position_ += frame.samples;
  return true;
}

PCMData DecoderMPC::get_data(int32_t frames) {
  liba::ScopedLock lock(mutex_);
  if (!library_->valid() || frames <= 0) return PCMData{};
  if (pending_.empty() && !decode_frame()) return PCMData{};
  // A request is met from one decoded frame at most, so the answer may be shorter than asked. With
  // 1152 stereo frames pending (4608 bytes), asking for 500 hands out 2000 bytes and keeps 2608.
  const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(
      static_cast<int64_t>(frames) * pending_.frame_size(), pending_.samples.length()));
  PCMData answer = pending_;
  answer.samples = SharedBuffer::slice(pending_.samples, 0, wanted);
  pending_.samples = SharedBuffer::slice(pending_.samples, wanted, pending_.samples.length() - wanted);
  return answer;
}

bool DecoderMPC::is_valid() {
  liba::ScopedLock lock(mutex_);
  return library_->valid();
}

bool DecoderMPC::at_end() {
  liba::ScopedLock lock(mutex_);
  return !library_->valid() || position_ >= length_;
}

int32_t DecoderMPC::channels() {
  liba::ScopedLock lock(mutex_);
  return library_->valid() ? static_cast<int32_t>(library_->info.channels) : 0;
}

int32_t DecoderMPC::bits_per_sample() {
  liba::ScopedLock lock(mutex_);
  return library_->valid() ? 16 : 0;
}

int32_t DecoderMPC::sample_rate() {
  liba::ScopedLock lock(mutex_);
  return library_->valid() ? static_cast<int32_t>(library_->info.sample_freq) : 0;
}

int32_t DecoderMPC::bit_rate() {
  liba::ScopedLock lock(mutex_);
  const double rate = library_->valid() ? library_->info.average_bitrate : 0;
  // The range test also turns NaN into 0 and keeps the cast defined.
  return rate > 0 && rate < INT32_MAX ? static_cast<int32_t>(rate) : 0;
}

// Takes no lock itself, as sample_rate() does.
int64_t DecoderMPC::units_at(double seconds) { return samples_at(sample_rate(), seconds); }

double DecoderMPC::seconds_at(int64_t units) { return seconds_of(sample_rate(), units); }

int64_t DecoderMPC::length_units() {
  liba::ScopedLock lock(mutex_);
  return library_->valid() ? length_ : 0;
}

int64_t DecoderMPC::position_units() {
  liba::ScopedLock lock(mutex_);
  return library_->valid() ? position_ : 0;
}

void DecoderMPC::seek_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  if (!library_->valid()) return;
  // Clamped first, so the unsigned cast below cannot wrap: -5 becomes 0.
  position_ = std::clamp<int64_t>(units, 0, length_);
  // What was decoded before the seek belongs to the old position.
  pending_ = PCMData{};
  mpc_demux_seek_sample(library_->demux, static_cast<mpc_uint64_t>(position_));
}

void DecoderMPC::copy_seconds(double seconds) {
  liba::ScopedLock lock(mutex_);
  copy_units(units_at(seconds));
}

// The lock is held for the whole copy, so a seek from another thread waits until it is done.
void DecoderMPC::copy_units(int64_t units) {
  liba::ScopedLock lock(mutex_);
  push_frames(*this, units);
}

}  // namespace audio
