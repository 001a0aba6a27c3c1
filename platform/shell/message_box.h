#pragma once

#include <string>

namespace platform {

// Shows a modal message with one OK button. Without a display the caption and
// text go to standard error, so that a headless run still tells why it ended.
void message_box(const std::u16string& text, const std::u16string& caption);

}  // namespace platform
