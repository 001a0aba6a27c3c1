/*
 * Holds the rules that wave input and output have in common: accepted formats and open arguments,
 * handle numbers, and the flags of a buffer header. A header goes through prepare, must pass
 * check_queueable before it is queued, and is finished by mark_done; until then prepare and
 * unprepare refuse it, because WHDR_INQUEUE is still set. The functions here test or clear that
 * flag but leave setting it to their callers.
 */
#include "platform/audio/device_table.h"

#include <atomic>

#include "platform/window/message_queue.h"

namespace platform {

WaveFormat make_pcm_format(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormat format;
  format.format_tag = WAVE_FORMAT_PCM;
  format.channels = channels;
  format.samples_per_second = rate;
  format.bits_per_sample = bits;
  // Bits round up to whole bytes: two channels of 16 bits give 4, and at 44100 frames per second
  // 176400 bytes per second.
  format.block_align = static_cast<uint16_t>(channels * ((bits + 7) / 8));
  format.average_bytes_per_second = rate * format.block_align;
  format.extra_size = 0;
  return format;
}

namespace wave_device {

uintptr_t next_handle() {
  static std::atomic<uintptr_t> counter{0};
  // Counting up before returning makes the first handle 1, not 0.
  return ++counter;
}

bool format_supported(const WaveFormat& format) {
  return format.format_tag == WAVE_FORMAT_PCM && (format.channels == 1 || format.channels == 2) &&
         (format.bits_per_sample == 8 || format.bits_per_sample == 16) && format.samples_per_second >= 1000 &&
         format.samples_per_second <= 192000 &&
         format.block_align == format.channels * format.bits_per_sample / 8;
}

WaveResult check_open_arguments(uint32_t device, uintptr_t callback, uint32_t flags, ThreadId& thread) {
  thread = 0;
  if (device != WAVE_MAPPER && device != 0) return MMSYSERR_BADDEVICEID;
  if (flags == CALLBACK_THREAD) {
    thread = static_cast<ThreadId>(callback);
    // The second test refuses a callback value that the cast to ThreadId changed.
    if (thread == 0 || thread != callback) return MMSYSERR_INVALPARAM;
  } else if (flags != CALLBACK_NULL) {
    return MMSYSERR_INVALFLAG;
  }
  return MMSYSERR_NOERROR;
}

bool notify(ThreadId thread, uint32_t message, uintptr_t handle, intptr_t lparam) {
  // Having no thread to tell counts as success.
  if (thread == 0) return true;
  return post_thread_message(thread, message, handle, lparam);
}

void mark_done(WaveHeader* header) {
  uint32_t flags = header->flags.load(std::memory_order_relaxed);
  // A failed exchange reloads flags, so the retry keeps bits another thread changed meanwhile; the
  // release order lets a thread that sees WHDR_DONE through an acquiring load also see the bytes
  // written before.
  while (!header->flags.compare_exchange_weak(flags, (flags & ~WHDR_INQUEUE) | WHDR_DONE,
                                              std::memory_order_release, std::memory_order_relaxed)) {
  }
}

WaveResult prepare(WaveHeader* header) {
  if (!header || !header->data) return MMSYSERR_INVALPARAM;
  if (header->flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->flags.fetch_or(WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

WaveResult unprepare(WaveHeader* header) {
  if (!header) return MMSYSERR_INVALPARAM;
  if (header->flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->flags.fetch_and(~WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

WaveResult check_queueable(const WaveHeader* header) {
  if (!header || !header->data) return MMSYSERR_INVALPARAM;
  const uint32_t flags = header->flags.load();
  if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  return MMSYSERR_NOERROR;
}

}  // namespace wave_device
}  // namespace platform
