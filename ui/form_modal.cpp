// A form's modal loop, the loop the whole program runs in: each screen
// runs its own over the one that opened it, with every other form disabled
// while a dialog is open.

#include "base/command_line_receiver.h"
#include "base/log.h"
#include "platform/shell/shell_chrome.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "ui/device_class.h"
#include "ui/form.h"
#include "ui/form_impl.h"
#include "ui/form_log.h"
#include "ui/menu_manager_impl.h"

namespace rirezar {
namespace {

constexpr uint32_t WM_SYSKEYDOWN = 0x0104;

// The program's user-interface thread alone touches these.
Form* g_current_modal = nullptr;
bool g_full_screen_applied = false;

void log_step(int step) { os::get_log() << seconds_since_start() << u" Form::do_modal: " << step << u"\n"; }

// The character a key-down made, taken out of the queue; 0 when there is
// none or it is a control character.
char16_t take_character_of_key(platform::Window window) {
  platform::Message next;
  if (!platform::peek_message(next, window, platform::WM_CHAR, platform::WM_CHAR, platform::PeekMode::remove)) return 0;
  return next.wparam >= 32 ? static_cast<char16_t>(next.wparam) : 0;
}

}  // namespace

Form* Form::current_modal_form() { return g_current_modal; }

bool full_screen_applied() { return g_full_screen_applied; }

void apply_full_screen(bool full_screen) {
  if (full_screen == g_full_screen_applied) return;
  g_full_screen_applied = full_screen;
  // Each form places itself again for the new work area.
  const std::vector<Form*> now = Form::all_forms();
  for (Form* form : now)
    platform::send_message(form->window(), platform::WM_SETTINGCHANGE, platform::SPI_SETSIPINFO, 0);
}

void Form::do_modal() {
  Form* const previous = g_current_modal;
  g_current_modal = this;
  in_modal_loop_ = true;
  end_modal_requested_ = false;
  log_step(1);
  log_step(2);
  apply_full_screen(full_screen_);
  set_active(true);
  log_step(3);
  const std::vector<platform::Window> disabled = parent_ ? disable_other_forms() : std::vector<platform::Window>{};
  if (menu_main_) menu_impl()->show_menu(*this);

  run_message_loop();

  for (platform::Window window : disabled) platform::enable_window(window, true);
  if (parent_ && platform::is_window_visible(parent_->window())) os::bring_form_forward(parent_->window());
  set_active(false);
  in_modal_loop_ = false;
  g_current_modal = previous;
  if (previous) {
    previous->menu_manager().refresh_menu();
    apply_full_screen(previous->full_screen_);
  } else {
    apply_full_screen(false);
  }
}

std::vector<platform::Window> Form::disable_other_forms() {
  std::vector<platform::Window> disabled;
  for (Form* form : all_forms()) {
    if (form == this || !platform::is_window_enabled(form->window())) continue;
    platform::enable_window(form->window(), false);
    disabled.push_back(form->window());
  }
  return disabled;
}

void Form::run_message_loop() {
  platform::Message message;
  for (;;) {
    const platform::GetResult got = platform::get_message(message);
    if (got == platform::GetResult::quit) {
      // The loops outside end too.
      platform::post_quit_message(static_cast<int>(message.wparam));
      return;
    }
    if (got != platform::GetResult::message) return;
    // A key-down's character is made here, so it follows its key in this
    // loop and never outlives a loop that kept the key to itself.
    platform::translate_message(message);
    platform::dispatch_message(message);
    if (!is_smartphone_class()) send_pocket_key(message);
    // Only this form's own request ends this loop; a request of a form
    // further out waits for the loop that runs it.
    if (end_modal_requested_) {
      end_modal_requested_ = false;
      return;
    }
  }
}

void Form::send_pocket_key(const platform::Message& message) {
  platform::WParam key = 0;
  char16_t character = 0;
  if (message.message == platform::WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
    key = message.wparam;
    character = take_character_of_key(message.window);
  } else if (message.message == platform::WM_CHAR) {
    character = message.wparam >= 32 ? static_cast<char16_t>(message.wparam) : 0;
    key = message.wparam;
  } else {
    return;
  }
  platform::send_message(message.window, WM_FORM_KEY, key, static_cast<platform::LParam>(character));
}

}  // namespace rirezar
