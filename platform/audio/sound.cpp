/*
 * Plays one WAV file synchronously: decodes it into memory, hands it whole to a freshly opened
 * output device as a single buffer, and polls that buffer's done flag until the device returns it.
 */
#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/audio/wave_out.h"
#include "platform/text/utf.h"

namespace platform {

bool play_sound_file(const std::u16string& file_name) {
  WaveFormat format;
  std::vector<uint8_t> samples;
  if (!audio_backend::load_wav(to_utf8(file_name), format, samples) || samples.empty()) return false;

  WaveOutHandle device = 0;
  if (wave_out_open(&device, WAVE_MAPPER, format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
  WaveHeader header;
  header.data = samples.data();
  header.buffer_length = static_cast<uint32_t>(samples.size());
  bool played = wave_out_prepare_header(device, &header) == MMSYSERR_NOERROR &&
                wave_out_write(device, &header) == MMSYSERR_NOERROR;
  // The device reads `header` and `samples`, both locals, so neither may go away before the buffer
  // has been returned.
  if (played) {
    while (!header.done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } else {
    wave_out_reset(device);
  }
  wave_out_unprepare_header(device, &header);
  wave_out_close(device);
  return played;
}

}  // namespace platform
