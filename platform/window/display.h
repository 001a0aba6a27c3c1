#pragma once

namespace platform {

// Which screen the windows are composed on. Without any (a plain command-line
// run, most unit tests) windows and messages still work, but nothing is
// shown and message boxes write to standard error.
enum class DisplayKind { none, headless, sdl };

// SONALIN_DISPLAY=headless in the environment starts the headless display on
// first use; a display module sets its own kind when it starts.
DisplayKind display_kind();
void set_display_kind(DisplayKind kind);

}  // namespace platform
