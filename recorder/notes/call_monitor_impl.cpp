#include "recorder/notes/call_monitor_impl.h"

#include <vector>

#include "base/log.h"
#include "platform/text/utf.h"
#include "recorder/notes/call_monitor.h"

namespace os {

using namespace platform::telephony;

namespace {

// At most kMaxText units, never cutting a character in two: half a
// surrogate pair would end the note's name in a character that is not one.
std::u16string kept_text(const std::u16string& text) {
  return std::u16string(platform::cut_to_units(text, CallMonitorImpl::kMaxText));
}

}  // namespace

CallMonitorImpl::CallMonitorImpl(CallMonitor& owner) : owner_(owner), timer_(*this) {
  const int32_t result = line_initialize(&line_callback, u"LineApp_GetCurrCallInfo", line_app_, device_count_);
  if (result != kOk) {
    line_app_ = 0;
    return;
  }
  open_line();
  if (open_) read_call_in_progress();
}

CallMonitorImpl::~CallMonitorImpl() {
  if (open_) line_close(line_);
  if (line_app_) line_shutdown(line_app_);
}

// The first device named "Cellular Line" is the one watched.
void CallMonitorImpl::open_line() {
  bool found = false;
  for (uint32_t device = 0; device < device_count_ && !found; ++device) {
    uint32_t version = 0;
    if (line_negotiate_api_version(line_app_, device, 0x00020000, 0x00020000, version) != kOk) continue;
    LineDevCaps caps;
    if (line_get_dev_caps(line_app_, device, version, caps) != kOk || caps.line_name != kCellularLineName) continue;
    api_version_ = version;
    device_ = device;
    found = true;
  }
  if (!found) return;
  const int32_t result = line_open(line_app_, device_, line_, api_version_, LINECALLPRIVILEGE_MONITOR, 0,
                                   reinterpret_cast<uintptr_t>(this));
  get_log() << u"lineOpen " << result << u"\n";
  open_ = result == kOk;
}

// A call connected before the monitor started is known from the start, so
// that a recording started by hand is named after it; nobody is told of it.
void CallMonitorImpl::read_call_in_progress() {
  liba::TextOStream<char16_t>& log = get_log();
  std::vector<Call> calls;
  log << u"get_call_info1\n";
  const int32_t listed = line_get_new_calls(line_, LINECALLSELECT_LINE, calls);
  log << u"get_call_info2\n";
  if (listed != kOk || calls.empty()) return;
  log << u"get_call_info3\n";
  const Call call = calls.front();
  LineCallStatus status;
  log << u"get_call_info4\n";
  const int32_t read = line_get_call_status(call, status);
  log << u"get_call_info5\n";
  if (read != kOk || status.state != LINECALLSTATE_CONNECTED) return;
  log << u"get_call_info6\n";
  call_type_ = read_call_info(call, name_, number_);
}

void CallMonitorImpl::line_callback(const LineCallState& message) {
  get_log() << u"lineCallback " << static_cast<long>(message.state) << u"\n";
  auto* self = reinterpret_cast<CallMonitorImpl*>(message.instance);
  if (!self || (message.state != LINECALLSTATE_CONNECTED && message.state != LINECALLSTATE_DISCONNECTED)) return;
  self->pending_state_ = message.state;
  self->pending_call_ = message.call;
  self->timer_.start(0);
}

void CallMonitorImpl::on_timer(liba::Timer& timer) {
  if (&timer != &timer_ || pending_state_ == 0) return;
  // Taken before the listener runs: a notification that arrives while it
  // works is kept for the next run.
  const uint32_t state = pending_state_;
  pending_state_ = 0;
  if (state == LINECALLSTATE_CONNECTED) {
    name_.clear();
    number_.clear();
    call_type_ = read_call_info(pending_call_, name_, number_);
    owner_.listener().on_call_start(name_, number_, call_type_);
  } else if (state == LINECALLSTATE_DISCONNECTED) {
    owner_.listener().on_call_end();
    name_.clear();
    number_.clear();
    call_type_ = kNoVoiceCall;
  }
}

int CallMonitorImpl::get_call(std::u16string& name, std::u16string& number) const {
  name = name_;
  number = number_;
  return call_type_;
}

int CallMonitorImpl::read_call_info(Call call, std::u16string& name, std::u16string& number) {
  LineCallInfo info;
  if (line_get_call_info(call, info) != kOk) return kNoVoiceCall;
  if (!(info.media_mode & (LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_AUTOMATEDVOICE))) return kNoVoiceCall;
  switch (info.origin) {
    case LINECALLORIGIN_OUTBOUND:
      name = kept_text(info.called_name);
      number = kept_text(info.called_number);
      return kOutgoing;
    case LINECALLORIGIN_INTERNAL:
    case LINECALLORIGIN_EXTERNAL:
    case LINECALLORIGIN_INBOUND:
      name = kept_text(info.caller_name);
      number = kept_text(info.caller_number);
      return kIncoming;
    default:
      name.clear();
      number.clear();
      return kOtherVoiceCall;
  }
}

}  // namespace os
