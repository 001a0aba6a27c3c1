/*
 * Checks that pictures are decoded to the right pixels and that bad ones are refused with a
 * reason. Most tests let ffmpeg turn raw pixels into a file, decode that file, and compare the
 * result with the raw pixels, with ffmpeg's own reading, or with both. The tests on hand-made
 * bytes use a separate suite name and so run without ffmpeg. Written PNGs are checked the other
 * way round, by reading them back here and in ffmpeg.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/text/utf.h"
#include "tests/platform/gfx_test_support.h"
#include "tests/support/test_environment.h"

namespace platform {
namespace {

using namespace testing_support;
using sonalin_test::have_tool;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::run_command;
using sonalin_test::write_file;

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// Six colours in diagonal stripes; a palette holds them exactly.
std::string stripes_rgb(int32_t w, int32_t h) {
  // Each entry is red, green, blue. Pixel (x, y) takes entry (x + y) % 6, so row 1 starts with
  // green where row 0 starts with red, and a shifted or flipped row shows up as a difference.
  static const uint8_t colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 0}};
  std::string raw;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) raw.append(reinterpret_cast<const char*>(colours[(x + y) % 6]), 3);
  return raw;
}

// The pixels of raw RGB or RGBA bytes, with the alpha a decoder should give.
std::vector<Pixel> pixels_from(const std::string& raw, int channels, std::optional<uint8_t> alpha) {
  std::vector<Pixel> out;
  // The bound drops an incomplete pixel at the end instead of reading past the data.
  for (size_t i = 0; i + channels <= raw.size(); i += channels) {
    const auto* p = reinterpret_cast<const uint8_t*>(raw.data() + i);
    // Without a given alpha the fourth byte is read, so std::nullopt may only go with four
    // channels.
    out.push_back(pixel_of(rgb(p[0], p[1], p[2]), alpha ? *alpha : p[3]));
  }
  return out;
}

// Holds the temporary folder that make() writes to and reference() reads from. A picture must be
// made under a name before reference() is asked for that name.
class GfxPicture : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test sees an empty folder_.
    if (!have_tool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed: pictures made by another program were not decoded";
    folder_ = make_temp_folder("pictures");
  }
  // A picture made by ffmpeg from raw pixels.
  std::vector<uint8_t> make(const std::string& raw, const char* raw_format, int32_t w, int32_t h,
                            const std::string& name, const std::string& options) {
    // Each call overwrites in.raw, while the pictures stay under their own names.
    write_file(folder_ + "/in.raw", raw);
    const std::string out = folder_ + "/" + name;
    // Raw pixels carry no header, so their format and size must be given before -i. The options go
    // into a shell command as they are and must bring their own quotes. Error text is joined to
    // the output to explain a failure.
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt " + std::string(raw_format) + " -s " +
                                std::to_string(w) + "x" + std::to_string(h) + " -i " + folder_ + "/in.raw -frames:v 1 " +
                                options + " " + out + " 2>&1";
    std::string output;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_EQ(run_command(command, &output), 0) << output;
    return bytes_of(read_file(out));
  }
  // How ffmpeg itself reads a picture back.
  std::string reference(const std::string& name, const char* format) {
    std::string raw;
    // The pixels come over standard output, so the error stream is not merged into it as make()
    // does.
    EXPECT_EQ(run_command("ffmpeg -v error -i " + folder_ + "/" + name + " -f rawvideo -pix_fmt " + format + " -", &raw), 0);
    return raw;
  }
  std::string folder_;
};

// One copy of the picture yields the palette and the other is mapped to it. No entry is set aside
// for transparency and dithering is off, so the six colours stay exact. The single quotes keep the
// brackets and semicolons from the shell.
const char* const exact_palette =
    "-filter_complex 'split[a][b];[a]palettegen=reserve_transparent=0:stats_mode=single[p];[b][p]paletteuse=dither=none'";

TEST_F(GfxPicture, LosslessPicturesDecodeToTheirPixels) {
  const std::string raw = stripes_rgb(7, 5);
  struct Case {
    const char* name;
    std::string options;
    bool exact;  // the picture holds the colours as they were
  } cases[] = {
      {"rgb.png", "-pix_fmt rgb24", true},     {"palette.png", exact_palette, true},
      {"grey.png", "-pix_fmt gray", false},    {"bgr.bmp", "-pix_fmt bgr24", true},
      {"bgra.bmp", "-pix_fmt bgra", true},     {"palette.bmp", exact_palette, true},
      {"mono.bmp", "-pix_fmt monow", false},   {"palette.gif", exact_palette, true},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = make(raw, "rgb24", 7, 5, c.name, c.options);
    LoadResult<Bitmap> r = decode_picture(file);
    ASSERT_TRUE(r.ok()) << c.name << ": " << to_utf8(r.reason());
    EXPECT_EQ(r.value().size(), (Size{7, 5})) << c.name;
    // A PNG brings alpha, opaque here; the others come without.
    const uint8_t alpha = std::string(c.name).ends_with(".png") ? 255 : 0;
    // What ffmpeg reads back is the measure for every case, including grey and mono, where the
    // stripes lose their colours on writing.
    EXPECT_EQ(pixels_of(r.value()), pixels_from(reference(c.name, "rgb24"), 3, alpha)) << c.name;
    if (c.exact) {
      EXPECT_EQ(pixels_of(r.value()), pixels_from(raw, 3, alpha)) << c.name;
    }
  }
}

TEST_F(GfxPicture, APngKeepsItsAlpha) {
  std::string raw;
  // Alpha runs from 0 to 253 in steps of 23. The first pixel is fully transparent yet green, so a
  // decoder that multiplied colours by alpha or cleared such pixels would fail.
  for (int i = 0; i < 12; ++i) raw += std::string{char(i * 20), char(255 - i * 20), char(i), char(i * 23)};
  const std::vector<uint8_t> file = make(raw, "rgba", 4, 3, "alpha.png", "-pix_fmt rgba");
  LoadResult<Bitmap> r = decode_picture(file);
  ASSERT_TRUE(r.ok()) << to_utf8(r.reason());
  EXPECT_EQ(pixels_of(r.value()), pixels_from(raw, 4, std::nullopt));
}

TEST_F(GfxPicture, AJpegDecodesAsAnotherDecoderReadsIt) {
  // Flat 16-pixel blocks, so that the colours survive the compression.
  std::string raw;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      // Blocks are numbered 0 to 5, three across and two down. Pixel (20, 18) lies in block 1 + 3
      // * 1 = 4.
      const int block = x / 16 + 3 * (y / 16);
      raw += std::string{char(40 * block), char(200 - 30 * block), char(block % 2 ? 220 : 30)};
    }
  const std::vector<uint8_t> file = make(raw, "rgb24", 48, 32, "blocks.jpg", "-q:v 2");
  LoadResult<Bitmap> r = decode_picture(file);
  ASSERT_TRUE(r.ok()) << to_utf8(r.reason());
  // Must stop here on a wrong size, as the loops below read every pixel of 48 by 32.
  ASSERT_EQ(r.value().size(), (Size{48, 32}));
  const std::vector<Pixel> theirs = pixels_from(reference("blocks.jpg", "rgb24"), 3, 0);
  const std::vector<Pixel> made = pixels_from(raw, 3, 0);
  // Compares the four bytes of a pixel one by one, alpha included, so a small difference in one
  // channel cannot carry into the next.
  auto near = [](Pixel a, Pixel b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
  };
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      const size_t i = static_cast<size_t>(y * 48 + x);
      // JPEG decoders may round differently, so a difference of 4 per channel is allowed.
      EXPECT_TRUE(near(r.value().pixel(x, y), theirs[i], 4)) << x << "," << y << std::hex << " " << r.value().pixel(x, y) << " " << theirs[i];
      // Against the original colours only the middle of each block counts, at x 8, 24, 40 and y 8,
      // 24, away from the edges where neighbouring colours can mix. The tolerance is wider because
      // compression itself changes the values.
      if (x % 16 == 8 && y % 16 == 8) {
        EXPECT_TRUE(near(r.value().pixel(x, y), made[i], 8)) << x << "," << y;
      }
    }
}

TEST_F(GfxPicture, RowsOfABmpMakeTheBitmapItsDecoderMakes) {
  // Nine pixels make the row padding matter: 27 bytes become 28 at 24 bits, and 18 become 20 at 16
  // bits.
  const std::string raw = stripes_rgb(9, 4);
  for (const char* options : {exact_palette, "-pix_fmt monow", "-pix_fmt bgr24", "-pix_fmt rgb555"}) {
    const std::vector<uint8_t> file = make(raw, "rgb24", 9, 4, "rows.bmp", options);
    const std::optional<BmpHeaders> headers = read_bmp_headers(file);
    ASSERT_TRUE(headers) << options;
    // A BMP starts with a 14-byte file header, then the info header, and the colour table comes
    // after both.
    const size_t table_at = 14 + headers->info_size;
    std::vector<ColourTableEntry> colours;
    for (size_t at = table_at; at + 4 <= headers->pixel_offset; at += 4)
      colours.push_back(ColourTableEntry{file[at], file[at + 1], file[at + 2], file[at + 3]});
    // The rows are handed over exactly as they lie in the file, so both paths start from the same
    // bytes and must agree on order, padding and colours.
    LoadResult<Bitmap> own = bitmap_from_rows(headers->bitmap, colours, std::span(file).subspan(headers->pixel_offset));
    LoadResult<Bitmap> decoded = decode_picture(file);
    ASSERT_TRUE(own.ok() && decoded.ok()) << options << to_utf8(own.reason()) << to_utf8(decoded.reason());
    EXPECT_EQ(pixels_of(own.value()), pixels_of(decoded.value())) << options;
  }
}

// A 4-bit BMP, which ffmpeg does not write, laid out by hand.
TEST(GfxPictureBytes, AFourBitBmpDecodes) {
  // The pixels start at 118: 14 bytes of file header, 40 of info header and 16 table entries of 4
  // bytes. The picture is 3 wide, 2 high, with one plane and 4 bits per pixel.
  std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 16 * 4, 0, 0, 0,
                               40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 4, 0};
  // Fills the rest of the info header with zeros, which means no compression and a full table of
  // 16 colours.
  file.resize(54, 0);
  for (int i = 0; i < 16; ++i) file.insert(file.end(), {uint8_t(i * 16), uint8_t(i), uint8_t(255 - i), 0});
  // One pixel per half byte, the high half first: 0x01, 0xF0 is 0, 1, 15 and the last half is
  // unused. Two zero bytes pad each row to 4.
  file.insert(file.end(), {0x01, 0xF0, 0, 0, 0x23, 0x40, 0, 0});  // bottom row, then top row
  LoadResult<Bitmap> r = decode_picture(file);
  ASSERT_TRUE(r.ok()) << to_utf8(r.reason());
  // The table stores blue first, so the red of an entry is its third byte, 255 - i.
  auto entry = [](int i) { return pixel_of(rgb(uint8_t(255 - i), uint8_t(i), uint8_t(i * 16))); };
  EXPECT_EQ(pixels_of(r.value()), (std::vector<Pixel>{entry(2), entry(3), entry(4), entry(0), entry(1), entry(15)}));
}

TEST_F(GfxPicture, DamagedAndHugePicturesFailCleanly) {
  const std::string raw = stripes_rgb(7, 5);
  // The order matters: the files are picked by index further down.
  std::vector<std::vector<uint8_t>> files = {
      make(raw, "rgb24", 7, 5, "a.png", "-pix_fmt rgb24"), make(raw, "rgb24", 7, 5, "a.bmp", "-pix_fmt bgr24"),
      make(raw, "rgb24", 7, 5, "a.gif", exact_palette), make(raw, "rgb24", 7, 5, "a.jpg", "")};
  for (const std::vector<uint8_t>& file : files) {
    // Cut anywhere in the header, or lose the end of the data: a clear
    // failure or (where the loss is only pixels) a picture of the full size.
    for (size_t length = 0; length < file.size(); length += length < 64 ? 1 : 7) {
      LoadResult<Bitmap> r = decode_picture(std::span(file).first(length));
      if (r.ok()) {
        EXPECT_EQ(r.value().size(), (Size{7, 5})) << length;
      } else {
        EXPECT_TRUE(r.value().empty());
      }
    }
    // One byte in three is damaged, each in a fresh copy. Some damage still decodes, so the test
    // only asks that success and a bitmap with pixels go together.
    for (size_t at = 0; at < file.size(); at += 3) {
      std::vector<uint8_t> damaged = file;
      damaged[at] ^= 0x5A;
      LoadResult<Bitmap> r = decode_picture(damaged);
      EXPECT_EQ(r.ok(), !r.value().empty());
    }
  }
  // Headers claiming more than 10000 pixels either way are not decoded.
  std::vector<uint8_t> png = files[0], bmp = files[1], gif = files[2], jpeg = files[3];
  // PNG keeps the width big-endian in bytes 16 to 19, so 7 becomes 0x3007, which is 12295.
  png[18] = 0x30;                   // width 0x00300007
  // BMP keeps the width little-endian from byte 18, so byte 19 is its second lowest.
  bmp[19] = 0x40;                   // width 0x4007
  gif[9] = 0x40;                    // screen height 0x4005
  // After the marker FF C0 come two bytes of length and one of precision, so the high byte of the
  // height is at i + 5. The search starts behind the two bytes that open the file.
  for (size_t i = 2; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) jpeg[i + 5] = 0x40;  // frame height
  for (const auto& file : {png, bmp, gif, jpeg}) {
    LoadResult<Bitmap> r = decode_picture(file);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(to_utf8(r.reason()).find("too large"), std::string::npos) << to_utf8(r.reason());
  }
  // Two signatures cut short and one text with no signature at all.
  for (const std::string& other : {std::string("GIF8"), std::string("hello world"), std::string("\x89PNG")}) {
    LoadResult<Bitmap> r = decode_picture(bytes_of(other));
    EXPECT_FALSE(r.ok());
  }
}

// A header claiming a picture that the file's bytes cannot hold is refused
// before a decoder makes the picture: the decoders allocate it whole first.
TEST(GfxPictureBytes, PicturesTheirBytesCannotHoldAreRefusedFirst) {
  // Appends v in little-endian order. Past the fourth byte it writes zeros, because shifting a
  // 32-bit value by 32 or more is undefined; that also lets one call write 20 zero bytes.
  auto le = [](std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(i < 4 ? v >> (8 * i) : 0));
  };
  std::vector<uint8_t> bmp = {'B', 'M'};
  // The header claims 10000 by 10000, just within the size limit, so the refusal has to come from
  // the byte count. At 24 bits the rows would need 300 million bytes and the file ends after its
  // 54 bytes of headers.
  le(bmp, 54, 4), le(bmp, 0, 4), le(bmp, 54, 4), le(bmp, 40, 4), le(bmp, 10000, 4), le(bmp, 10000, 4);
  le(bmp, 1, 2), le(bmp, 24, 2), le(bmp, 0, 4), le(bmp, 0, 20);
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  le(gif, 9000, 2), le(gif, 9000, 2), le(gif, 0, 3), le(gif, 0x2C, 1), le(gif, 0, 4), le(gif, 9000, 2), le(gif, 9000, 2);
  // The image data is a single block of two bytes, for a claimed 81 million pixels.
  gif.insert(gif.end(), {0, 2, 2, 0x4C, 0x01, 0, 0x3B});
  // 0x2328 is 9000, for height and width. The frame header is followed directly by the end marker,
  // with no scan between them.
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0x23, 0x28, 0x23, 0x28, 3, 1, 0x22, 0, 2, 0x11,
                                     1, 3, 0x11, 1, 0xFF, 0xD9};
  const std::string folder = make_temp_folder("held");
  ASSERT_TRUE(write_png(Bitmap(2, 2), folder + "/p.png"));
  std::vector<uint8_t> png = bytes_of(read_file(folder + "/p.png"));
  // The header's checksum is left as it was, and the reason expected below still speaks of the
  // size.
  png[18] = png[22] = 0x23, png[19] = png[23] = 0x28;  // 9000 x 9000
  for (const auto& file : {bmp, gif, jpeg, png}) {
    LoadResult<Bitmap> r = decode_picture(file);
    EXPECT_FALSE(r.ok());
    const std::string reason = to_utf8(r.reason());
    EXPECT_NE(reason.find("cannot be held by its " + std::to_string(file.size()) + " bytes"), std::string::npos)
        << reason;
  }
}

TEST_F(GfxPicture, WrittenPngsReadBackHereAndElsewhere) {
  Bitmap b(5, 3);
  // Pixel i has alpha 17 * i and colour 0x030507 * i, so pixel 1 is 0x11030507. At i = 14 the
  // channels reach 238, 42, 70 and 98, so none carries into its neighbour.
  for (int32_t i = 0; i < 15; ++i) b.pixels()[static_cast<size_t>(i)] = 0x01000000u * uint32_t(i * 17) + 0x00030507u * uint32_t(i);
  const std::string kept = folder_ + "/kept.png", dropped = folder_ + "/dropped.png";
  ASSERT_TRUE(write_png(b, kept, PngAlpha::keep));
  // Without PngAlpha::keep the colours are written as they are and the picture reads back opaque.
  ASSERT_TRUE(write_png(b, dropped));
  LoadResult<Bitmap> with_alpha = decode_picture(bytes_of(read_file(kept)));
  LoadResult<Bitmap> without = decode_picture(bytes_of(read_file(dropped)));
  ASSERT_TRUE(with_alpha.ok() && without.ok());
  EXPECT_EQ(pixels_of(with_alpha.value()), pixels_of(b));
  for (int32_t i = 0; i < 15; ++i)
    EXPECT_EQ(without.value().pixels()[static_cast<size_t>(i)], b.pixels()[static_cast<size_t>(i)] | 0xFF000000u);
  EXPECT_EQ(pixels_from(reference("dropped.png", "rgb24"), 3, 255), pixels_of(without.value()));
  EXPECT_EQ(pixels_from(reference("kept.png", "rgba"), 4, std::nullopt), pixels_of(b));

  // An empty bitmap and a folder that does not exist are both reported by the return value.
  EXPECT_FALSE(write_png(Bitmap(), folder_ + "/empty.png"));
  EXPECT_FALSE(write_png(b, folder_ + "/no/such/folder.png"));
}

}  // namespace
}  // namespace platform
