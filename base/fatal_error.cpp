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

void terminate_process() {
  if (ProcessEndHandler handler = g_end_handler.load()) handler();
  ::_exit(0);
}

void fatal_error(const std::u16string& place, const std::u16string& message) {
  liba::TextOStream<char16_t>& log = get_log();
  log << u"Gluck: " << message << u" @ " << place << u"\n";
  log.flush();
  platform::message_box(message, place);
  terminate_process();
}

}  // namespace os
