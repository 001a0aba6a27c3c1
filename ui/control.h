#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/nocopy.h"
#include "ui/anchors.h"
#include "ui/canvas.h"
#include "ui/control_event.h"
#include "ui/cursor_names.h"
#include "ui/font.h"
#include "ui/key_codes.h"
#include "ui/listener.h"
#include "ui/pictures.h"

namespace rirezar {

class Container;

// A timer id of the form window that no other timer of the program had or
// will have: controls take theirs from it, and so does whatever else runs
// a timer on a form's window.
int32_t next_timer_id();

// Where a control's skin properties come from.
enum class PropertySource : int32_t {
  own_section = 0,    // its node, by its id, in its container's form section
  kind_template = 1,  // the kind node of its kind name, shared by many controls
  none = 2,           // nowhere: every getter answers its default
};

// The cursor a control shows while the pointer is over it; none for the
// arrow.
using Cursor = platform::Cursor;

// The base of every control: its rectangle, state flags, focus behaviour,
// z-order and tab order, anchors, cursor and timer, and the handlers its
// container routes input, painting and layout to. Constructing a control
// reads its common skin properties and registers it with its container;
// destroying it unregisters it. The container does not own it.
//
// Writing a control: registering happens in this base constructor, before
// the derived part exists, and the container lays the control out right
// then, through Control::set_rect, because an override is not in place yet.
// A control that lays itself out in an override of set_rect (splits its
// text, places children, sizes a container of its own) therefore does so
// once more at the end of its own constructor, as ControlPanel and
// ControlFrame do. Everything else the container may ask while registering
// (hit test, focus wish) also reaches Control's own versions.
class Control : public ForwardingListener, liba::Nocopy {
 public:
  // With PropertySource::kind_template the name is the kind's, and the id
  // stays empty.
  Control(Container& container, const std::u16string& name, PropertySource source);
  ~Control() override;

  // The one entry through which the container reaches the control: each
  // event goes to the handler of its kind. Answers whether a key or text
  // was handled (false for every other event). A control that passes whole
  // kinds of events on (a panel, to its own container) overrides it.
  virtual bool handle(const ControlEvent& event);

  virtual void set_zorder(int32_t zorder);
  virtual void set_want_focus(bool want);
  virtual bool wants_focus() const;
  // A control that owns a native window gives it the keyboard focus.
  virtual bool take_native_focus();
  virtual void on_focus_gained();
  virtual void on_focus_lost(Control* next);
  virtual void on_visibility_changed(bool effective);
  virtual void set_gestures(bool gestures);
  // Whether a tap-and-hold at the point is an alternative click.
  virtual bool wants_gestures(Point point);
  virtual void on_enabled_changed(bool effective);
  virtual void paint(Canvas canvas, Point dirty_position, Size dirty_size);
  virtual Cursor get_cursor() const;
  virtual bool hit_test(Point point);
  virtual void on_pointer_enter();
  virtual void on_pointer_move(Point point);
  virtual void on_pointer_leave(Control* next);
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
  virtual void dispatch_timer(int32_t timer_id);
  virtual void set_rect(Point position, Size size);
  virtual Size get_design_size() const;
  virtual void reload_properties();
  // The container a panel carries; null for other controls.
  virtual Container* get_panel_container();

  Container& get_container() const { return *container_; }
  PropertySource property_source() const { return source_; }
  const std::u16string& id() const { return id_; }
  const std::u16string& kind_name() const { return kind_name_; }

  // Own flags, and the effective ones: the own flag and the container's.
  void set_visible(bool visible);
  bool is_visible() const { return visible_; }
  bool is_effectively_visible() const;
  void set_enabled(bool enabled);
  bool is_enabled() const { return enabled_; }
  bool is_effectively_enabled() const;
  bool gestures() const { return gestures_; }

  int32_t zorder() const { return zorder_; }
  int32_t tab_order() const { return tab_order_; }
  Anchor anchor_x() const { return anchor_x_; }
  Anchor anchor_y() const { return anchor_y_; }
  Point position() const { return position_; }
  Size size() const { return size_; }
  Rect rect() const;
  Point design_position() const { return design_position_; }
  Size design_size() const { return design_size_; }
  const SkinPicture& focus_picture() const { return focus_picture_; }

  // Asks the form to paint the current rectangle again; nothing while the
  // control is not effectively visible.
  void invalidate();

  // A periodic timer on the form's window. Every start takes a new id, so a
  // timer message that arrives after a stop or a restart finds no control.
  void start_timer(double seconds);
  void stop_timer();
  int32_t timer_id() const { return timer_id_; }

  // Skin properties, addressed by the property source; a property the node
  // lacks, or any property of a control that reads none, gives the default
  // unchanged.
  Colour get_colour(std::u16string_view name, Colour fallback) const;
  std::u16string get_text(std::u16string_view name, const std::u16string& fallback) const;  // translated
  int32_t get_int_scaled(std::u16string_view name, int32_t fallback) const;
  int32_t get_int(std::u16string_view name, int32_t fallback) const;
  Point get_point(std::u16string_view name, Point fallback) const;  // scaled
  Cursor get_cursor_property(std::u16string_view name, Cursor fallback) const;
  SkinPicture get_picture(std::u16string_view name, const SkinPicture& fallback) const;
  FontHandle get_font(std::u16string_view name, const FontHandle& fallback) const;

  // Texts through the language of the container's skin.
  std::u16string translate(const std::u16string& text) const;
  std::u16string translate(const std::u16string& text, const std::u16string& fallback) const;

 protected:
  // The common properties, in the order a skin expects them to be read.
  void read_common_properties();
  // Properties that this framework refuses: present in the skin, they are
  // reported to the log and in an "Unsupported" message box, and ignored.
  void check_count_property(std::u16string_view name);
  void check_string_property(std::u16string_view name);

 private:
  Listener* next_listener() const override;
  const std::u16string& section() const;
  const std::u16string& node_name() const;
  bool reads_properties() const;
  void report_unsupported(const std::u16string& what, std::u16string_view name);
  // Sets the visible or enabled flag: tells the control and repaints it when
  // the effective state changed, and moves the focus off it, or onto it
  // when the container has none.
  void change_state(bool& flag, bool value, bool (Control::*effective)() const, void (Control::*changed)(bool));
  void invalidate_always();

  PropertySource source_;
  Container* container_;
  std::u16string id_;
  std::u16string kind_name_;
  Cursor cursor_;
  int32_t zorder_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool wants_focus_ = true;
  Anchor anchor_x_ = Anchor::min_side;
  Anchor anchor_y_ = Anchor::min_side;
  Point position_;
  Size size_;
  Point design_position_;
  Size design_size_;
  SkinPicture focus_picture_;
  int32_t timer_id_ = 0;
  int32_t tab_order_ = 0;
  bool gestures_ = false;
};

}  // namespace rirezar
