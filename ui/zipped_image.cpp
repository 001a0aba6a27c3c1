#include "ui/zipped_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/log.h"
#include "platform/gfx/bitmap_rows.h"
#include "platform/gfx/picture.h"

namespace rirezar {
namespace {

bool g_decompressor_present = true;

// What one source gave: nothing there; the picture; damaged data, after
// which the search goes on; or a failure that ends the search. What is
// wrong with the data is in `reason`.
struct Outcome {
  enum Kind { missing, loaded, damaged, failed } kind = missing;
  std::u16string reason;
};

Outcome problem(Outcome::Kind kind, const std::u16string& source, const std::u16string& reason) {
  return Outcome{kind, source + u": " + reason};
}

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

// `rejected` is what a picture the decompressor cannot read means for the
// search.
Outcome decompress(const std::vector<uint8_t>& bytes, int bit_depth, platform::Bitmap& bitmap,
                   Outcome::Kind rejected, const std::u16string& source) {
  liba::LoadResult<platform::Bitmap> decoded = platform::decode_picture(bytes);
  if (!decoded.ok()) return problem(rejected, source, decoded.reason());
  if (bit_depth == 24) drop_alpha(decoded.value());
  bitmap = std::move(decoded).value();
  return Outcome{Outcome::loaded, {}};
}

Outcome member_through_decompressor(const std::u16string& member, liba::ZipFile& archive, int bit_depth,
                                    platform::Bitmap& bitmap) {
  if (!g_decompressor_present || !archive.find_member(member)) return {};
  return decompress(read_member(archive), bit_depth, bitmap, Outcome::failed, member + u" in the archive");
}

// A BMP read straight from the member: file header, info header, colour
// table, then the rows at the header's pixel offset (or right after the
// table, when the offset points into it), taken as they are whatever the
// compression field says.
Outcome member_through_own_reader(const std::u16string& name, liba::ZipFile& archive, platform::Bitmap& bitmap) {
  const std::u16string member = name + u".bmp";
  if (!archive.find_member(member)) return {};
  const std::u16string source = member + u" in the archive";
  const std::vector<uint8_t> bytes = read_member(archive);
  const std::optional<platform::BmpHeaders> headers = platform::read_bmp_headers(bytes);
  if (!headers || headers->info_size < 40) return problem(Outcome::damaged, source, u"no BMP header");
  platform::BitmapHeader header = headers->bitmap;
  header.compression = platform::BI_RGB;
  if (header.width > platform::max_picture_side || std::abs(int64_t{header.height}) > platform::max_picture_side)
    return problem(Outcome::damaged, source, u"a picture larger than the decompressor's largest");
  const size_t table = 14 + size_t{headers->info_size};
  const size_t entries = header.bit_count <= 8 ? size_t{1} << header.bit_count : 0;
  const uint64_t rows_at =
      std::max<uint64_t>(headers->pixel_offset, table + entries * sizeof(platform::ColourTableEntry));
  // A header claiming more rows than the member holds is refused before the
  // bitmap is made, not made and left black.
  if (rows_at + platform::bitmap_rows_size(header) > bytes.size())
    return problem(Outcome::damaged, source, u"its bytes cannot hold the rows its header claims");
  std::vector<platform::ColourTableEntry> colours(entries);
  if (entries) std::memcpy(colours.data(), bytes.data() + table, entries * sizeof(platform::ColourTableEntry));
  const uint64_t wanted = static_cast<uint64_t>(std::abs(static_cast<int64_t>(header.height))) *
                          platform::bitmap_row_bytes(header.bit_count, header.width);
  os::get_log() << u"load_zipped_image: " << name << u" - " << static_cast<long>(wanted) << u"\n";
  liba::LoadResult<platform::Bitmap> made =
      platform::bitmap_from_rows(header, colours, std::span(bytes).subspan(rows_at));
  if (!made.ok()) return problem(Outcome::damaged, source, made.reason());
  bitmap = std::move(made).value();
  return Outcome{Outcome::loaded, {}};
}

// Only a PNG that cannot be read whole ends the search; one that is whole
// but damaged is passed over like any other damaged loose picture.
Outcome loose_png(const std::u16string& path, platform::Bitmap& bitmap) {
  std::vector<uint8_t> bytes;
  bool complete = false;
  if (!read_loose_file(path, bytes, complete)) return {};
  const bool png = platform::picture_format(bytes) == platform::PictureFormat::png;
  if (!complete) return problem(Outcome::failed, path, u"it cannot be read whole");
  if (png && !platform::png_complete(bytes)) return problem(Outcome::failed, path, u"the PNG picture is cut off");
  if (!png) return problem(Outcome::damaged, path, u"not a PNG picture");
  return decompress(bytes, 0, bitmap, Outcome::damaged, path);
}

Outcome loose_through_decompressor(const std::u16string& path, int bit_depth, platform::Bitmap& bitmap) {
  if (!g_decompressor_present) return {};
  std::vector<uint8_t> bytes;
  bool complete = false;
  if (!read_loose_file(path, bytes, complete)) return {};
  return decompress(bytes, bit_depth, bitmap, Outcome::damaged, path);
}

}  // namespace

void set_image_decompressor_present(bool present) { g_decompressor_present = present; }
bool image_decompressor_present() { return g_decompressor_present; }

liba::LoadResult<platform::Bitmap> load_zipped_image(const std::u16string& name, const std::u16string& folder,
                                                     liba::ZipFile& archive, int bit_depth) {
  const std::u16string loose = folder + u"/" + name;
  platform::Bitmap bitmap;
  std::u16string damaged;  // the first damaged source passed over
  Outcome outcome;
  // Each source in turn while none has given the picture or ended the search.
  auto next = [&](auto&& source) {
    if (outcome.kind != Outcome::missing && outcome.kind != Outcome::damaged) return;
    outcome = source();
    if (outcome.kind == Outcome::damaged && damaged.empty()) damaged = outcome.reason;
  };
  next([&] { return member_through_decompressor(name + u".gif", archive, bit_depth, bitmap); });
  next([&] { return member_through_decompressor(name + u".bmp", archive, bit_depth, bitmap); });
  next([&] { return member_through_own_reader(name, archive, bitmap); });
  next([&] { return loose_png(loose + u".png", bitmap); });
  for (const char16_t* extension : {u".bmp", u".gif", u".jpg"})
    next([&] { return loose_through_decompressor(loose + extension, bit_depth, bitmap); });
  if (outcome.kind == Outcome::loaded) return bitmap;
  if (outcome.kind == Outcome::failed) return liba::LoadResult<platform::Bitmap>::failure(outcome.reason);
  if (!damaged.empty()) return liba::LoadResult<platform::Bitmap>::failure(damaged);
  return platform::Bitmap();
}

}  // namespace rirezar
