#pragma once

#include <memory>
#include <string>

#include "base/nocopy.h"
#include "ui/container.h"
#include "ui/form_window.h"
#include "ui/menu_manager.h"

namespace rirezar {

class ControlMenuMain;
class FormImpl;
class MenuManagerImpl;

// Owns a form's window side. Going, it first tells the window side that
// the form is gone, so that nothing the window still receives reaches it.
class FormImplHolder : liba::Nocopy {
 public:
  explicit FormImplHolder(std::unique_ptr<FormImpl> impl);
  ~FormImplHolder();

  FormImpl& impl() const { return *impl_; }

 private:
  std::unique_ptr<FormImpl> impl_;
};

// One screen: a container over a form section of the skin, shown in its
// own native window, which it lays out, paints and feeds with input, and
// whose modal loop runs while the screen is open. Screens are classes
// derived from it; each opens as a modal loop over the one that opened it.
class Form : public Container, public FormWindow, public FormImplHolder, public SkinListener {
 public:
  // Creates its window (shown at once when there is a parent; a form
  // without one starts hidden), reads its form section and places itself.
  Form(Form* parent, Properties* skin, const std::u16string& form_name, Listener* listener);
  // Over a window side made beforehand (the main screen's, hidden and
  // without a parent).
  Form(std::unique_ptr<FormImpl> impl, Form* parent, Properties* skin, const std::u16string& form_name,
       Listener* listener);
  ~Form() override;

  virtual void on_activate();
  virtual void on_deactivate();
  // Moves and sizes the window by the start position.
  virtual void place_window();
  virtual bool can_close();
  // A later start of the program handed its command line over: brings the
  // form forward.
  virtual void on_command_line(const std::u16string& text);
  // A picture of this form could not be loaded (null: no description). The
  // form without a parent tells the user; every open form closes.
  virtual void on_picture_failed_to_load(const PictureDescription* description);

  void reload() override;
  bool on_keydown(KeyCode key) override;
  bool on_keyup(KeyCode key) override;

  // Runs the form's modal loop until the form closes.
  void do_modal();
  // The loop ends after the message being handled (the window's close
  // asks for it).
  void end_modal_loop() { end_modal_requested_ = true; }
  // Asks the window to close; the loop ends after the current message.
  void close();
  void show(bool visible);
  void set_full_screen(bool full_screen);
  bool full_screen() const { return full_screen_; }

  // The form's main menu control; a second one is a programming error.
  void register_menu_main(ControlMenuMain& menu);
  void unregister_menu_main(ControlMenuMain& menu);
  ControlMenuMain* menu_main() const { return menu_main_; }

  platform::Window window() const override;
  void invalidate(Point position, Size size) override;

  void show_message(const std::u16string& title, const std::u16string& text);
  // The input panel's wish of the form's window (Pocket PC only).
  void set_sip(bool up);

  MenuManager& menu_manager() { return menu_manager_; }
  // Null while the window side is going.
  MenuManagerImpl* menu_impl() const;
  Form* parent() const { return parent_; }
  bool in_modal_loop() const { return in_modal_loop_; }
  const SkinPicture& background() const { return background_; }
  int32_t start_position_x() const { return start_position_x_; }
  int32_t start_position_y() const { return start_position_y_; }

  // A text through the language of the form's skin.
  std::u16string translate(const std::u16string& key, const std::u16string& fallback) const;

  // The part of the screen forms are laid out in: below the top bar, the
  // whole screen while full screen is applied; with the input panel shown,
  // what it leaves when asked to respect it.
  static Rect work_area(bool respect_input_panel);

  // The forms alive now, in creation order; the form whose modal loop runs
  // innermost (null outside every loop).
  static const std::vector<Form*>& all_forms();
  static Form* current_modal_form();

  // The skin or its language changed: the form reads everything again.
  void on_skin_changed(Properties& skin) override;
  // A newly loaded skin lacks a picture: the form furthest in of those
  // showing the skin passes it on to on_picture_failed_to_load.
  void on_skin_picture_failed(const PictureDescription& description) override;

 private:
  void construct();
  void read_form_properties();
  // The loop of do_modal; the Pocket PC hands each key to the form
  // together with the character it makes.
  void run_message_loop();
  void send_pocket_key(const platform::Message& message);
  // Disables the windows of every other enabled form; answers them.
  std::vector<platform::Window> disable_other_forms();
  // Whether this form was opened over the other one, directly or through
  // forms in between.
  bool opened_over(const Form& other) const;

  MenuManager menu_manager_;
  bool in_modal_loop_ = false;
  bool end_modal_requested_ = false;
  Form* parent_;
  ControlMenuMain* menu_main_ = nullptr;
  SkinPicture background_;
  int32_t start_position_ = 0;
  int32_t start_position_x_ = 0;
  int32_t start_position_y_ = 0;
  bool full_screen_ = false;
};

// The form that shows the container; a control that needs one (a menu
// entry) outside any form is a programming error that ends the program.
Form& owning_form(const Container& container);

// Applies full screen process-wide: when it changes, every form is told to
// place itself again.
void apply_full_screen(bool full_screen);
bool full_screen_applied();

}  // namespace rirezar
