#pragma once

#include <cstdint>

#include "base/nocopy.h"
#include "platform/window/types.h"

namespace rirezar {

// An object that sees a native window's messages before the window's own
// procedure does: a form's window procedure, a native edit box's keys, the
// OK button on the title bar. The first object attached to a window puts a
// shared procedure in front of the window's; the procedure asks every
// attached object, newest first, and hands the message on to the window's
// own procedure unless one of them kept it. When the window is destroyed
// its objects are detached after they saw WM_DESTROY; the last one to go
// puts the window's procedure back.
class ControlSubclass : liba::Nocopy {
 public:
  ControlSubclass() = default;
  // Detaches when still attached.
  virtual ~ControlSubclass();

  // `pass_on` is true when called; clearing it keeps the message from the
  // window's own procedure, and the result of the oldest object that kept
  // it is what the window answers.
  virtual platform::LResult process_message(uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                            bool& pass_on) = 0;

  // Attaching to a second window leaves the first.
  void attach(platform::Window window);
  void detach();
  platform::Window attached_window() const { return window_; }

  // The procedure the window had before any object was attached; null when
  // none is attached to it. For a window's own handling of a message that
  // an object keeps but still wants done.
  static platform::WindowProcedure previous_procedure(platform::Window window);
  // How many objects are attached to the window.
  static size_t attached_count(platform::Window window);

 private:
  platform::Window window_;
};

}  // namespace rirezar
