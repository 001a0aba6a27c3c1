// Frames on a window socket come from other processes: any bytes must be
// refused or decoded without harm, and what decodes must encode back alike.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ipc/ipc_protocol.h"

using namespace platform::ipc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<WindowInfo> windows;
  if (decode_window_list(bytes, windows) && encode_window_list(windows) != bytes) std::abort();

  Request request;
  uint32_t payload = 0;
  if (bytes.size() >= kRequestHeaderSize &&
      decode_request_header(bytes.substr(0, kRequestHeaderSize), request, payload) && payload > kMaxRequestPayload)
    std::abort();
  Reply reply;
  if (bytes.size() >= kReplyHeaderSize && decode_reply_header(bytes.substr(0, kReplyHeaderSize), reply, payload) &&
      payload > kMaxReplyPayload)
    std::abort();
  return 0;
}
