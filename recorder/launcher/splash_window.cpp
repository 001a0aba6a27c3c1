/*
 * Puts up a popup window with a picture and takes it down again by timer. show() creates the
 * window and starts both timers; procedure() finds the object through the window's user data and
 * hands it the paint and timer messages. The tick that ends the splash posts WM_CLOSE, whose
 * default handling destroys the window, and WM_DESTROY then posts the quit message that ends the
 * message loop.
 */
#include "recorder/launcher/splash_window.h"

#include <optional>

#include "base/fatal_error.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/window_paint.h"
#include "platform/ipc/window_directory.h"
#include "platform/shell/device.h"
#include "platform/shell/dib_bitmap.h"
#include "platform/window/message_queue.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace os {

SplashWindow::SplashWindow(std::u16string recorder_class) : recorder_class_(std::move(recorder_class)) {}

SplashWindow::~SplashWindow() {
  // After an ordinary close WM_DESTROY has already cleared window_, so this acts only on a splash
  // that is still open.
  if (platform::is_window(window_)) platform::destroy_window(window_);
}

bool SplashWindow::show(const std::u16string& picture_file) {
  if (!platform::class_registered(kSplashClass) &&
      !platform::register_class({kSplashClass, platform::CS_HREDRAW | platform::CS_VREDRAW, &procedure}))
    return false;
  if (std::optional<platform::Bitmap> picture = platform::load_dib_bitmap(picture_file))
    picture_ = std::move(*picture);
  const int32_t screen_width = platform::screen_caps(platform::HORZRES);
  const int32_t screen_height = platform::screen_caps(platform::VERTRES);

  platform::CreateWindowParams params;
  params.class_name = kSplashClass;
  params.title = kSplashTitle;
  params.style = platform::WS_POPUP;
  // On a screen 240 wide, a picture 200 wide starts at 20; one 300 wide starts at -30 and loses
  // the same amount at both edges.
  params.x = (screen_width - picture_.width()) / 2;
  params.y = (screen_height - picture_.height()) / 2;
  params.width = picture_.width();
  params.height = picture_.height();
  window_ = platform::create_window(params);
  if (!window_) return false;
  // Messages sent during create_window arrive before this line, which is why procedure() checks
  // for a null object.
  platform::set_window_user_data(window_, reinterpret_cast<platform::LParam>(this));
  platform::show_window(window_, platform::Show::show);
  platform::update_window(window_);
  platform::set_timer(window_, kSplashEndTimer, kSplashEndMs);
  platform::set_timer(window_, kRecorderLookTimer, kRecorderLookMs);
  return true;
}

platform::LResult SplashWindow::procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                                          platform::LParam lparam) {
  auto* splash = reinterpret_cast<SplashWindow*>(platform::get_window_user_data(window));
  switch (message) {
    case platform::WM_PAINT:
      if (!splash) break;
      splash->paint();
      return 0;
    case platform::WM_TIMER:
      if (splash) splash->on_timer(wparam);
      return 0;
    case platform::WM_DESTROY:
      if (splash) splash->window_ = {};
      platform::post_quit_message(0);
      return 0;
    default:
      break;
  }
  return platform::default_window_procedure(window, message, wparam, lparam);
}

void SplashWindow::paint() {
  platform::WindowPaint paint(window_);
  platform::DeviceContext memory;
  memory.select_bitmap(&picture_);
  if (memory.selected_bitmap() != &picture_)
    fatal_error(u"HDCSelector::HDCSelector", u"Failed to select bitmap into context");
  platform::copy_rect(paint.dc(), platform::Rect{0, 0, picture_.width(), picture_.height()}, memory, {0, 0},
                      platform::SRCCOPY);
  // The bitmap belongs to picture_ and is needed again at the next paint, so the memory context
  // lets go of it before it ends.
  memory.select_bitmap(nullptr);
}

void SplashWindow::on_timer(uintptr_t id) {
  // The windows are listed only on a look tick; the end timer closes the splash whether or not the
  // recorder has appeared.
  if (id == kSplashEndTimer || (id == kRecorderLookTimer && top_level_window_exists(recorder_class_)))
    platform::post_message(window_, platform::WM_CLOSE, 0, 0);
}

bool top_level_window_exists(const std::u16string& class_name) {
  for (const platform::ipc::DirectoryWindow& window : platform::ipc::list_top_level_windows())
    if (window.info.class_name == class_name) return true;
  return false;
}

}  // namespace os
