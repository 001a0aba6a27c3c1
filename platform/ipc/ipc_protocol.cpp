/*
 * Turns requests, replies and window lists into byte strings and back, lowest byte first. A
 * request or reply is a fixed-size header followed by its payload. The encoders return both
 * joined, while the decoders take the header alone and report how many payload bytes follow.
 * Writer and Reader handle the single fields, so an encoder and its decoder must name the same
 * fields in the same order and width. Decoders answer false for input that breaks a limit or ends
 * early.
 */
#include "platform/ipc/ipc_protocol.h"

namespace platform::ipc {
namespace {

constexpr uint32_t kRequestMagic = 0x494C4E53;  // "SNLI"
constexpr uint32_t kReplyMagic = 0x524C4E53;    // "SNLR"
constexpr uint16_t kVersion = 1;

// Values are split by shifting, so the bytes do not depend on the machine's own order: u16(0x0102)
// writes 02 and then 01.
class Writer {
 public:
  void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) { for (int i = 0; i < 2; ++i) u8(static_cast<uint8_t>(v >> (8 * i))); }
  void u32(uint32_t v) { for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i))); }
  void u64(uint64_t v) { for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(v >> (8 * i))); }
  void text(const std::u16string& t) {
    // Longer text is cut to the limit, since Reader::text refuses anything above it.
    const size_t n = t.size() < kMaxTextLength ? t.size() : kMaxTextLength;
    u32(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) u16(t[i]);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

class Reader {
 public:
  // Keeps a reference, so the string must outlive the reader.
  explicit Reader(const std::string& in) : in_(in) {}
  bool u8(uint8_t& v) {
    if (pos_ >= in_.size()) return false;
    v = static_cast<uint8_t>(in_[pos_++]);
    return true;
  }
  // The variable's type decides how many bytes are read, so changing a field's type changes the
  // format. On short input neither the value nor the position moves. pos_ never passes the end,
  // which keeps the subtraction from wrapping.
  template <typename T>
  bool uint(T& v) {
    if (in_.size() - pos_ < sizeof(T)) return false;
    v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += sizeof(T);
    return true;
  }
  bool text(std::u16string& t) {
    uint32_t n;
    // Tested before the resize, so a false count cannot claim memory. The remaining bytes are
    // halved rather than n doubled, which could overflow: 5 bytes left hold 2 units.
    if (!uint(n) || n > kMaxTextLength || (in_.size() - pos_) / 2 < n) return false;
    t.resize(n);
    for (auto& c : t) {
      uint16_t unit = 0;
      uint(unit);
      c = static_cast<char16_t>(unit);
    }
    return true;
  }
  bool at_end() const { return pos_ == in_.size(); }

 private:
  const std::string& in_;
  size_t pos_ = 0;
};

// Guards the casts to Operation, so a new operation needs this range widened.
bool known_operation(uint16_t op) { return op >= 1 && op <= 3; }

}  // namespace

// The header comes to 32 bytes, and kRequestHeaderSize has to agree, because the decoder refuses
// any other length.
std::string encode_request(const Request& request) {
  Writer w;
  w.u32(kRequestMagic);
  w.u16(kVersion);
  w.u16(static_cast<uint16_t>(request.operation));
  w.u32(request.window);
  w.u64(request.wparam);
  w.u64(request.data);
  w.u32(static_cast<uint32_t>(request.payload.size()));
  return w.take() + request.payload;
}

// The request's payload is left for the caller to fill. The size limit is tested last, so after
// false the request may already be changed.
bool decode_request_header(const std::string& header, Request& request, uint32_t& payload_size) {
  if (header.size() != kRequestHeaderSize) return false;
  Reader r(header);
  uint32_t magic;
  uint16_t version, op;
  if (!r.uint(magic) || !r.uint(version) || !r.uint(op) || magic != kRequestMagic || version != kVersion ||
      !known_operation(op))
    return false;
  request.operation = static_cast<Operation>(op);
  if (!r.uint(request.window) || !r.uint(request.wparam) || !r.uint(request.data) || !r.uint(payload_size))
    return false;
  return payload_size <= kMaxRequestPayload;
}

// This header is 20 bytes long and, unlike a request's, carries no version.
std::string encode_reply(const Reply& reply) {
  Writer w;
  w.u32(kReplyMagic);
  w.u16(static_cast<uint16_t>(reply.operation));
  w.u16(static_cast<uint16_t>(reply.status));
  w.u64(static_cast<uint64_t>(reply.result));
  w.u32(static_cast<uint32_t>(reply.payload.size()));
  return w.take() + reply.payload;
}

bool decode_reply_header(const std::string& header, Reply& reply, uint32_t& payload_size) {
  if (header.size() != kReplyHeaderSize) return false;
  Reader r(header);
  uint32_t magic;
  uint16_t op, status;
  uint64_t result;
  if (!r.uint(magic) || !r.uint(op) || !r.uint(status) || !r.uint(result) || !r.uint(payload_size)) return false;
  // All tests come before the first assignment, so a refused header leaves the reply as it was.
  if (magic != kReplyMagic || !known_operation(op) || status > 2 || payload_size > kMaxReplyPayload) return false;
  reply.operation = static_cast<Operation>(op);
  reply.status = static_cast<Status>(status);
  reply.result = static_cast<int64_t>(result);
  return true;
}

std::string encode_window_list(const std::vector<WindowInfo>& windows) {
  Writer w;
  // The count is written after the cut, so it matches the entries that follow.
  const size_t n = windows.size() < kMaxWindows ? windows.size() : kMaxWindows;
  w.u32(static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    w.u32(windows[i].window);
    w.u8(windows[i].has_parent ? 1 : 0);
    w.text(windows[i].class_name);
    w.text(windows[i].title);
  }
  return w.take();
}

// Entries gather in a local list that replaces the caller's only once everything has been read,
// with no bytes left over.
bool decode_window_list(const std::string& bytes, std::vector<WindowInfo>& windows) {
  Reader r(bytes);
  uint32_t count;
  if (!r.uint(count) || count > kMaxWindows) return false;
  std::vector<WindowInfo> out;
  for (uint32_t i = 0; i < count; ++i) {
    WindowInfo info;
    uint8_t parent;
    if (!r.uint(info.window) || !r.u8(parent) || parent > 1 || !r.text(info.class_name) || !r.text(info.title))
      return false;
    info.has_parent = parent == 1;
    out.push_back(std::move(info));
  }
  if (!r.at_end()) return false;
  windows = std::move(out);
  return true;
}

}  // namespace platform::ipc
