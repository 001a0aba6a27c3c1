#pragma once

#include <cstdint>
#include <string>

#include "base/timer.h"
#include "platform/telephony/telephony.h"

namespace os {

class CallMonitor;

// The line behind the call monitor. Line notifications only note the new
// state; a zero-second timer then acts on it from the active scheduler,
// outside the notification. There is room for one pending state: a second
// change before the timer runs replaces the first.
class CallMonitorImpl : public liba::Timer::Listener {
 public:
  explicit CallMonitorImpl(CallMonitor& owner);
  ~CallMonitorImpl() override;

  void on_timer(liba::Timer& timer) override;

  bool is_open() const { return open_; }
  int get_call(std::u16string& name, std::u16string& number) const;

  // Call types.
  static constexpr int kNoVoiceCall = 0;
  static constexpr int kIncoming = 1;
  static constexpr int kOutgoing = 2;
  static constexpr int kOtherVoiceCall = 3;
  // The longest name or number kept.
  static constexpr size_t kMaxText = 127;

 private:
  static void line_callback(const platform::telephony::LineCallState& message);
  void open_line();
  void read_call_in_progress();
  // The call's type, name and number.
  int read_call_info(platform::telephony::Call call, std::u16string& name, std::u16string& number);

  platform::telephony::Line line_ = 0;
  platform::telephony::LineApp line_app_ = 0;
  uint32_t api_version_ = 0x00020000;
  uint32_t device_count_ = 0;
  uint32_t device_ = 0;
  CallMonitor& owner_;
  bool open_ = false;
  uint32_t pending_state_ = 0;
  platform::telephony::Call pending_call_;
  int call_type_ = kNoVoiceCall;
  std::u16string name_;
  std::u16string number_;
  liba::Timer timer_;
};

}  // namespace os
