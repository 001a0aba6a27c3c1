#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/canvas.h"
#include "ui/control_subclass.h"

namespace rirezar {

class ControlEdit;

// How an edit control edits: this base is the Pocket PC's, where the
// control draws and edits the text itself and every operation here is
// nothing. The native implementation hands them to the system's edit
// window.
class ControlEditImpl {
 public:
  explicit ControlEditImpl(bool drawn = true) : drawn_(drawn) {}
  virtual ~ControlEditImpl() = default;
  ControlEditImpl(const ControlEditImpl&) = delete;
  ControlEditImpl& operator=(const ControlEditImpl&) = delete;

  bool drawn() const { return drawn_; }

  virtual void set_input_mode(const std::u16string& mode);
  virtual void set_text(const std::u16string& text);
  virtual bool take_focus();
  virtual void set_selection(int32_t start, int32_t end);
  virtual void set_readonly(bool readonly);
  virtual void set_visible(bool visible);
  virtual void focus_gained();
  virtual void focus_lost();
  virtual void set_rect(Point position, Size size);

 private:
  bool drawn_;
};

// A Smartphone's edit: the system's edit window ("EDIT") over the control,
// a child of the form window. It sees the edit window's messages (focus
// coming and going, keys that the form's navigation wants too), and its
// monitor on the form window hears the edit window's change notices.
class ControlEditNativeImpl : public ControlEditImpl, public ControlSubclass {
 public:
  explicit ControlEditNativeImpl(ControlEdit& edit);
  ~ControlEditNativeImpl() override;

  platform::Window window() const { return window_; }

  void set_input_mode(const std::u16string& mode) override;
  void set_text(const std::u16string& text) override;
  bool take_focus() override;
  void set_selection(int32_t start, int32_t end) override;
  void set_readonly(bool readonly) override;
  void set_visible(bool visible) override;
  void focus_gained() override;
  void focus_lost() override;
  void set_rect(Point position, Size size) override;

  platform::LResult process_message(uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                    bool& pass_on) override;

  // Sees the form window's messages for the edit window's change notices.
  class ControlEditParentMonitor : public ControlSubclass {
   public:
    explicit ControlEditParentMonitor(ControlEditNativeImpl& owner) : owner_(owner) {}
    platform::LResult process_message(uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                      bool& pass_on) override;

   private:
    ControlEditNativeImpl& owner_;
  };

 private:
  bool from_form(platform::Window other) const;
  void on_set_focus(platform::Window old_focus);
  void on_kill_focus(platform::Window new_focus);
  void on_change();

  ControlEdit& edit_;
  platform::Window window_;
  platform::Window form_window_;
  ControlEditParentMonitor monitor_;
};

}  // namespace rirezar
