#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/wave_types.h"

namespace platform {

// Wave output. Written buffers play in the order written; each comes back
// once, with WHDR_DONE set, when the device has taken all of its bytes or
// when it is reset. With CALLBACK_THREAD the thread named by `callback` gets
// MM_WOM_OPEN after the open, MM_WOM_DONE (wparam: the handle, lparam: the
// header) for every buffer returned, and MM_WOM_CLOSE when closed.

WaveResult wave_out_open(WaveOutHandle* handle, uint32_t device, const WaveFormat& format, uintptr_t callback,
                         uintptr_t instance, uint32_t flags);
WaveResult wave_out_prepare_header(WaveOutHandle handle, WaveHeader* header);
WaveResult wave_out_unprepare_header(WaveOutHandle handle, WaveHeader* header);
// Plays the first buffer_length bytes of a prepared buffer after those
// written before it.
WaveResult wave_out_write(WaveOutHandle handle, WaveHeader* header);
WaveResult wave_out_pause(WaveOutHandle handle);
WaveResult wave_out_restart(WaveOutHandle handle);
// Returns every written buffer marked done; a paused device stays paused.
WaveResult wave_out_reset(WaveOutHandle handle);
// Fails with WAVERR_STILLPLAYING while buffers are written and not returned.
WaveResult wave_out_close(WaveOutHandle handle);
// Low 16 bits: left channel, high 16 bits: right; 0xFFFF is full volume.
// A mono device uses the left half.
WaveResult wave_out_set_volume(WaveOutHandle handle, uint32_t volume);
WaveResult wave_out_get_volume(WaveOutHandle handle, uint32_t* volume);
// The bytes the device has taken for playing since it was opened, what was
// played before a reset included: with what was written, it tells how much
// of that the listener has not heard yet.
WaveResult wave_out_get_position(WaveOutHandle handle, uint64_t* bytes);

// Plays a WAV file to its end before returning (the start and end beeps).
// False when the file cannot be read or no output device opens.
bool play_sound_file(const std::u16string& file_name);

}  // namespace platform
