/*
 * Carries a form from construction to its end: it joins the list of living forms, listens to its
 * skin, reads its section and makes its automatic buttons, and the destructor undoes this. A
 * changed skin leads through reload() back to read_form_properties(), which places and repaints
 * the form. A picture that fails to load is reported from the innermost form up through the
 * parents. Enter and Escape are offered to the controls before the menu manager's buttons.
 */
#include "ui/form.h"

#include <algorithm>

#include "base/command_line_receiver.h"
#include "base/fatal_error.h"
#include "base/log.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell_chrome.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "ui/control_menu_main.h"
#include "ui/device_class.h"
#include "ui/form_impl.h"
#include "ui/menu_manager_impl.h"

namespace rirezar {
namespace {

// The forms of the program, which live on its user-interface thread.
std::vector<Form*>& forms() {
  static auto* list = new std::vector<Form*>;
  return *list;
}

}  // namespace

FormImplHolder::FormImplHolder(std::unique_ptr<FormImpl> impl) : impl_(std::move(impl)) {}

FormImplHolder::~FormImplHolder() {
  impl_->set_form(nullptr);
  impl_.reset();
}

Form::Form(Form* parent, Properties* skin, const std::u16string& form_name, Listener* listener)
    : Form(std::make_unique<FormImpl>(parent ? parent->window() : platform::Window{}), parent, skin, form_name,
           listener) {}

Form::Form(std::unique_ptr<FormImpl> impl, Form* parent, Properties* skin, const std::u16string& form_name,
           Listener* listener)
    : Container(skin, form_name, listener, this, PropertySource::own_section),
      FormImplHolder(std::move(impl)),
      menu_manager_(*this),
      parent_(parent) {
  // `this->` is needed because the parameter of the same name, already moved from, hides the
  // method. The window side has to know the form before the properties are read, as that places
  // the window.
  this->impl().set_form(this);
  forms().push_back(this);
  if (skin) skin->add_listener(this);
  // Virtual calls made from here, such as place_window(), run Form's own version, since the
  // derived part does not exist yet; on a later reload() an override does run.
  read_form_properties();
  create_automatic_controls();
}

Form::~Form() {
  // An automatic button may be a menu entry or the shell's OK button, which
  // leave the form's menus and window as they go.
  delete_automatic_controls();
  if (Properties* s = skin()) s->remove_listener(this);
  forms().erase(std::remove(forms().begin(), forms().end(), this), forms().end());
  // The window side hears nothing more of this form.
  impl().set_form(nullptr);
}

const std::vector<Form*>& Form::all_forms() { return forms(); }

Form& owning_form(const Container& container) {
  auto* form = dynamic_cast<Form*>(container.get_form());
  // The cast also gives null when the container has no form at all, so both cases end here.
  if (!form) os::fatal_error(u"owning_form", u"control outside of a form");
  return *form;
}

void Form::read_form_properties() {
  background_ = form_picture(u"Background", SkinPicture());
  start_position_ = form_int(u"StartPosition", 0);
  // StartPosition stands in for an axis that has no value of its own: with StartPosition 2 and
  // StartPositionY 5, x is 2 and y is 5.
  start_position_x_ = form_int(u"StartPositionX", start_position_);
  start_position_y_ = form_int(u"StartPositionY", start_position_);
  place_window();
  impl().drop_back_buffer();
  invalidate(Point{}, size());
  menu_manager_.refresh_menu();
}

void Form::reload() {
  Container::reload();
  read_form_properties();
  // Asked only now, because read_form_properties() has just placed the window and may have changed
  // its size.
  const platform::Rect client = platform::get_client_rect(window());
  set_rect(Point{}, Size{client.width(), client.height()});
}

void Form::on_skin_changed(Properties&) { reload(); }

// If A opened B and B opened C, all with one skin, A and B each find C above them and return; only
// C reports, and its report then climbs to B and A.
void Form::on_skin_picture_failed(const PictureDescription& description) {
  // Every form of the skin hears of it, but the failure travels out through
  // the parents from the form furthest in: the outermost form tells the user
  // once and every open form closes.
  for (const Form* other : all_forms())
    if (other != this && other->skin() == skin() && other->opened_over(*this)) return;
  on_picture_failed_to_load(&description);
}

bool Form::opened_over(const Form& other) const {
  // Begins at the parent, so a form does not count as opened over itself.
  for (const Form* f = parent_; f; f = f->parent_)
    if (f == &other) return true;
  return false;
}

void Form::on_activate() {}
void Form::on_deactivate() {}
bool Form::can_close() { return true; }

void Form::on_command_line(const std::u16string&) { os::bring_form_forward(window()); }

// Goes from the inside out: each form in a modal loop asks to close before its parent is told, and
// the form without a parent shows the message before closing itself. A null description leaves the
// message text empty.
void Form::on_picture_failed_to_load(const PictureDescription* description) {
  if (!parent_) {
    const std::u16string text =
        description ? u"name=" + description->name + u"\nscale=" +
                          platform::from_utf8(std::to_string(description->scale)) + u"\nbase_path=" +
                          description->base_path
                    : std::u16string();
    show_message(translate(u"on_picture_failed_to_load", u"Out of memory"), text);
  }
  if (in_modal_loop_) close();
  if (parent_) parent_->on_picture_failed_to_load(description);
}

bool Form::on_keydown(KeyCode key) {
  // A control that handles Enter or Escape keeps it from the default or cancel button.
  if (Container::on_keydown(key)) return true;
  FormKeyButton* bound = key == key::escape ? menu_manager_.cancel_button()
                         : key == key::enter ? menu_manager_.default_button()
                                             : nullptr;
  if (!bound) return false;
  bound->press_by_form_key(true);
  return true;
}

bool Form::on_keyup(KeyCode key) {
  const bool handled = Container::on_keyup(key);
  FormKeyButton* bound = key == key::escape ? menu_manager_.cancel_button()
                         : key == key::enter ? menu_manager_.default_button()
                                             : nullptr;
  // Released even when a control handled the key: the focus may have moved since the press, and
  // the button would otherwise stay down. The answer is still the container's alone.
  if (bound) bound->press_by_form_key(false);
  return handled;
}

void Form::close() {
  os::get_log() << u"Form WM_CLOSE sent\n";
  // Sent, not posted, so the window has handled WM_CLOSE by the time this returns.
  platform::send_message(window(), platform::WM_CLOSE, 0, 0);
}

void Form::show(bool visible) {
  if (platform::is_window_visible(window()) == visible) return;
  platform::show_window(window(), visible ? platform::Show::show : platform::Show::hide);
  invalidate(Point{}, size());
  // The menu bar follows the window but stays hidden while the form is full screen.
  if (MenuManagerImpl* menus = menu_impl()) menus->show_bar(*this, visible && !full_screen_);
}

void Form::set_full_screen(bool full_screen) {
  full_screen_ = full_screen;
  // Only the innermost modal form changes the process-wide state; another form just remembers its
  // wish and updates its own menu bar.
  if (current_modal_form() == this) apply_full_screen(full_screen);
  if (MenuManagerImpl* menus = menu_impl())
    menus->show_bar(*this, platform::is_window_visible(window()) && !full_screen_);
}

void Form::register_menu_main(ControlMenuMain& menu) {
  if (menu_main_) os::fatal_error(u"Form::register_menu_main", u"Menu main is already exists");
  menu_main_ = &menu;
  menu_manager_.refresh_menu();
}

void Form::unregister_menu_main(ControlMenuMain& menu) {
  if (menu_main_ != &menu) os::fatal_error(u"Form::unregister_menu_main", u"Menus do not match");
  // Cleared before the refresh, so that menu_main() no longer answers the leaving control while
  // the menu is refreshed.
  menu_main_ = nullptr;
  menu_manager_.refresh_menu();
}

platform::Window Form::window() const { return impl().window(); }

void Form::invalidate(Point position, Size size) { impl().add_dirty(position, size); }

void Form::show_message(const std::u16string& title, const std::u16string& text) {
  platform::message_box(text, title, window(), platform::MB_OK);
}

void Form::set_sip(bool up) {
  // Does nothing on Smartphone-class devices, which have no touch screen to use an input panel
  // with.
  if (!is_smartphone_class()) platform::sip_preference(window(), up ? platform::SIP_UP : platform::SIP_DOWN);
}

MenuManagerImpl* Form::menu_impl() const { return impl().menu_impl(); }

std::u16string Form::translate(const std::u16string& key, const std::u16string& fallback) const {
  const Properties* s = skin();
  // Without a skin there is no language to ask, and the fallback is returned as it is.
  return s ? s->language().translate(key, fallback) : fallback;
}

}  // namespace rirezar
