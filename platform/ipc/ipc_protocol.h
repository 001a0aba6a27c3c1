#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ipc {

// What passes over a window socket. Every frame is a fixed header and a
// payload of at most the size limits below; integers are little-endian and
// texts UTF-16LE with a count of code units in front.

enum class Operation : uint16_t { list_windows = 1, copy_data = 2, set_foreground = 3 };

enum class Status : uint16_t { ok = 0, no_window = 1, refused = 2 };

inline constexpr uint32_t kMaxRequestPayload = 1u << 20;
inline constexpr uint32_t kMaxReplyPayload = 4u << 20;
inline constexpr uint32_t kMaxTextLength = 4096;
inline constexpr uint32_t kMaxWindows = 4096;

struct Request {
  Operation operation = Operation::list_windows;
  uint32_t window = 0;
  uint64_t wparam = 0;
  uint64_t data = 0;  // the copy-data number
  std::string payload;  // the copy-data bytes
};

struct Reply {
  Operation operation = Operation::list_windows;
  Status status = Status::ok;
  int64_t result = 0;
  std::string payload;
};

// One top-level window as its process describes it.
struct WindowInfo {
  uint32_t window = 0;
  bool has_parent = false;  // a parent or an owner
  std::u16string class_name;
  std::u16string title;
  friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

inline constexpr size_t kRequestHeaderSize = 32;
inline constexpr size_t kReplyHeaderSize = 20;

std::string encode_request(const Request& request);
// The header alone: false when it is not ours or announces too much. The
// payload size it announces is returned.
bool decode_request_header(const std::string& header, Request& request, uint32_t& payload_size);

std::string encode_reply(const Reply& reply);
bool decode_reply_header(const std::string& header, Reply& reply, uint32_t& payload_size);

std::string encode_window_list(const std::vector<WindowInfo>& windows);
// False for anything malformed, truncated or with bytes left over.
bool decode_window_list(const std::string& bytes, std::vector<WindowInfo>& windows);

}  // namespace platform::ipc
