#pragma once

#include <cstdint>
#include <memory>

#include "ui/control_subclass.h"

namespace rirezar {

class Form;

// Switches the display off after a while without input, while its form is
// the foreground window, and on again at the next key or tap. This base is
// what a device without a display to switch gets (a Smartphone): it keeps
// the delay but never touches the display, which it reports on.
class PowerManagerImpl {
 public:
  explicit PowerManagerImpl(Form& form);
  virtual ~PowerManagerImpl();
  PowerManagerImpl(const PowerManagerImpl&) = delete;
  PowerManagerImpl& operator=(const PowerManagerImpl&) = delete;

  virtual void set_screen(bool on);
  virtual bool is_screen_on();

  // Seconds without input before the display goes off; 0 never.
  void set_interval(double seconds);
  double interval() const { return interval_; }
  // The idle time begins again.
  void restart();
  // Seconds since the idle time last began.
  double elapsed() const;

 protected:
  Form& form_;
  int32_t timer_id_ = 0;

 private:
  double interval_ = 0.0;
  double stopwatch_ = 0.0;  // the tick count at the last restart, in milliseconds
};

// The Pocket PC's manager: it sees the form window's messages, looks at the
// idle time once a second, and switches the display through the display
// driver's power escapes where the display supports them.
class PowerManagerImplPocket : public PowerManagerImpl, public ControlSubclass {
 public:
  explicit PowerManagerImplPocket(Form& form);
  ~PowerManagerImplPocket() override;

  void set_screen(bool on) override;
  bool is_screen_on() override;
  platform::LResult process_message(uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                    bool& pass_on) override;

 private:
  void on_timer();
};

// The manager the device calls for: the base on a Smartphone-class device,
// the Pocket PC's otherwise.
std::unique_ptr<PowerManagerImpl> create_power_manager(Form& form);

}  // namespace rirezar
