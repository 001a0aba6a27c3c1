#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/nocopy.h"
#include "ui/control.h"
#include "ui/form_window.h"
#include "ui/listener.h"
#include "ui/properties.h"

namespace rirezar {

// The owner of a set of controls, built over one form section of a skin:
// registration by id, painting in z-order, pointer routing with capture and
// hover, keyboard routing to the focused control, focus navigation, timers
// and the anchor layout. A form is a container with a window; a panel is a
// control that carries one.
//
// The container does not own the controls registered with it, except the
// automatic controls it makes from its form section. Everything runs on the
// user-interface thread.
class Container : public ForwardingListener, liba::Nocopy {
 public:
  // The skin may be null for a container that reads no properties; the
  // listener gets the notifications the container does not handle; the form
  // is the window that shows the container (null: nothing is shown, and
  // timers do not run).
  Container(Properties* skin, const std::u16string& form_name, Listener* listener, FormWindow* form,
            PropertySource source = PropertySource::own_section);
  ~Container() override;

  // The one entry through which a form's window or a panel reaches the
  // container: each event goes to the operation of its kind. Answers
  // whether a key or text was handled (false for every other event).
  bool handle(const ControlEvent& event);

  virtual void set_focus(Control* control);
  // Active, and the control is the focused one.
  virtual bool is_focused(const Control* control) const;
  virtual void set_active(bool active);
  virtual void paint(Canvas canvas, Point dirty_position, Size dirty_size);
  // Moves and resizes the container and lays its controls out.
  virtual void set_rect(Point position, Size size);
  // Makes the automatic controls again, re-reads the form section and every
  // control's properties.
  virtual void reload();
  virtual void on_pointer_move(Point point);
  virtual void on_pointer_leave();
  virtual void on_pointer_down(Point point, bool double_tap);
  virtual void on_pointer_up(Point point, bool double_tap);
  virtual void on_alternative_down(Point point, bool flag);
  virtual void on_alternative_up(Point point, bool flag);
  virtual void on_second_down(Point point, bool flag);
  virtual void on_second_up(Point point, bool flag);
  virtual void on_pointer_other(Point point, int32_t value);
  virtual bool on_text(const std::u16string& text);
  virtual bool on_keydown(KeyCode key);
  virtual bool on_keyup(KeyCode key);
  virtual void on_timer(int32_t timer_id);

  // Called by every control's constructor and destructor.
  void register_control(Control& control);
  void unregister_control(Control& control);
  // The first control of that id; null when none.
  Control* find_control(std::u16string_view id) const;

  void set_visible(bool visible);
  bool is_visible() const { return visible_; }
  void set_enabled(bool enabled);
  bool is_enabled() const { return enabled_; }

  // Moves the focus along the tab order among the controls that take it;
  // false when it wrapped around (or nothing takes the focus), which lets
  // the container around a panel move on in its own order.
  bool move_focus(bool forward);
  // Asks the focused control to give its native window the keyboard focus.
  bool take_native_focus();

  // The topmost effectively visible control hit at the point; null when
  // none.
  Control* control_at(Point point) const;
  // The design size grown by the controls that stretch with the container.
  Size required_size() const;

  // Makes the controls that the form section lists by kind; each registers
  // like any control.
  void create_automatic_controls();
  // The container reads another form section from now on.
  void set_form_name(const std::u16string& form_name) { form_name_ = form_name; }

  FormWindow* get_form() const { return form_; }
  Properties* skin() const { return skin_; }
  Listener* listener() const { return listener_; }
  const std::u16string& form_name() const { return form_name_; }
  PropertySource property_source() const { return source_; }
  Point position() const { return position_; }
  Size size() const { return size_; }
  Size design_size() const { return design_size_; }
  bool is_active() const { return active_; }
  Point last_pointer_point() const { return last_point_; }
  Control* focused_control() const { return focused_; }
  Control* hovered_control() const { return hovered_; }
  Control* captured_control() const { return captured_; }
  // In painting order: ascending z-order, registration order among equals.
  const std::vector<Control*>& controls() const { return controls_; }

  // Properties of the form section (defaults when the container reads
  // none).
  int32_t form_int(std::u16string_view name, int32_t fallback) const;
  Point form_point(std::u16string_view name, Point fallback) const;  // scaled
  SkinPicture form_picture(std::u16string_view name, const SkinPicture& fallback) const;
  std::u16string form_text(std::u16string_view name, const std::u16string& fallback) const;  // translated

 protected:
  // The automatic controls go, newest first. A form calls it while it is
  // still whole, as those controls may still need it going.
  void delete_automatic_controls();

 private:
  friend class Control;  // re-sorts when a control's z-order changes

  Listener* next_listener() const override { return listener_; }
  bool reads_section() const;
  void read_design_size();
  void lay_out(Control& control);
  void sort_by_zorder();
  bool is_registered(const Control* control) const;
  // Calls the code for every control registered now that is still
  // registered when its turn comes.
  template <typename Code>
  void for_each_control(Code code);

  // Pointer routing (container_pointer.cpp).
  void press(PointerButton button, Point point, bool flag);
  void release(PointerButton button, Point point, bool flag);
  bool set_hovered(Control* control);
  void release_captured();

  Size size_;
  PropertySource source_;
  Properties* skin_;
  std::u16string form_name_;
  Size design_size_;
  Point position_;
  Point last_point_;
  bool visible_ = true;
  bool enabled_ = true;
  Listener* listener_;
  FormWindow* form_;
  std::vector<Control*> controls_;
  std::vector<std::unique_ptr<Control>> automatic_controls_;
  Control* focused_ = nullptr;
  bool active_ = false;
  Control* hovered_ = nullptr;
  Control* captured_ = nullptr;
  bool pressed_[3] = {false, false, false};
};

}  // namespace rirezar
