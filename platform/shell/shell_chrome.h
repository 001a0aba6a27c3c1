#pragma once

#include <cstdint>
#include <string>

#include "platform/window/types.h"

// What the shell does for a program's windows: the top bar over the work
// area, full screen, the OK button on the top bar, the input panel, and
// going back.
namespace platform {

// Values of the settings queries and their change notices (WM_SETTINGCHANGE
// wparam).
inline constexpr uint32_t SPI_SETWORKAREA = 47;
inline constexpr uint32_t SPI_GETWORKAREA = 48;
inline constexpr uint32_t SPI_SETSIPINFO = 224;
inline constexpr uint32_t SPI_GETSIPINFO = 225;
inline constexpr uint32_t SPI_GETPLATFORMTYPE = 257;

// "PocketPC" or "SmartPhone", the answer to SPI_GETPLATFORMTYPE.
std::u16string platform_type();

// The top bar's height on this device: Pocket PC 26 on screens narrower
// than 480 pixels, else 52; Smartphone by screen width 176 → 20, 240 → 27,
// 352 → 40, 480 → 54, any other width 0 (no bar).
int32_t top_bar_height();
// The screen below the top bar.
Rect work_area();

// Full screen: what a window hides of the shell while it is in front.
inline constexpr uint32_t SHFS_SHOWTASKBAR = 0x0001;
inline constexpr uint32_t SHFS_HIDETASKBAR = 0x0002;
inline constexpr uint32_t SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr uint32_t SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr uint32_t SHFS_SHOWSTARTICON = 0x0010;
inline constexpr uint32_t SHFS_HIDESTARTICON = 0x0020;
// False when the window does not exist.
bool set_full_screen(Window window, uint32_t flags);
// True while the window hides the top bar.
bool hides_top_bar(Window window);

// The OK button on the top bar while the window is in front; a tap on it
// sends the window WM_COMMAND with IDOK.
inline constexpr uint32_t SHDB_SHOW = 1;
inline constexpr uint32_t SHDB_HIDE = 2;
bool show_done_button(Window window, uint32_t state);
bool has_done_button(Window window);

// The input panel. A desktop or phone keyboard types here, so the panel is
// never shown; a window's wish is kept and answered.
inline constexpr uint32_t SIPF_ON = 0x0001;
enum SipState : uint32_t { SIP_UP = 0, SIP_DOWN = 1, SIP_FORCEUP = 2, SIP_FORCEDOWN = 3, SIP_UNCHANGED = 4 };
struct SipInfo {
  uint32_t flags = 0;    // SIPF_ON while the panel is shown
  Rect visible_desktop;  // the screen the panel leaves free
};
SipInfo sip_info();
bool sip_preference(Window window, SipState state);
SipState sip_wish(Window window);

// The shell's Back: the program steps out of the way of the one before it
// (the desktop window is minimised). Counted for tests.
void navigate_back();
int navigate_back_count();

// Hands a Smartphone's Back hot key (WM_HOTKEY, as the menu bar delivers
// it) to the window with the keyboard focus as the key it is there, a
// backspace: WM_KEYDOWN and WM_CHAR when it went down, WM_KEYUP when it went
// up. False for another message or without a focus.
bool send_back_to_focus_window(uint32_t message, WParam wparam, LParam lparam);

}  // namespace platform
