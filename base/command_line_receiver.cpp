#include "base/command_line_receiver.h"

#include "platform/bytes/byte_order.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace os {

bool CommandLineReceiver::handle_message(uint32_t message, platform::WParam, platform::LParam lparam,
                                         platform::LResult& result) {
  if (message == platform::WM_COPYDATA) {
    const auto* data = reinterpret_cast<const platform::CopyData*>(lparam);
    // Other numbers belong to other senders.
    if (!data || data->data != 0) return false;
    const size_t count = data->bytes ? data->size / 2 : 0;
    const auto* bytes = static_cast<const unsigned char*>(data->bytes);
    std::u16string text(count, u'\0');
    for (size_t i = 0; i < count; ++i)
      text[i] = static_cast<char16_t>(platform::load_le16(bytes + 2 * i));
    pending_.push_back(std::move(text));
    platform::post_message(window_, WM_COMMAND_LINE, 0, 0);
    result = 1;
    return true;
  }
  if (message == WM_COMMAND_LINE) {
    result = 0;
    if (pending_.empty()) return true;
    // Texts that piled up are handled newest first, one per posted message.
    std::u16string text = std::move(pending_.back());
    pending_.pop_back();
    on_command_line(text);
    return true;
  }
  return false;
}

void CommandLineReceiver::on_command_line(const std::u16string&) { bring_form_forward(window_); }

namespace {

// The window a modal form shows over its owner is the front-most visible one
// it owns; hidden windows it keeps for later do not count.
platform::Window front_owned_by(platform::Window owner) {
  for (platform::Window w : platform::thread_top_level_windows_front_first(platform::window_thread_id(owner)))
    if (platform::get_owner(w) == owner && platform::is_window_visible(w)) return w;
  return {};
}

}  // namespace

void bring_form_forward(platform::Window form) {
  platform::Window window = form;
  // Each step goes one owned window further; the chain is finite because
  // handles are never reused and an owner exists before what it owns.
  while (window && !platform::is_window_enabled(window)) {
    const platform::Window next = front_owned_by(window);
    if (!next) break;
    window = next;
  }
  if (window) platform::set_foreground_window(window);
}

}  // namespace os
