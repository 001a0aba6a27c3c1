/*
 * Runs a single-line text box whose text, anchor and caret live in edit_, with an implementation
 * object behind it chosen by device class. Keys, typed text and pointer events work on edit_
 * directly when the implementation is drawn, and set_text and set_selection also pass their
 * changes on to it. Changes of text are announced through notify_text_changed. A timer blinks the
 * caret while a drawn box has the focus, and resetting blink_counter_ to 0 starts the shown half
 * of the blink again.
 */
#include "ui/control_edit.h"

#include <algorithm>

#include "base/log.h"
#include "platform/shell/message_box.h"
#include "ui/container.h"
#include "ui/device_class.h"
#include "ui/font.h"
#include "ui/form.h"

namespace rirezar {
namespace {

// Defaults for the PasswordChar reads below: getting anything else back means that the property is
// present.
constexpr char16_t kAbsentText[] = u"199901";
constexpr int32_t kAbsentCount = 199901;

// The form the edit's container shows in, when it is one (a stand-in
// container of a test is not).
Form* form_of(const Control& control) { return dynamic_cast<Form*>(control.get_container().get_form()); }

}  // namespace

ControlEdit::ControlEdit(Container& container, const std::u16string& name, PropertySource source)
    : Control(container, name, source) {
  set_gestures(true);
  // Must precede read_edit_properties, whose make_impl hands edit_.text to the new implementation.
  // That method does not read "Text" again, so a reload keeps the text it finds in edit_.
  edit_.text = Control::get_text(u"Text", u"");
  read_edit_properties();
  impl_->set_rect(position(), size());
}

ControlEdit::~ControlEdit() = default;

void ControlEdit::reload_properties() {
  Control::reload_properties();
  read_edit_properties();
  // The reload made a new implementation, so whether the timer should run is decided again from
  // its drawn().
  blink_while_focused(get_container().is_focused(this));
}

// The caret blinks on a timer that runs only while the box has the focus: an
// edit box that waits unfocused (a list's in-place editor) wakes nobody.
void ControlEdit::blink_while_focused(bool focused) {
  if (focused && impl_ && impl_->drawn()) start_timer(0.05);
  else stop_timer();
}

void ControlEdit::read_edit_properties() {
  // From here until make_impl at the end there is no implementation; methods that test impl_ do
  // without it meanwhile.
  impl_.reset();
  border_min_ = get_point(u"BorderMin", Point{});
  border_max_ = get_point(u"BorderMax", border_min_);
  check_string_property(u"InputMode");
  caret_width_ = 1;
  // The order of these reads matters, since most defaults are values read just before. A skin with
  // only Normal and Disabled pictures, for instance, uses Disabled for Readonly and Normal for
  // Highlighted. Fonts and colours fall back in the same way.
  look_normal_ = get_picture(u"Normal", SkinPicture());
  look_highlighted_ = get_picture(u"Highlighted", look_normal_);
  look_disabled_ = get_picture(u"Disabled", look_normal_);
  look_readonly_ = get_picture(u"Readonly", look_disabled_);
  look_selection_ = get_picture(u"Selection", SkinPicture());
  look_normal_focused_ = get_picture(u"NormalFocused", look_normal_);
  look_highlighted_focused_ = get_picture(u"HighlightedFocused", look_highlighted_);
  const Properties* skin = get_container().skin();
  font_normal_ = get_font(u"Normal", FontHandle(default_font_description(skin ? skin->scale() : 1)));
  font_disabled_ = get_font(u"Disabled", font_normal_);
  font_readonly_ = get_font(u"Readonly", font_disabled_);
  colour_normal_ = get_colour(u"Normal", 0);
  colour_disabled_ = get_colour(u"Disabled", colour_normal_);
  colour_readonly_ = get_colour(u"Readonly", colour_disabled_);
  colour_selection_ = get_colour(u"Selection", colour_normal_);
  colour_selection_focused_ = get_colour(u"SelectionFocused", colour_selection_);
  check_count_property(u"Readonly");
  // Read both as text and as a number, so a value of either kind is noticed and reported as
  // unsupported.
  if (Control::get_text(u"PasswordChar", kAbsentText) != kAbsentText ||
      get_int(u"PasswordChar", kAbsentCount) != kAbsentCount) {
    const FormWindow* form = get_container().get_form();
    platform::message_box(u"Unsupported", u"PasswordChar", form ? form->window() : platform::Window{},
                          platform::MB_OK);
  }
  make_impl();
}

void ControlEdit::make_impl() {
  if (is_smartphone_class()) impl_ = std::make_unique<ControlEditNativeImpl>(*this);
  else impl_ = std::make_unique<ControlEditImpl>(true);
  // A new implementation knows nothing of the box, so the rectangle, input mode, text and
  // visibility are handed to it again, after a reload too.
  impl_->set_rect(position(), size());
  impl_->set_input_mode(input_mode_);
  impl_->set_readonly(false);
  impl_->set_text(edit_.text);
  impl_->set_visible(is_effectively_visible());
}

void ControlEdit::set_text(const std::u16string& text) {
  if (text == edit_.text) return;
  const int32_t old_length = edit_.length();
  const int32_t new_length = static_cast<int32_t>(text.size());
  // An end of the selection that sat at the end of the text stays at the end: going from 5 to 8
  // characters moves a caret at 5 to 8, while one at 2 stays at 2. In an empty box the caret at 0
  // therefore lands after the new text.
  const int32_t anchor = edit_.anchor == old_length ? new_length : edit_.anchor;
  const int32_t caret = edit_.caret == old_length ? new_length : edit_.caret;
  edit_.text = text;
  if (impl_) impl_->set_text(text);
  // Selected only once the new text is in place, because a position such as 8 does not exist in
  // the old one.
  edit_.select(anchor, caret);
  if (impl_) impl_->set_selection(edit_.anchor, edit_.caret);
  notify_text_changed();
  invalidate();
}

void ControlEdit::set_selection(int32_t anchor, int32_t caret) {
  if (anchor == edit_.anchor && caret == edit_.caret) return;
  edit_.select(anchor, caret);
  if (impl_) impl_->set_selection(edit_.anchor, edit_.caret);
  invalidate();
}

// The opposite direction to set_text: the text is taken over without being handed to impl_. An
// equal text returns early, so an echo of what is already held raises no notification.
void ControlEdit::take_native_text(const std::u16string& text) {
  if (text == edit_.text) return;
  edit_.text = text;
  edit_.select(edit_.anchor, edit_.caret);
  notify_text_changed();
}

void ControlEdit::notify_text_changed() { on_text_changed(this); }

void ControlEdit::click(bool double_tap) { on_click(this, &double_tap); }

// The caret shows in the first half of each blink period, and not at all while the pointer is held
// down.
bool ControlEdit::caret_shown() const {
  return !pressed_ && blink_counter_ < blink_period_ / 2 && get_container().is_focused(this);
}

void ControlEdit::replace_selection(const std::u16string& text) {
  if (edit_.replace_selection(text)) notify_text_changed();
  invalidate();
}

void ControlEdit::delete_selection() { replace_selection(u""); }

void ControlEdit::copy() {
  const FormWindow* form = get_container().get_form();
  platform::copy_text_to_clipboard(form ? form->window() : platform::Window{}, edit_.selected());
}

void ControlEdit::paste() {
  const FormWindow* form = get_container().get_form();
  // When the clipboard yields no text, the selection is left as it is.
  if (const auto text = platform::paste_text_from_clipboard(form ? form->window() : platform::Window{}))
    replace_selection(*text);
}

void ControlEdit::move_caret(int32_t to, bool extend) {
  edit_.move_caret(to, extend);
  blink_counter_ = 0;
}

int32_t ControlEdit::character_at(Point point) const {
  // Turns the point into a distance from the start of the text, undoing the scroll, border and
  // position that handle_key adds to place the menu. Points left of the text count as 0.
  const int32_t a = std::max(0, point.x - scroll_ - border_min_.x - position().x);
  const int32_t n = std::min(edit_.length(), static_cast<int32_t>(edges_.size()));
  int32_t previous = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t edge = edges_[static_cast<size_t>(i)];
    // The caret goes to the nearer side of a character. With edges 10, 20 and 30, a distance of 4
    // gives 0, 5 gives 1 (the middle belongs to the right side), and 26 passes every middle and
    // gives 3.
    if (a < (edge + previous) / 2) return i;
    previous = edge;
  }
  return n;
}

bool ControlEdit::on_keydown(KeyCode key) {
  // Keys are refused during a drag, which is moving the same caret and selection.
  if (!impl_ || !impl_->drawn() || pressed_) return false;
  if (!handle_key(key)) return false;
  invalidate();
  return true;
}

bool ControlEdit::handle_key(KeyCode key) {
  const bool control = modifier_held(key::control);
  const bool shift = modifier_held(key::shift);
  auto caret_key = [&](platform::EditKey k) {
    if (platform::apply_edit_key(edit_, k, shift, control)) notify_text_changed();
    blink_counter_ = 0;
  };
  // Copies first, since nothing would be left to copy after the deletion.
  auto cut = [&] {
    copy();
    delete_selection();
  };
  // Counts from key::a, so C is two codes after A. Without Ctrl these keys return false and are
  // left unhandled.
  constexpr KeyCode key_c = key::a + ('C' - 'A'), key_v = key::a + ('V' - 'A'), key_x = key::a + ('X' - 'A');
  switch (key) {
    case key_c: if (!control) return false; copy(); return true;
    case key_x: if (!control) return false; cut(); return true;
    case key_v: if (!control) return false; paste(); return true;
    case key::insert:
      if (control) copy();
      else if (shift) paste();
      else return false;
      return true;
    case key::del:
      if (shift) cut();
      else caret_key(platform::EditKey::del);
      return true;
    case key::backspace: caret_key(platform::EditKey::backspace); return true;
    case key::left: caret_key(platform::EditKey::left); return true;
    case key::right: caret_key(platform::EditKey::right); return true;
    case key::home: caret_key(platform::EditKey::home); return true;
    case key::end: caret_key(platform::EditKey::end); return true;
    case key::application: {
      // The menu opens at the caret, halfway down the text area: a box 20 high with borders of 4
      // leaves 12, so it opens 4 + 6 = 10 below the top.
      const int32_t height = size().height - border_min_.y - border_max_.y;
      show_edit_menu(Point{position().x + border_min_.x + scroll_ + width_before(edit_.caret),
                           position().y + border_min_.y + height / 2});
      return true;
    }
    default: return false;
  }
}

bool ControlEdit::on_text(const std::u16string& text) {
  if (!impl_ || !impl_->drawn()) return false;
  os::get_log() << u"on_text" << text << u"\n";
  // Text typed during a drag is swallowed: true reports it as handled, though nothing is inserted.
  if (pressed_) return true;
  if (!text.empty()) {
    replace_selection(text);
    blink_counter_ = 0;
  }
  return true;
}

void ControlEdit::on_pointer_down(Point point, bool double_tap) {
  if (!impl_ || !impl_->drawn()) return;
  pressed_ = true;
  const int32_t at = character_at(point);
  if (double_tap) edit_.select_word_at(at);
  else edit_.select(at, at);
  press_point_ = point;
  invalidate();
}

void ControlEdit::on_pointer_move(Point point) {
  if (!pressed_) return;
  edit_.move_caret(character_at(point), true);
  invalidate();
}

void ControlEdit::on_pointer_up(Point point, bool double_tap) {
  if (!pressed_) return;
  pressed_ = false;
  // A release where the press was leaves the selection alone, so the word chosen by a double tap
  // survives.
  if (point != press_point_) edit_.move_caret(character_at(point), true);
  click(double_tap);
  invalidate();
  blink_counter_ = 0;
}

void ControlEdit::on_alternative_down(Point, bool) {}

// The menu waits for the release; the press before it does nothing.
void ControlEdit::on_alternative_up(Point point, bool) { show_edit_menu(point); }

void ControlEdit::on_pointer_enter() { invalidate(); }

void ControlEdit::on_pointer_leave(Control*) { invalidate(); }

void ControlEdit::on_timer(int32_t) {
  if (!impl_ || !impl_->drawn() || !get_container().is_focused(this)) return;
  const int32_t half = blink_period_ / 2;
  // Repaints only when the caret appears or disappears. With a period of 20, that is at the steps
  // from 9 to 10 and from 19 to 0.
  const bool was_shown = blink_counter_ < half;
  blink_counter_ = (blink_counter_ + 1) % blink_period_;
  if (was_shown != (blink_counter_ < half)) invalidate();
}

bool ControlEdit::take_native_focus() { return impl_ && impl_->take_focus(); }

void ControlEdit::on_focus_gained() {
  // Only an enabled box asks for set_sip(true), but losing the focus calls set_sip(false) either
  // way. Outside a Form neither call is made.
  if (is_effectively_enabled())
    if (Form* form = form_of(*this)) form->set_sip(true);
  invalidate();
  blink_while_focused(true);
  if (impl_) impl_->focus_gained();
}

void ControlEdit::on_focus_lost(Control*) {
  // Back to the start of the period, so the caret is visible at once when the focus returns.
  if (blink_counter_ != 0) {
    blink_counter_ = 0;
    invalidate();
  }
  if (Form* form = form_of(*this)) form->set_sip(false);
  invalidate();
  blink_while_focused(false);
  if (impl_) impl_->focus_lost();
}

void ControlEdit::on_visibility_changed(bool effective) {
  if (impl_) impl_->set_visible(effective);
}

void ControlEdit::set_rect(Point position, Size size) {
  // The implementation gets the same rectangle as Control, whose copy make_impl later hands to the
  // next implementation.
  if (impl_) impl_->set_rect(position, size);
  Control::set_rect(position, size);
}

}  // namespace rirezar
