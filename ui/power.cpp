/*
 * Keeps an idle clock for a form and, on devices that can switch their display, turns the display
 * off when the clock passes the interval. Key and tap messages light the display and restart the
 * clock, while a one-second timer message compares the clock with the interval. The form is held
 * by reference and its window is used again on destruction, so the form must outlive its manager.
 */
#include "ui/power.h"

#include "base/log.h"
#include "platform/power/display_power.h"
#include "platform/window/activation.h"
#include "platform/window/message_numbers.h"
#include "platform/window/tick_count.h"
#include "platform/window/timers.h"
#include "ui/control.h"
#include "ui/device_class.h"
#include "ui/form.h"

namespace rirezar {
namespace {

// Asks the display driver whether it knows the escape that sets the power state; the reading side
// relies on the same answer.
bool power_escape_supported() {
  const int asked = platform::SETPOWERMANAGEMENT;
  return platform::ext_escape(platform::QUERYESCSUPPORT, &asked, sizeof asked, nullptr, 0) > 0;
}

}  // namespace

PowerManagerImpl::PowerManagerImpl(Form& form) : form_(form) { restart(); }

PowerManagerImpl::~PowerManagerImpl() = default;

void PowerManagerImpl::set_screen(bool) {}

bool PowerManagerImpl::is_screen_on() { return true; }

void PowerManagerImpl::set_interval(double seconds) { interval_ = seconds; }

void PowerManagerImpl::restart() { stopwatch_ = static_cast<double>(platform::tick_count()); }

// A restart at tick 4294967000 read at tick 704 gives a difference of 1000, so 1.0 second. The
// double holds any 32-bit count exactly, so the cast back loses nothing.
double PowerManagerImpl::elapsed() const {
  // The tick count wraps; its difference as a signed count does not.
  const auto since = static_cast<int32_t>(platform::tick_count() - static_cast<uint32_t>(stopwatch_));
  return since * 0.001;
}

PowerManagerImplPocket::PowerManagerImplPocket(Form& form) : PowerManagerImpl(form) {
  attach(form.window());
  const int32_t id = next_timer_id();
  // The id is stored only when the timer was really set; 0 means there is none to match or kill.
  if (platform::set_timer(form.window(), static_cast<uintptr_t>(id), 1000)) timer_id_ = id;
}

PowerManagerImplPocket::~PowerManagerImplPocket() {
  if (timer_id_ != 0) platform::kill_timer(form_.window(), static_cast<uintptr_t>(timer_id_));
  detach();
}

void PowerManagerImplPocket::set_screen(bool on) {
  if (!power_escape_supported()) return;
  platform::VideoPowerManagement record;
  record.power_state = on ? platform::VideoPowerOn : platform::VideoPowerOff;
  platform::ext_escape(platform::SETPOWERMANAGEMENT, &record, sizeof record, nullptr, 0);
  if (on) restart();
}

// Answers on when the state cannot be read, so the idle clock keeps running on such devices.
bool PowerManagerImplPocket::is_screen_on() {
  if (!power_escape_supported()) return true;
  platform::VideoPowerManagement record;
  if (platform::ext_escape(platform::GETPOWERMANAGEMENT, nullptr, 0, &record, sizeof record) <= 0) return true;
  return record.power_state == platform::VideoPowerOn;
}

platform::LResult PowerManagerImplPocket::process_message(uint32_t message, platform::WParam wparam,
                                                          platform::LParam, bool&) {
  switch (message) {
    case platform::WM_KEYDOWN:
    case platform::WM_LBUTTONDOWN:
      os::get_log() << u"PowerManagerImpl interesting message\n";
      set_screen(true);
      // Needed although set_screen restarts too, because that returns early where the escape is
      // not supported.
      restart();
      break;
    case platform::WM_TIMER:
      // The form's window may have other timers, so the id is compared.
      if (timer_id_ != 0 && wparam == static_cast<platform::WParam>(timer_id_)) on_timer();
      break;
    default:
      break;
  }
  return 0;
}

// Whatever keeps the user from seeing the form (another window in front,
// the display already dark, lit again by a tap that went elsewhere) starts
// the idle time again, so the display goes off only after a whole interval
// of the form in sight and untouched.
void PowerManagerImplPocket::on_timer() {
  if (platform::get_foreground_window() != form_.window() || !is_screen_on()) {
    restart();
    return;
  }
  // An interval of 0 never switches off. Once the display is off, the next tick takes the branch
  // above and restarts the clock.
  if (interval() != 0.0 && elapsed() > interval()) {
    os::get_log() << u"PowerManagerImpl time.elapsed() > interval\n";
    set_screen(false);
  }
}

std::unique_ptr<PowerManagerImpl> create_power_manager(Form& form) {
  if (is_smartphone_class()) return std::make_unique<PowerManagerImpl>(form);
  return std::make_unique<PowerManagerImplPocket>(form);
}

}  // namespace rirezar
