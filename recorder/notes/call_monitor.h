#pragma once

#include <memory>
#include <string>

#include "base/nocopy.h"

namespace os {

class CallMonitorImpl;

// Watches the cellular line and tells its listener, on the UI thread, when
// a voice call is connected and when it ends, so that calls can be recorded
// by themselves.
class CallMonitor : liba::Nocopy {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // call_type: 0 no voice call (or nothing known), 1 incoming, 2 outgoing,
    // 3 a voice call of another origin.
    virtual void on_call_start(const std::u16string& name, const std::u16string& number, int call_type) = 0;
    virtual void on_call_end() = 0;
  };

  // Opens the line at once; without one the monitor stays closed.
  explicit CallMonitor(Listener& listener);
  ~CallMonitor();

  // The line is open: calls will be reported.
  bool is_open() const;
  // The call in progress: its type (0 when none is known), name and number.
  int get_call(std::u16string& name, std::u16string& number) const;

  Listener& listener() { return listener_; }

 private:
  std::unique_ptr<CallMonitorImpl> impl_;
  Listener& listener_;
};

}  // namespace os
