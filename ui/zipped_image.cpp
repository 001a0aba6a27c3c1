#include "ui/zipped_image.h"

#include <cstdlib>
#include <vector>

#include "base/file.h"
#include "base/log.h"
#include "platform/gfx/bitmap_rows.h"
#include "platform/gfx/picture.h"

namespace rirezar {
namespace {

bool g_decompressor_present = true;

enum class Outcome { missing, loaded, failed };

std::vector<uint8_t> read_member(liba::ZipFile& archive) {
  // As much as the archive holds: a size field never makes us allocate
  // beyond the file.
  std::vector<uint8_t> bytes(archive.member_bytes_present());
  archive.seek(0);
  bytes.resize(archive.read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}

// Nothing when the file cannot be opened; a short read leaves `complete`
// false.
bool read_loose_file(const std::u16string& path, std::vector<uint8_t>& bytes, bool& complete) {
  os::File file(path, os::File::read_mode);
  if (!file.is_open()) return false;
  bytes.resize(file.size());
  const uint32_t got = file.read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  complete = got == bytes.size();
  bytes.resize(got);
  return true;
}

void drop_alpha(platform::Bitmap& bitmap) {
  for (platform::Pixel& p : bitmap.pixels()) p &= 0x00FFFFFFu;
}

Outcome decompress(const std::vector<uint8_t>& bytes, int bit_depth, platform::Bitmap& bitmap) {
  platform::BitmapResult decoded = platform::decode_picture(bytes);
  if (!decoded.ok()) return Outcome::failed;
  if (bit_depth == 24) drop_alpha(decoded.bitmap);
  bitmap = std::move(decoded.bitmap);
  return Outcome::loaded;
}

Outcome member_through_decompressor(const std::u16string& member, liba::ZipFile& archive, int bit_depth,
                                    platform::Bitmap& bitmap) {
  if (!g_decompressor_present || !archive.find_member(member)) return Outcome::missing;
  return decompress(read_member(archive), bit_depth, bitmap);
}

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// An uncompressed BMP read straight from the member: file header, info
// header, colour table, then the rows at the header's pixel offset.
Outcome member_through_own_reader(const std::u16string& name, liba::ZipFile& archive, platform::Bitmap& bitmap) {
  if (!archive.find_member(name + u".bmp")) return Outcome::missing;
  uint8_t headers[14 + 40];
  if (archive.read(headers, sizeof headers) != sizeof headers) return Outcome::failed;
  const uint32_t pixel_offset = le32(headers + 10);
  const uint8_t* info = headers + 14;
  platform::BitmapHeader header;
  header.width = static_cast<int32_t>(le32(info + 4));
  header.height = static_cast<int32_t>(le32(info + 8));
  header.planes = le16(info + 12);
  header.bit_count = le16(info + 14);
  header.compression = le32(info + 16);
  const int64_t rows = std::llabs(static_cast<int64_t>(header.height));
  if (header.width <= 0 || header.width > platform::max_picture_side || rows == 0 ||
      rows > platform::max_picture_side)
    return Outcome::failed;
  uint32_t consumed = sizeof headers;
  std::vector<platform::ColourTableEntry> colours;
  if (header.bit_count <= 8) {
    colours.resize(size_t{1} << header.bit_count);
    const uint32_t table_bytes = static_cast<uint32_t>(colours.size() * sizeof(platform::ColourTableEntry));
    consumed += archive.read(colours.data(), table_bytes);
  }
  if (pixel_offset > consumed) archive.skip(pixel_offset - consumed);
  const uint64_t row_bytes = ((uint64_t{header.bit_count} * static_cast<uint64_t>(header.width) + 31) / 32) * 4;
  const uint64_t wanted = static_cast<uint64_t>(rows) * row_bytes;
  std::vector<uint8_t> pixels(std::min<uint64_t>(wanted, archive.member_bytes_present()));
  pixels.resize(archive.read(pixels.data(), static_cast<uint32_t>(pixels.size())));
  os::get_log() << u"load_zipped_image: " << name << u" - " << static_cast<long>(wanted) << u"\n";
  platform::BitmapResult made = platform::bitmap_from_rows(header, colours, pixels);
  if (!made.ok()) return Outcome::failed;
  bitmap = std::move(made.bitmap);
  return Outcome::loaded;
}

Outcome loose_png(const std::u16string& path, platform::Bitmap& bitmap) {
  std::vector<uint8_t> bytes;
  bool complete = false;
  if (!read_loose_file(path, bytes, complete)) return Outcome::missing;
  if (!complete || platform::picture_format(bytes) != platform::PictureFormat::png) return Outcome::failed;
  return decompress(bytes, 0, bitmap);
}

Outcome loose_through_decompressor(const std::u16string& path, int bit_depth, platform::Bitmap& bitmap) {
  if (!g_decompressor_present) return Outcome::missing;
  std::vector<uint8_t> bytes;
  bool complete = false;
  if (!read_loose_file(path, bytes, complete)) return Outcome::missing;
  return decompress(bytes, bit_depth, bitmap);
}

}  // namespace

void set_image_decompressor_present(bool present) { g_decompressor_present = present; }
bool image_decompressor_present() { return g_decompressor_present; }

bool load_zipped_image(const std::u16string& name, const std::u16string& folder, liba::ZipFile& archive,
                       int bit_depth, platform::Bitmap& bitmap) {
  if (!bitmap.empty()) return true;
  const std::u16string loose = folder + u"/" + name;
  Outcome outcome = member_through_decompressor(name + u".gif", archive, bit_depth, bitmap);
  if (outcome == Outcome::missing) outcome = member_through_decompressor(name + u".bmp", archive, bit_depth, bitmap);
  if (outcome == Outcome::missing) outcome = member_through_own_reader(name, archive, bitmap);
  if (outcome == Outcome::missing) outcome = loose_png(loose + u".png", bitmap);
  for (const char16_t* extension : {u".bmp", u".gif", u".jpg"})
    if (outcome == Outcome::missing) outcome = loose_through_decompressor(loose + extension, bit_depth, bitmap);
  return outcome != Outcome::failed;
}

}  // namespace rirezar
