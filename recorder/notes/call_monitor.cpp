/*
 * Forwards the public calls to CallMonitorImpl, which reaches the listener through this object.
 */
#include "recorder/notes/call_monitor.h"

#include "recorder/notes/call_monitor_impl.h"

namespace os {

CallMonitor::CallMonitor(Listener& listener) : listener_(listener) {
  impl_ = std::make_unique<CallMonitorImpl>(*this);
}

// Defined here because unique_ptr needs the complete CallMonitorImpl to delete it.
CallMonitor::~CallMonitor() = default;

bool CallMonitor::is_open() const { return impl_->is_open(); }

int CallMonitor::get_call(std::u16string& name, std::u16string& number) const {
  return impl_->get_call(name, number);
}

}  // namespace os
