#pragma once

// Numbers as files, messages and sample buffers lay them out: the
// little-endian fields of RIFF, zip archives, skins and BMP pictures, the
// big-endian ones of PNG, JPEG and MPEG audio headers, and 16-bit PCM
// samples, which are signed and little-endian. Every reader and writer of
// such bytes goes through these, so the shifts and casts are right once.
// Bytes may be given as any 1-byte type (uint8_t, char, unsigned char).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

namespace byte_order_detail {

template <typename Byte>
constexpr uint32_t at(const Byte* p, size_t i) {
  static_assert(sizeof(Byte) == 1, "bytes only");
  return static_cast<uint8_t>(p[i]);
}

}  // namespace byte_order_detail

template <typename Byte>
constexpr uint16_t load_le16(const Byte* p) {
  using byte_order_detail::at;
  return static_cast<uint16_t>(at(p, 0) | at(p, 1) << 8);
}

template <typename Byte>
constexpr uint32_t load_le32(const Byte* p) {
  using byte_order_detail::at;
  return at(p, 0) | at(p, 1) << 8 | at(p, 2) << 16 | at(p, 3) << 24;
}

template <typename Byte>
constexpr uint16_t load_be16(const Byte* p) {
  using byte_order_detail::at;
  return static_cast<uint16_t>(at(p, 0) << 8 | at(p, 1));
}

template <typename Byte>
constexpr uint32_t load_be32(const Byte* p) {
  using byte_order_detail::at;
  return at(p, 0) << 24 | at(p, 1) << 16 | at(p, 2) << 8 | at(p, 3);
}

template <typename Byte>
constexpr void store_le16(Byte* p, uint16_t value) {
  static_assert(sizeof(Byte) == 1, "bytes only");
  p[0] = static_cast<Byte>(value & 0xFF);
  p[1] = static_cast<Byte>(value >> 8);
}

template <typename Byte>
constexpr void store_le32(Byte* p, uint32_t value) {
  store_le16(p, static_cast<uint16_t>(value & 0xFFFF));
  store_le16(p + 2, static_cast<uint16_t>(value >> 16));
}

// Adds a field at the end of bytes being built.
inline void append_le16(std::vector<uint8_t>& out, uint16_t value) {
  out.resize(out.size() + 2);
  store_le16(out.data() + out.size() - 2, value);
}

inline void append_le32(std::vector<uint8_t>& out, uint32_t value) {
  out.resize(out.size() + 4);
  store_le32(out.data() + out.size() - 4, value);
}

// One 16-bit PCM sample.
template <typename Byte>
constexpr int16_t load_sample16(const Byte* p) {
  return static_cast<int16_t>(load_le16(p));
}

template <typename Byte>
constexpr void store_sample16(Byte* p, int16_t value) {
  store_le16(p, static_cast<uint16_t>(value));
}

// `count` samples from `bytes` (2 × count of them) into any integer type
// that holds them.
template <typename Byte, typename Sample>
void load_samples16(const Byte* bytes, size_t count, Sample* samples) {
  for (size_t k = 0; k < count; ++k) samples[k] = static_cast<Sample>(load_sample16(bytes + 2 * k));
}

// `count` samples, each already within the 16-bit range, into bytes.
template <typename Sample, typename Byte>
void store_samples16(const Sample* samples, size_t count, Byte* bytes) {
  for (size_t k = 0; k < count; ++k) store_sample16(bytes + 2 * k, static_cast<int16_t>(samples[k]));
}

}  // namespace platform
