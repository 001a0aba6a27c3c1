// skin-picture PNG FOLDER NAME
//
// Turns a picture rendered from its SVG source into what a skin archive
// carries: FOLDER/NAME.bmp with the colours and, when the picture is not
// opaque everywhere, FOLDER/NAME_8.bmp with its alpha as grey (the skin
// reads the blue channel as the opacity). Archive members are read as BMP or
// GIF only, and a loose PNG's alpha would be ignored without such a mask, so
// the build packs these two in place of the PNG.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "tools/skin_pictures/bmp_writer.h"

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t block[65536];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + got);
  std::fclose(f);
  return bytes;
}

bool opaque(const platform::Bitmap& picture) {
  for (platform::Pixel p : picture.pixels())
    if ((p >> 24) != 0xFF) return false;
  return true;
}

platform::Bitmap alpha_as_grey(const platform::Bitmap& picture) {
  platform::Bitmap grey(picture.width(), picture.height());
  for (int32_t y = 0; y < picture.height(); ++y)
    for (int32_t x = 0; x < picture.width(); ++x) {
      const platform::Pixel a = picture.pixel(x, y) >> 24;
      grey.set_pixel(x, y, a | (a << 8) | (a << 16));
    }
  return grey;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "skin-picture: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: skin-picture PNG FOLDER NAME");
  const std::string png = argv[1], base = std::string(argv[2]) + "/" + argv[3];
  const std::vector<uint8_t> bytes = read_file(png);
  if (bytes.empty()) return fail("cannot read " + png);
  if (platform::picture_format(bytes) != platform::PictureFormat::png) return fail(png + " is not a PNG picture");
  auto decoded = platform::decode_picture(bytes);
  if (!decoded.ok()) return fail(png + ": cannot decode it");
  const platform::Bitmap& picture = decoded.value();
  if (!skin_pictures::write_bmp24(picture, base + ".bmp")) return fail("cannot write " + base + ".bmp");
  const std::string mask = base + "_8.bmp";
  if (opaque(picture)) {
    // A mask left from an earlier picture of the name would still be packed.
    std::remove(mask.c_str());
    return 0;
  }
  if (!skin_pictures::write_bmp24(alpha_as_grey(picture), mask)) return fail("cannot write " + mask);
  return 0;
}
