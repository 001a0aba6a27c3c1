#pragma once

// The demonstration forms, built from tests/ui/demo/demo.skinsrc: a screen
// of two panels of coloured swatches and a status strip, with a menu bar
// ("Record" under the left soft key, a "More" menu with a cascading
// "Level" entry under the right one), and a dialog it opens over itself
// whose Enter and Escape press its "ok" and "cancel" swatches; and, from
// tests/ui/demo/controls.skinsrc, a screen of every simple control. What
// the controls and forms hear is noted in heard(), one line each.

#include <memory>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "ui/control_button.h"
#include "ui/control_check_box.h"
#include "ui/control_cyclobox.h"
#include "ui/control_frame.h"
#include "ui/control_menu_main.h"
#include "ui/control_panel.h"
#include "ui/control_progress.h"
#include "ui/form.h"
#include "ui/menu_main_button.h"

namespace demo {

inline std::vector<std::string>& heard() {
  static std::vector<std::string> lines;
  return lines;
}
// Where notes go instead, when set (a program reporting them as they come).
inline void (*&note_sink())(const std::string&) {
  static void (*sink)(const std::string&) = nullptr;
  return sink;
}
inline void note(const std::string& line) {
  if (note_sink()) note_sink()(line);
  else heard().push_back(line);
}

// Fills its rectangle with its skin "Colour" (brighter while pressed) and
// notes its input; a tap on it is a click.
class Swatch : public rirezar::Control, public rirezar::FormKeyButton {
 public:
  Swatch(rirezar::Container& container, const std::u16string& id)
      : Control(container, id, rirezar::PropertySource::own_section),
        colour_(get_colour(u"Colour", platform::rgb(128, 128, 128))) {}

  std::string name() const { return platform::to_utf8(id()); }

  void paint(rirezar::Canvas canvas, rirezar::Point dirty_position, rirezar::Size dirty_size) override {
    canvas->fill_rect(position(), size(), pressed_ ? platform::rgb(255, 255, 255) : colour_);
    Control::paint(canvas, dirty_position, dirty_size);
  }
  void on_pointer_down(rirezar::Point, bool) override { set_pressed(true); }
  void on_pointer_up(rirezar::Point point, bool double_tap) override {
    set_pressed(false);
    if (rect().contains(point)) click(double_tap);
  }
  void on_alternative_up(rirezar::Point, bool) override { note(name() + " context"); }
  bool on_text(const std::u16string& text) override {
    note(name() + " text " + platform::to_utf8(text));
    return takes_text;
  }
  bool on_keydown(rirezar::KeyCode key) override {
    note(name() + " key " + std::to_string(key));
    return false;
  }
  void press_by_form_key(bool pressed) override {
    note(name() + (pressed ? " pressed by key" : " released by key"));
    set_pressed(pressed);
    if (!pressed) click(false);
  }
  bool is_pressed() const { return pressed_; }

  bool takes_text = false;

 private:
  void click(bool double_tap) {
    note(name() + " click");
    on_click(this, &double_tap);
  }
  void set_pressed(bool pressed) {
    pressed_ = pressed;
    invalidate();
  }

  platform::Colour colour_;
  bool pressed_ = false;
};

class DemoDialog : public rirezar::Form {
 public:
  DemoDialog(rirezar::Form& parent, rirezar::Properties& skin)
      : Form(&parent, &skin, u"FormDialog", nullptr), field(*this, u"field"), ok(*this, u"ok"), cancel(*this, u"cancel") {
    menu_manager().set_default_button(&ok);
    menu_manager().set_cancel_button(&cancel);
  }
  void on_click(rirezar::Control* sender, bool*) override {
    if (sender == &ok || sender == &cancel) close();
  }

  Swatch field, ok, cancel;
};

class DemoForm : public rirezar::Form {
 public:
  // Without a parent the window starts hidden: show() shows it.
  DemoForm(rirezar::Properties& skin, rirezar::Form* parent = nullptr)
      : Form(parent, &skin, u"FormDemo", nullptr),
        skin_(skin),
        menu(*this, u"menu", rirezar::PropertySource::own_section),
        top(*this, u"top", rirezar::PropertySource::own_section),
        bottom(*this, u"bottom", rirezar::PropertySource::own_section),
        status(*this, u"status"),
        record(*this, u"Record", u"&Record", 10, rirezar::menu_name::left_soft_key),
        more(*this, u"More", u"More", 20, rirezar::menu_name::right_soft_key) {
    for (rirezar::ControlPanel* panel : {&top, &bottom})
      for (const char16_t* id : {u"red", u"green", u"blue"})
        swatches.push_back(std::make_unique<Swatch>(*panel->get_panel_container(), id));
    swatches[0]->set_gestures(true);
  }
  ~DemoForm() override {
    // Children before their panels.
    swatches.clear();
  }

  Swatch& swatch(int panel, int index) { return *swatches[static_cast<size_t>(panel * 3 + index)]; }

  void on_click(rirezar::Control* sender, bool*) override {
    note("form heard click of " + platform::to_utf8(sender->id()));
  }
  void on_menu_popup(rirezar::MenuItem& menu_record) override {
    if (menu_record.command != u"More" && menu_record.command != u"Own") return;
    menu_record.children.emplace_back(u"Dialog", u"Open &dialog");
    rirezar::MenuItem level(u"Level", u"Level");
    level.children.emplace_back(u"Loud", u"Loud");
    level.children.emplace_back(u"Quiet", u"Quiet");
    level.children.back().checked = quiet;
    menu_record.children.push_back(level);
    menu_record.children.back().separator_after = true;
    menu_record.children.emplace_back(u"Stop", u"Stop");
    menu_record.children.back().enabled = false;
  }
  void on_menu_item_click_broadcast(const std::u16string& command) override {
    note("command " + platform::to_utf8(command));
    if (command == u"Quiet") quiet = true;
    if (command == u"Dialog") {
      DemoDialog dialog(*this, skin_);
      if (before_dialog_loop) before_dialog_loop(dialog);
      dialog.do_modal();
      note("dialog closed");
    }
  }

  // Runs as the dialog's loop starts (a test's next steps).
  void (*before_dialog_loop)(DemoDialog&) = nullptr;
  bool quiet = false;

 private:
  rirezar::Properties& skin_;

 public:
  rirezar::ControlMenuMain menu;
  rirezar::ControlPanel top, bottom;
  Swatch status;
  rirezar::MenuMainButton record;
  rirezar::MenuMainSubMenu more;
  std::vector<std::unique_ptr<Swatch>> swatches;
};

// Every simple control, a disabled button and check box among them; a
// dragged progress bar takes the value its track points at.
class ControlsForm : public rirezar::Form {
 public:
  explicit ControlsForm(rirezar::Properties& skin)
      : Form(nullptr, &skin, u"FormControls", nullptr),
        button(*this, u"button", own),
        button2(*this, u"button2", own),
        button_off(*this, u"button_off", own),
        check(*this, u"check", own),
        check_on(*this, u"check_on", own),
        check_off(*this, u"check_off", own),
        label(*this, u"label", own),
        label_cut(*this, u"label_cut", own),
        label_wrap(*this, u"label_wrap", own),
        bar_right(*this, u"bar_right", own),
        bar_left(*this, u"bar_left", own),
        bar_down(*this, u"bar_down", own),
        bar_up(*this, u"bar_up", own),
        choice(*this, u"choice", own) {
    button_off.set_enabled(false);
    check_off.set_enabled(false);
    bar_left.set_enabled(false);
    bar_right.set_value(0.3);
    bar_left.set_value(0.3);
    bar_down.set_value(0.6);
    bar_up.set_value(0.6);
    choice.set_items({u"Quiet", u"Normal", u"Loud"});
    choice.set_index(1);
  }

  static std::string id_of(const rirezar::Control* sender) { return sender ? platform::to_utf8(sender->id()) : "?"; }
  void on_click(rirezar::Control* sender, bool*) override { note("click " + id_of(sender)); }
  void on_selection_changed(rirezar::Control* sender) override { note("selection " + id_of(sender)); }
  void on_track(rirezar::Control* sender, double position) override {
    note("track " + id_of(sender) + " " + std::to_string(static_cast<int>(position * 100)));
    if (auto* bar = dynamic_cast<rirezar::ControlProgress*>(sender)) bar->set_value(position);
  }

  static constexpr rirezar::PropertySource own = rirezar::PropertySource::own_section;
  rirezar::ControlButton button, button2, button_off;
  rirezar::ControlCheckBox check, check_on, check_off;
  rirezar::ControlFrame label, label_cut, label_wrap;
  rirezar::ControlProgress bar_right, bar_left, bar_down, bar_up;
  rirezar::ControlCyclobox choice;
};

}  // namespace demo
