#include "base/error_base.h"

#include <atomic>

#include "base/log.h"

namespace liba {
namespace {

std::atomic<bool> g_log_error_texts{false};
// The log's own file may fail to open; its error must not be logged
// through the log being made.
thread_local bool t_logging = false;

}  // namespace

void ErrorBase::set_error(const std::u16string& text) {
  if (g_log_error_texts.load() && !t_logging) {
    t_logging = true;
    os::get_log() << u"FILE ERROR = '" + text + u"'\n";
    t_logging = false;
  }
  errors_.push_back(text);
}

void log_error_texts(bool on) { g_log_error_texts.store(on); }

}  // namespace liba
