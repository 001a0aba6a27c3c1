#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/window/types.h"

// How a message box looks: its caption strip, icon, wrapped text and row of
// buttons, laid out for the screen.
namespace platform {

struct MessageBoxView {
  struct Button {
    int answer = 0;
    std::u16string caption;
    Rect rect;  // client coordinates
  };
  Size size;
  Rect caption_strip;
  Rect icon;  // empty without an icon
  Rect text;
  std::vector<std::u16string> lines;
  std::vector<Button> buttons;
};

// Laid out for a box no wider than `max_width`.
MessageBoxView lay_out_message_box(const std::u16string& text, uint32_t flags, int32_t max_width);
void paint_message_box(DeviceContext& dc, const MessageBoxView& view, const std::u16string& caption, uint32_t flags,
                       int pressed_answer);

}  // namespace platform
