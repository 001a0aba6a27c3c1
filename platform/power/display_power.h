#pragma once

#include <cstddef>
#include <cstdint>

// Switching the device screen's light, and holding off the desktop's
// screensaver while the recorder works. Where the handheld asks its display
// driver through escapes, this layer answers the same escapes for the device
// screen: dark, it shows nothing until the next key or tap lights it again.
namespace platform {

// Escape numbers and the record they carry, with the handheld's values.
inline constexpr int QUERYESCSUPPORT = 8;
inline constexpr int SETPOWERMANAGEMENT = 6147;
inline constexpr int GETPOWERMANAGEMENT = 6148;

inline constexpr uint32_t VideoPowerOn = 1;
inline constexpr uint32_t VideoPowerStandBy = 2;
inline constexpr uint32_t VideoPowerSuspend = 3;
inline constexpr uint32_t VideoPowerOff = 4;

struct VideoPowerManagement {
  uint32_t length = 12;
  uint32_t dpms_version = 1;
  uint32_t power_state = VideoPowerOn;
};
static_assert(sizeof(VideoPowerManagement) == 12);

// QUERYESCSUPPORT with the escape number (an int) as input: 1 when the
// escape is supported, 0 otherwise; the power escapes are supported while a
// display runs. SETPOWERMANAGEMENT with a VideoPowerManagement as input
// switches the screen (every state but VideoPowerOn is dark);
// GETPOWERMANAGEMENT fills one as output. Answers 1 on success, 0 for an
// escape that is not supported, -1 for input or output of the wrong size.
int ext_escape(int escape, const void* input, size_t input_size, void* output, size_t output_size);

bool display_powered();
void set_display_power(bool on);

// Keeps the desktop's screensaver (and its going to sleep) off for a while:
// the recorder calls it again and again while it records or plays, and the
// hold lapses a minute after the last call. Meanwhile the desktop services
// are asked to hold off (DesktopInhibit) from a thread of this layer's, so
// the caller never waits for a bus; the hold is given back when it lapses.
void system_idle_timer_reset();
inline constexpr uint32_t screensaver_hold_ms = 60000;
bool screensaver_held();
// Gives the desktop's hold back now and waits until it is given back; the
// next reset asks again. Runs at the program's end by itself.
void end_desktop_inhibit();

}  // namespace platform
