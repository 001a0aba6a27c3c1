/*
 * Ends the process on a fatal error. The log is flushed before the message box appears, because
 * the exit that follows flushes nothing.
 */
#include "base/fatal_error.h"

#include <unistd.h>

#include <atomic>

#include "base/log.h"
#include "platform/shell/message_box.h"

namespace os {
namespace {

std::atomic<ProcessEndHandler> g_end_handler{nullptr};

}  // namespace

void set_process_end_handler(ProcessEndHandler handler) { g_end_handler.store(handler); }

void terminate_process(int exit_code) {
  // A handler that throws or jumps never reaches _exit; with none set, the process ends here.
  if (ProcessEndHandler handler = g_end_handler.load()) handler();
  ::_exit(exit_code);
}

void fatal_error(const std::u16string& place, const std::u16string& message) {
  liba::TextOStream<char16_t>& log = get_log();
  log << u"Gluck: " << message << u" @ " << place << u"\n";
  log.flush();
  platform::show_fatal_message(message, place);
  terminate_process(fatal_error_exit_code);
}

}  // namespace os
