/*
 * Recognises a picture by its signature, finds the size its header claims, and judges whether the
 * data is long enough for that claim. picture_format chooses the format, and picture_size hands
 * the bytes to the parser for it. Except for BMP headers, which read_bmp_headers takes apart,
 * reads go through Bytes, whose accessors do not check their position. So each parser asks has()
 * before it reads, and answers nothing when the data ends early.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/bytes/byte_order.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/picture_header.h"

// Reading the size a picture claims without decoding it.
namespace platform {
namespace {

class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Subtracts instead of adding, so a huge position or count cannot wrap round. With 20 bytes,
  // has(16, 8) compares 8 with the 4 that remain and is false.
  bool has(size_t at, size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }
  uint8_t u8(size_t at) const { return bytes_[at]; }
  uint32_t le16(size_t at) const { return load_le16(&bytes_[at]); }
  uint32_t be16(size_t at) const { return load_be16(&bytes_[at]); }
  uint32_t le32(size_t at) const { return load_le32(&bytes_[at]); }
  uint32_t be32(size_t at) const { return load_be32(&bytes_[at]); }
  bool starts_with(std::string_view magic) const {
    // The magic's chars may be signed, so they are compared as uint8_t; otherwise 0x89 and 0xFF
    // would not match.
    return has(0, magic.size()) && std::equal(magic.begin(), magic.end(), bytes_.begin(),
                                              [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
  }

 private:
  std::span<const uint8_t> bytes_;
};

// Sides beyond the 31 bits of a size are as refused as any too large one.
Size clamped(uint64_t width, uint64_t height) {
  // A width of 0xFFFFFFFF becomes 0x7FFFFFFF here, where a bare cast would give -1 and slip under
  // the side limit.
  constexpr uint64_t top = 0x7FFFFFFF;
  return Size{static_cast<int32_t>(std::min(width, top)), static_cast<int32_t>(std::min(height, top))};
}

// The signature takes 8 bytes and the first chunk's length and type 8 more, so the width lies at
// 16 and the height at 20, both big-endian.
std::optional<Size> png_size(const Bytes& b) {
  if (!b.has(16, 8)) return std::nullopt;
  return clamped(b.be32(16), b.be32(20));
}

std::optional<Size> bmp_size(std::span<const uint8_t> bytes) {
  const std::optional<BmpHeaders> headers = read_bmp_headers(bytes);
  if (!headers) return std::nullopt;
  // The height is negative in a top-down BMP. Taking abs in 64 bits also copes with -2147483648,
  // which has no positive counterpart in 32.
  const int64_t width = headers->bitmap.width, height = headers->bitmap.height;
  return clamped(static_cast<uint64_t>(std::abs(width)), static_cast<uint64_t>(std::abs(height)));
}

// The most pixels each compressed format can make of one byte. Deflate makes
// at most 1032 bytes of one, and a PNG pixel takes at least a bit. An LZW
// code of a GIF takes at least 3 bits and stands for at most 4096 pixels.
// A JPEG block of 64 pixels takes at least one bit (its DC code).
constexpr uint64_t png_pixels_per_byte = 1032 * 8;
// The division gives 10922 and drops a fraction; the added 1 keeps the bound from falling below
// the true ratio.
constexpr uint64_t gif_pixels_per_byte = 4096 * 8 / 3 + 1;
constexpr uint64_t jpeg_pixels_per_byte = 64 * 8;

// The logical screen, and the first image, which may be larger.
std::optional<Size> gif_size(const Bytes& b) {
  if (!b.has(6, 7)) return std::nullopt;
  uint32_t width = b.le16(6), height = b.le16(8);
  const uint8_t flags = b.u8(10);
  // Signature and screen descriptor take 13 bytes. A global palette follows when bit 7 is set,
  // with 3 bytes for each of 2 << n colours: n = 7 means 256 colours, 768 bytes, and the first
  // block at 781.
  size_t at = 13 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u);
  while (b.has(at, 1)) {
    const uint8_t block = b.u8(at);
    if (block == 0x2C) {
      if (!b.has(at, 10)) return std::nullopt;
      // Each side is compared by itself: a 10 x 50 screen with a 20 x 30 image gives 20 x 50.
      return clamped(std::max(width, b.le16(at + 5)), std::max(height, b.le16(at + 7)));
    }
    if (block != 0x21 || !b.has(at, 2)) return std::nullopt;
    at += 2;  // extension introducer and label, then sub-blocks to an empty one
    while (b.has(at, 1) && b.u8(at) != 0) at += 1 + b.u8(at);
    // Steps over the empty sub-block. If the data ended before one, the position is now past the
    // end and the outer loop stops.
    at += 1;
  }
  return std::nullopt;
}

std::optional<Size> jpeg_size(const Bytes& b) {
  size_t at = 2;
  while (b.has(at, 2)) {
    if (b.u8(at) != 0xFF) return std::nullopt;
    const uint8_t marker = b.u8(at + 1);
    // Moves one byte only, because this 0xFF may itself be the start of the real marker.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      at += 2;
      continue;
    }
    if (!b.has(at + 2, 2)) return std::nullopt;
    const uint32_t length = b.be16(at + 2);
    // C0 to CF are frame headers, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditions).
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (!b.has(at + 2, 7)) return std::nullopt;
      // The frame holds its height before its width, after the marker, the length and one byte of
      // sample precision.
      return clamped(b.be16(at + 7), b.be16(at + 5));
    }
    // The length counts its own two bytes but not the marker, so a length of 16 moves on by 18 and
    // one below 2 is damaged.
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

bool picture_header::bytes_can_hold(PictureFormat format, Size size, std::span<const uint8_t> bytes) {
  const uint64_t pixels =
      static_cast<uint64_t>(std::max(size.width, 0)) * static_cast<uint64_t>(std::max(size.height, 0));
  switch (format) {
    case PictureFormat::bmp: {
      const std::optional<BmpHeaders> headers = read_bmp_headers(bytes);
      if (!headers) return false;
      const uint32_t compression = headers->bitmap.compression;
      if (compression == BI_RLE8 || compression == BI_RLE4) return true;
      // Added in 64 bits, so that a large pixel offset cannot wrap and appear to fit.
      return uint64_t{headers->pixel_offset} + bitmap_rows_size(headers->bitmap) <= bytes.size();
    }
    // By this bound 100 bytes may claim up to 825600 pixels, so a 1000 x 1000 PNG of that length
    // is refused.
    case PictureFormat::png: return pixels <= bytes.size() * png_pixels_per_byte;
    case PictureFormat::gif: return pixels <= bytes.size() * gif_pixels_per_byte;
    case PictureFormat::jpeg: return pixels <= bytes.size() * jpeg_pixels_per_byte;
    case PictureFormat::unknown: break;
  }
  return false;
}

bool picture_header::png_chunks_complete(std::span<const uint8_t> bytes) {
  const Bytes b(bytes);
  // Starts behind the signature. A chunk is length, type, data and checksum, 12 bytes more than
  // its data. Only the extents are tested, not the checksums, and bytes after the end chunk are
  // not looked at.
  size_t at = 8;
  while (b.has(at, 8)) {
    const uint32_t length = b.be32(at);
    if (length > 0x7FFFFFFF || !b.has(at + 8, size_t{length} + 4)) return false;
    if (b.u8(at + 4) == 'I' && b.u8(at + 5) == 'E' && b.u8(at + 6) == 'N' && b.u8(at + 7) == 'D') return true;
    at += 12 + size_t{length};
  }
  return false;
}

bool png_complete(std::span<const uint8_t> bytes) {
  return picture_format(bytes) == PictureFormat::png && picture_header::png_chunks_complete(bytes);
}

// No signature here begins another, so the order of the tests does not matter.
PictureFormat picture_format(std::span<const uint8_t> bytes) {
  const Bytes b(bytes);
  if (b.starts_with("\x89PNG\r\n\x1a\n")) return PictureFormat::png;
  if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) return PictureFormat::gif;
  if (b.starts_with("\xFF\xD8\xFF")) return PictureFormat::jpeg;
  if (b.starts_with("BM")) return PictureFormat::bmp;
  return PictureFormat::unknown;
}

std::optional<Size> picture_size(std::span<const uint8_t> bytes) {
  const Bytes b(bytes);
  switch (picture_format(bytes)) {
    case PictureFormat::png: return png_size(b);
    case PictureFormat::bmp: return bmp_size(bytes);
    case PictureFormat::gif: return gif_size(b);
    case PictureFormat::jpeg: return jpeg_size(b);
    case PictureFormat::unknown: break;
  }
  return std::nullopt;
}

}  // namespace platform
