/*
 * Polls a recording that is already running and turns its result into messages and exit codes. The
 * loop in watch_recording ends when the length is reached, the writer reports an error, the buffer
 * stops accepting data or an interrupt is requested; it then stops the document and fills a
 * RecordOutcome. report_outcome words that result, and start_failed covers a recording that never
 * began.
 */
#include "apps/cli/recording_session.h"

#include <cstdio>

#include "apps/cli/cli_command.h"
#include "apps/cli/interrupt.h"
#include "apps/cli/progress.h"
#include "base/file_info.h"
#include "base/locks.h"
#include "platform/power/display_power.h"
#include "platform/text/utf.h"

namespace cli {

namespace {

// The end itself is cut by the document; this only bounds how long the
// device runs on for nothing after it.
constexpr int poll_ms = 10;
// 20 polls of 10 ms put about 200 ms between two progress updates; the idle timer is reset at the
// same pace.
constexpr int progress_every = 20;  // polls

}  // namespace

RecordOutcome watch_recording(Document& document, const std::string& path) {
  RecordOutcome outcome;
  {
    ProgressLine progress("recording");
    bool warned = false;
    const auto warn_if_silent = [&] {
      if (warned || !document.input_silent()) return;
      warned = true;
      progress.end_line();
      std::fprintf(stderr, "sonalin-cli: warning: the microphone delivers only silence\n");
    };
    for (int polls = 0;; ++polls) {
      // Tested first, so that a recording that has its full length is not marked as failing to
      // keep up if the buffer has stopped accepting by then.
      if (document.recording_length_reached()) break;
      if (!document.record_chain->writer().is_ok()) break;
      if (!document.buffer.is_accepting()) {
        outcome.kept_up = false;
        break;
      }
      if (interrupt_requested()) break;
      warn_if_silent();
      if (polls % progress_every == 0) {
        progress.show(document.time_meter.elapsed(), document.level_meter.peak());
        // A recording must not end in the machine's sleep.
        platform::system_idle_timer_reset();
      }
      liba::sleep_ms(poll_ms);
    }
    // A recording shorter than a poll may have heard the silence too.
    warn_if_silent();
    progress.show(document.time_meter.elapsed(), document.level_meter.peak());
  }
  const bool writer_ok = document.record_chain->writer().is_ok();
  document.stop();
  outcome.writer_ok = writer_ok;
  outcome.seconds = document.time_meter.elapsed();
  // Looked up after stop(), because an empty note is deleted when the document completes it.
  outcome.kept = os::file_info(platform::from_utf8(path)).exists;
  return outcome;
}

int start_failed(const Document& document, const std::string& path, const std::string& what) {
  switch (document.start_failure) {
    case StartFailure::exists: return fail(exit_failure, path + " already exists; use \"append\" to extend it");
    case StartFailure::device:
      return fail(exit_no_device, "the sound input does not open (SONALIN_AUDIO chooses the audio backend)");
    case StartFailure::format: return fail(exit_failure, "cannot " + what + " " + path + ": not a format that can be recorded");
    default: break;
  }
  return fail(exit_failure, "cannot " + what + " " + path);
}

// The missing file is tested first because the next two messages claim that what was written is
// kept. With "appended", 12.5 seconds and "to", success prints "appended 12.500 s to" and the
// path.
int report_outcome(const RecordOutcome& outcome, const std::string& path, const std::string& done,
                   const std::string& preposition) {
  if (!outcome.kept) return fail(exit_failure, "nothing was recorded; the empty note " + path + " was deleted");
  if (!outcome.writer_ok)
    return fail(exit_failure, "writing " + path + " failed (disk full?); what was written is kept");
  if (!outcome.kept_up)
    return fail(exit_failure, "the recording could not keep up (memory ran low); what was written is kept in " + path);
  std::printf("%s %.3f s %s %s\n", done.c_str(), outcome.seconds, preposition.c_str(), path.c_str());
  return exit_ok;
}

}  // namespace cli
