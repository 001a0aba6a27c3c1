#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/window/types.h"

namespace os {

inline constexpr char16_t kSplashClass[] = u"SonalinCommands";
inline constexpr char16_t kSplashTitle[] = u"Sonalin";
// Timer 1 ends the splash at the latest; timer 2 looks for the recorder.
inline constexpr uintptr_t kSplashEndTimer = 1;
inline constexpr uint32_t kSplashEndMs = 20000;
inline constexpr uintptr_t kRecorderLookTimer = 2;
inline constexpr uint32_t kRecorderLookMs = 1000;

// The picture the launcher shows, centred on the screen, while the recorder
// comes up: it closes once a window of the recorder's class exists (looked
// for every second, in every process of the user) or after 20 seconds, and
// its end ends the thread's message loop. A picture that cannot be loaded
// makes a splash of no size, which closes all the same.
class SplashWindow {
 public:
  explicit SplashWindow(std::u16string recorder_class);
  ~SplashWindow();
  SplashWindow(const SplashWindow&) = delete;
  SplashWindow& operator=(const SplashWindow&) = delete;

  // Loads the picture and shows the splash; false when no window could be
  // made (then nothing is shown and no loop needs to run).
  bool show(const std::u16string& picture_file);

  platform::Window window() const { return window_; }

 private:
  static platform::LResult procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                                     platform::LParam lparam);
  void paint();
  void on_timer(uintptr_t id);

  std::u16string recorder_class_;
  platform::Bitmap picture_;
  platform::Window window_;
};

// True when one of the user's processes (this one included) has a
// top-level window of the class.
bool top_level_window_exists(const std::u16string& class_name);

}  // namespace os
