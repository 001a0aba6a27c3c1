#pragma once

#include <cstdint>

#include "platform/audio/wave_types.h"

namespace platform {

// Wave input. A device captures in the format it was opened with and fills
// the queued buffers strictly in the order they were added; a buffer comes
// back with WHDR_DONE set (and WHDR_INQUEUE cleared) once it is full, or with
// what it holds when the device is stopped or reset.
//
// With CALLBACK_THREAD the thread named by `callback` gets MM_WIM_OPEN
// (wparam: the handle) right after a successful open, MM_WIM_DATA (lparam:
// the header) each time a buffer has been marked done, and MM_WIM_CLOSE on
// close.

// Opens the device of the chosen audio backend. Fails with WAVERR_BADFORMAT
// for anything but 8- or 16-bit PCM in one or two channels, and with
// MMSYSERR_INVALPARAM when the notification thread has no message queue (the
// open message would be lost).
WaveResult wave_in_open(WaveInHandle* handle, uint32_t device, const WaveFormat& format, uintptr_t callback,
                        uintptr_t instance, uint32_t flags);
WaveResult wave_in_prepare_header(WaveInHandle handle, WaveHeader* header);
WaveResult wave_in_unprepare_header(WaveInHandle handle, WaveHeader* header);
// Queues a prepared buffer; its bytes recorded and done flag are cleared.
WaveResult wave_in_add_buffer(WaveInHandle handle, WaveHeader* header);
WaveResult wave_in_start(WaveInHandle handle);
// Stops capturing; the buffer being filled comes back done with what it
// holds, the empty ones stay queued.
WaveResult wave_in_stop(WaveInHandle handle);
// Stops capturing and returns every queued buffer marked done.
WaveResult wave_in_reset(WaveInHandle handle);
// Fails with WAVERR_STILLPLAYING while buffers are queued.
WaveResult wave_in_close(WaveInHandle handle);

// Called on the capturing thread as a buffer is returned, just before it is
// marked done, for measuring latency; nullptr removes it.
using WaveDoneObserver = void (*)(const WaveHeader* header);
void set_wave_in_done_observer(WaveDoneObserver observer);

}  // namespace platform
