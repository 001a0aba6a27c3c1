#pragma once

namespace rirezar {

// The framework knows two kinds of device: Smartphone-class (keypad and
// soft keys, no touch screen) and Pocket PC. The kind is asked of the
// system once per process and kept; the first answer is logged as
// "static_capability_is_smartphone=" and the platform's text.
bool is_smartphone_class();

// Whether the shell draws the newer menu bar (two soft buttons with menus)
// rather than the older toolbar: always on Smartphone-class devices, else
// when the system's major version is above 4. Also asked once.
bool has_newer_shell();

// The device never changes under a running program, but a test that plays
// several kinds in one process makes the next question ask again.
void forget_device_class();

}  // namespace rirezar
