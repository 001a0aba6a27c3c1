/*
 * Checks, with real files in temporary folders, how a skin's picture is found, decoded and shared.
 * The first tests call load_zipped_image directly and pin down the order of sources, which damage
 * ends the search, and what the program's own bitmap reader does while the decompressor is
 * switched off. The later ones go through SkinPicture, which adds enlargement, masks and a cache
 * counted by use. Solid colours tell the sources apart, so the colour that comes back shows which
 * file was read. The decompressor switch and the cache outlive a test, so each test must leave
 * them as it found them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/picture.h"
#include "tests/ui/ui_test_support.h"
#include "ui/pictures.h"
#include "ui/zipped_image.h"

namespace rirezar {
namespace {

using ui_test::as_bytes;
using ui_test::as_string;
using platform::encode_bmp24;
using ui_test::solid;
using ui_test::wide;

constexpr platform::Pixel red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;

// Goes through a file because write_png takes a path; the folder is made anew for each call, so
// two pictures cannot overwrite each other.
std::vector<uint8_t> png_of(const platform::Bitmap& b) {
  const std::string path = sonalin_test::make_temp_folder("png") + "/p.png";
  EXPECT_TRUE(platform::write_png(b, path));
  return as_bytes(sonalin_test::read_file(path));
}

// A picture another program made, of one colour; empty without ffmpeg.
std::vector<uint8_t> ffmpeg_picture(const char* extension, const char* colour) {
  // The extension does double duty: it completes the file name and is what ffmpeg picks the output
  // format by.
  const std::string path = sonalin_test::make_temp_folder("ffmpeg") + "/p" + extension;
  if (sonalin_test::run_command(std::string("ffmpeg -loglevel error -f lavfi -i color=c=") + colour +
                                ":s=2x2 -frames:v 1 -y " + path) != 0)
    return {};
  return as_bytes(sonalin_test::read_file(path));
}

// A temporary folder of its own for each object, holding the archive test.skin and the loose files
// beside it. Nothing is written until archive() or loose() is called, so a fresh Folder stands for
// a skin with no sources at all.
struct Folder {
  std::string path = sonalin_test::make_temp_folder("skin");
  std::u16string skin() const { return wide(path + "/test.skin"); }
  void archive(const std::vector<skinc::ArchiveMember>& members) const {
    ui_test::write_archive(path + "/test.skin", members);
  }
  void loose(const std::string& name, const std::vector<uint8_t>& bytes) const {
    sonalin_test::write_file(path + "/" + name, as_string(bytes));
  }
};

// The colour a load gives the picture "pic"; `loaded` tells whether it
// worked and `reason` why not.
platform::Pixel load(const Folder& f, bool& loaded, std::string* reason = nullptr) {
  liba::ZipFile archive(f.skin());
  const liba::LoadResult<platform::Bitmap> picture = load_zipped_image(u"pic", wide(f.path), archive, 0);
  loaded = picture.ok();
  if (reason) *reason = platform::to_utf8(picture.reason());
  // Real pixels are cut to 24 bits, so none can equal the marker 0xDEADBEEF, whose top byte is not
  // zero. A test can therefore tell "no picture" from every colour.
  return picture.value().empty() ? 0xDEADBEEF : picture.value().pixel(0, 0) & 0xFFFFFF;
}

// Each case offers several sources in different colours and expects the colour of the one that
// ranks first: archive GIF, archive BMP, then loose PNG, BMP, GIF and JPEG.
TEST(LoadZippedImage, TakesTheFirstSourceThatExists) {
  const auto gif = ffmpeg_picture(".gif", "red");
  const auto jpg = ffmpeg_picture(".jpg", "white");
  if (gif.empty() || jpg.empty()) GTEST_SKIP() << "ffmpeg is not installed; it makes the GIF and JPEG pictures";
  // Byte 22 of a ZIP local header is the low byte of the unpacked size. Only that byte changes, so
  // the 3 data bytes and the layout behind them stay where they were.
  const std::vector<uint8_t> compressed_first = [] {
    auto bytes = skinc::stored_archive({{"other.bin", {1, 2, 3}}});
    bytes[22] = 4;  // 3 bytes stored, 4 said to come out: a compressed member
    return bytes;
  }();
  struct Case {
    const char* what;
    std::vector<skinc::ArchiveMember> members;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> loose;
    platform::Pixel colour;
  };
  const Case cases[] = {
      {"gif before bmp", {{"pic.bmp", encode_bmp24(solid(2, 2, green))}, {"pic.gif", gif}}, {{"pic.png", png_of(solid(2, 2, blue))}}, red},
      {"archive bmp before loose", {{"pic.bmp", encode_bmp24(solid(2, 2, green))}}, {{"pic.png", png_of(solid(2, 2, blue))}}, green},
      {"member names in any case", {{"PIC.Bmp", encode_bmp24(solid(2, 2, green))}}, {}, green},
      {"loose png before bmp", {}, {{"pic.png", png_of(solid(2, 2, blue))}, {"pic.bmp", encode_bmp24(solid(2, 2, green))}}, blue},
      {"loose bmp before gif and jpg", {}, {{"pic.bmp", encode_bmp24(solid(2, 2, green))}, {"pic.gif", gif}, {"pic.jpg", jpg}}, green},
      {"loose gif before jpg", {}, {{"pic.gif", gif}, {"pic.jpg", jpg}}, red},
      {"loose jpg", {}, {{"pic.jpg", jpg}}, white},
  };
  // A new folder for each case keeps the loose files of one case from being found by the next.
  for (const Case& c : cases) {
    Folder f;
    f.archive(c.members);
    for (const auto& [name, bytes] : c.loose) f.loose(name, bytes);
    bool loaded = false;
    const platform::Pixel got = load(f, loaded);
    EXPECT_TRUE(loaded) << c.what;
    // JPEG is lossy: near enough is the colour.
    for (int shift : {0, 8, 16})
      EXPECT_NEAR((got >> shift) & 0xFF, (c.colour >> shift) & 0xFF, 3) << c.what;
  }
  // A compressed member ahead of everything hides the archive's pictures.
  Folder f;
  std::vector<uint8_t> bytes = compressed_first;
  const auto rest = skinc::stored_archive({{"pic.bmp", encode_bmp24(solid(2, 2, green))}});
  // Puts pic.bmp straight behind the first member: 30 header bytes, 9 for the name other.bin and 3
  // of data make offset 42. From the second archive come 30 header bytes, 7 for the name pic.bmp
  // and the bitmap itself; whatever follows them there is left out.
  bytes.insert(bytes.begin() + 30 + 9 + 3, rest.begin(), rest.begin() + 30 + 7 + static_cast<long>(encode_bmp24(solid(2, 2, green)).size()));
  // loose() writes raw bytes under any name, so it can also put down a hand-made archive.
  f.loose("test.skin", bytes);
  f.loose("pic.png", png_of(solid(2, 2, blue)));
  bool loaded = false;
  // Green would mean that the reader had got past the compressed member to pic.bmp; blue shows
  // that it went on to the loose PNG.
  EXPECT_EQ(load(f, loaded), blue);
}

TEST(LoadZippedImage, WithoutTheDecompressorTheOwnReaderReadsArchiveBitmaps) {
  ui_test::set_logging(true);
  Folder f;
  f.archive({{"pic.bmp", encode_bmp24(ui_test::numbered(3, 2))}});
  // A loose picture of another kind lies ready, so a load that skipped the archive bitmap could
  // not pass the pixel checks below.
  f.loose("pic.jpg", ffmpeg_picture(".jpg", "white"));
  set_image_decompressor_present(false);
  liba::ZipFile archive(f.skin());
  const liba::LoadResult<platform::Bitmap> picture = load_zipped_image(u"pic", wide(f.path), archive, 0);
  // Switched back before the first ASSERT, because a failing ASSERT leaves the test at once and
  // the later tests would run without the decompressor.
  set_image_decompressor_present(true);
  ASSERT_TRUE(picture.ok());
  const platform::Bitmap& bitmap = picture.value();
  ASSERT_EQ(bitmap.size(), (platform::Size{3, 2}));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(bitmap.pixel(x, y), ui_test::numbered(3, 2).pixel(x, y));
  // Three pixels of 3 bytes make 9, and BMP rows are padded to a multiple of four, hence 12 for
  // each row and 24 in all.
  EXPECT_NE(ui_test::log_text().find("load_zipped_image: pic - 24\n"), std::string::npos);  // 2 rows of 12 bytes
  ui_test::set_logging(false);
}

// The file header and info header of a BMP of the given size and depth,
// its rows to follow.
std::vector<uint8_t> bmp_headers(int32_t width, int32_t height, uint16_t bits, uint32_t compression) {
  // Fields not set below stay zero, among them the file size and the image size, so a reader under
  // test gets no help from those.
  std::vector<uint8_t> out(54, 0);
  // Writes the low `bytes` bytes of v at offset `at`, lowest first, as BMP fields are stored.
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  // The pixel rows start at byte 54, right behind the 14-byte file header and the 40-byte info
  // header.
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, bits, 2);
  put(30, compression, 4);
  return out;
}

// The program's own reader takes rows as they are: it knows 16-bit pixels,
// does not look at the compression field, and refuses a header whose rows
// the member cannot hold rather than making a huge black picture.
TEST(LoadZippedImage, TheOwnReaderTakesTheRowsAsTheyAre) {
  // Two pixels of 2 bytes fill a 4-byte row exactly, so no padding is needed. Stored low byte
  // first, 00 7C is 0x7C00, the five red bits, and E0 03 is 0x03E0, the five green ones.
  std::vector<uint8_t> sixteen = bmp_headers(2, 1, 16, platform::BI_RGB);
  sixteen.insert(sixteen.end(), {0x00, 0x7C, 0xE0, 0x03});  // 5-5-5: red, then green
  std::vector<uint8_t> said_compressed = encode_bmp24(ui_test::numbered(3, 2));
  said_compressed[30] = 1;  // run lengths, it says
  // The header promises 10000 rows of 30000 bytes, 300 million in all, with nothing behind it.
  std::vector<uint8_t> huge = bmp_headers(10000, 10000, 24, platform::BI_RGB);
  std::vector<uint8_t> short_rows = encode_bmp24(ui_test::numbered(3, 2));
  // Takes away exactly one padded row of 12 bytes, leaving 66 of 78 bytes: the header is whole and
  // one row is still there.
  short_rows.resize(short_rows.size() - 12);
  struct Case {
    const char* what;
    std::vector<uint8_t> member;
    std::vector<platform::Pixel> pixels;  // none: not loaded
  };
  // The six colours of the second case are numbered(3, 2) read along the top row first: x in the
  // red byte, y in the green one and 0x40 as blue.
  const Case cases[] = {
      {"16 bits", sixteen, {red, green}},
      {"a compression field", said_compressed, {0x000040, 0x010040, 0x020040, 0x000140, 0x010140, 0x020140}},
      {"10000 x 10000 in 54 bytes", huge, {}},
      {"a row missing", short_rows, {}},
  };
  // The loop below uses only EXPECT, so a failed check still reaches the line that switches the
  // decompressor on again.
  set_image_decompressor_present(false);
  for (const Case& c : cases) {
    Folder f;
    f.archive({{"pic.bmp", c.member}});
    liba::ZipFile archive(f.skin());
    const liba::LoadResult<platform::Bitmap> picture = load_zipped_image(u"pic", wide(f.path), archive, 0);
    EXPECT_EQ(picture.ok(), !c.pixels.empty()) << c.what;
    // The value is read after a failed load too: it must then be an empty bitmap, which compares
    // equal to the empty pixel list.
    const platform::Bitmap& bitmap = picture.value();
    EXPECT_EQ(std::vector<platform::Pixel>(bitmap.pixels().begin(), bitmap.pixels().end()), c.pixels) << c.what;
  }
  set_image_decompressor_present(true);
}

// Only a member the decompressor rejects and a PNG that is not whole end
// the search; any other damaged picture is passed over for the next.
TEST(LoadZippedImage, DamagedLoosePicturesArePassedOver) {
  const auto gif = ffmpeg_picture(".gif", "red");
  const auto jpg = ffmpeg_picture(".jpg", "white");
  if (gif.empty() || jpg.empty()) GTEST_SKIP() << "ffmpeg is not installed; it makes the GIF and JPEG pictures";
  std::vector<uint8_t> damaged_png = png_of(solid(2, 2, blue));
  const std::string idat = "IDAT";
  const auto at = std::search(damaged_png.begin(), damaged_png.end(), idat.begin(), idat.end());
  ASSERT_NE(at, damaged_png.end());
  at[6] ^= 0xFF;  // inside the pixel data: every chunk is still there
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> loose;
    platform::Pixel colour;  // 0xDEADBEEF: none
    bool loaded;
  };
  const Case cases[] = {
      {"a damaged bmp before a gif", {{"pic.bmp", as_bytes("BM and nothing else")}, {"pic.gif", gif}}, red, true},
      {"a damaged gif before a jpg", {{"pic.gif", as_bytes("GIF89a")}, {"pic.jpg", jpg}}, white, true},
      {"a damaged png before a bmp", {{"pic.png", damaged_png}, {"pic.bmp", encode_bmp24(solid(2, 2, green))}}, green, true},
      {"a damaged jpg and nothing after", {{"pic.jpg", as_bytes("\xFF\xD8\xFF garbage")}}, 0xDEADBEEF, false},
  };
  for (const Case& c : cases) {
    Folder f;
    // An archive without members, so that the search has to go on to the loose files.
    f.archive({});
    for (const auto& [name, bytes] : c.loose) f.loose(name, bytes);
    bool loaded = false;
    const platform::Pixel got = load(f, loaded);
    EXPECT_EQ(loaded, c.loaded) << c.what;
    // The marker is compared whole, since the channel checks below would ignore its top byte.
    if (c.colour == 0xDEADBEEF) {
      EXPECT_EQ(got, c.colour) << c.what;
      continue;
    }
    for (int shift : {0, 8, 16}) EXPECT_NEAR((got >> shift) & 0xFF, (c.colour >> shift) & 0xFF, 3) << c.what;
  }
}

TEST(LoadZippedImage, ASourceThatCannotBeDecodedEndsTheSearch) {
  auto png = png_of(solid(2, 2, blue));
  struct Case {
    const char* what;
    std::vector<skinc::ArchiveMember> members;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> loose;
    std::string reason;  // how it begins: which source
  };
  // In every case a good picture of lower rank lies behind the bad one, so a search that went on
  // would return a colour instead of the marker.
  const Case cases[] = {
      {"damaged archive bitmap", {{"pic.bmp", as_bytes("BM but nothing else")}}, {{"pic.png", png}},
       "pic.bmp in the archive: damaged BMP header"},
      {"damaged archive gif", {{"pic.gif", as_bytes("GIF89a")}}, {{"pic.png", png}},
       "pic.gif in the archive: damaged GIF header"},
      {"cut-off loose png", {},
       {{"pic.png", std::vector<uint8_t>(png.begin(), png.end() - 20)}, {"pic.bmp", encode_bmp24(solid(2, 2, green))}},
       ""},
  };
  for (const Case& c : cases) {
    Folder f;
    f.archive(c.members);
    for (const auto& [name, bytes] : c.loose) f.loose(name, bytes);
    // Starts as true, the wrong answer here, so that load has to clear it.
    bool loaded = true;
    std::string reason;
    EXPECT_EQ(load(f, loaded, &reason), 0xDEADBEEF) << c.what;
    EXPECT_FALSE(loaded) << c.what;
    // The path of the loose PNG contains a folder that is new for each case, so its reason can
    // only be put together here. Only the beginning is compared; what follows it is left open.
    const std::string source = c.reason.empty() ? f.path + "/pic.png: the PNG picture is cut off" : c.reason;
    EXPECT_EQ(reason.substr(0, source.size()), source) << c.what;
  }
  // Neither an archive nor a loose file exists here.
  Folder nothing;
  bool loaded = false;
  EXPECT_EQ(load(nothing, loaded), 0xDEADBEEF);
  EXPECT_TRUE(loaded);  // nothing there is no failure: the picture is just missing
}

TEST(SkinBitmap, PrescaledPicturesAreTakenAsTheyAreAndOthersEnlarged) {
  Folder f;
  // big.bmp is deliberately unreadable: if scale 2 touched it rather than big_x2.bmp, the load
  // could not succeed. small has no _x2 picture and has to be enlarged.
  f.archive({{"big.bmp", as_bytes("not a picture at all")},
             {"big_x2.bmp", encode_bmp24(solid(4, 6, green))},
             {"small.bmp", encode_bmp24(ui_test::numbered(2, 3))},
             {"small_1.bmp", encode_bmp24(solid(2, 3, white))}});
  const SkinPicture big(f.skin(), u"big", false, 2);
  ASSERT_TRUE(big.has_image());
  EXPECT_EQ(big.bitmap()->image.size(), (platform::Size{4, 6}));
  // The natural size is that of the prescaled picture, not half of it.
  EXPECT_EQ(big.natural_size(), (Size{4, 6}));

  const SkinPicture small(f.skin(), u"small", false, 2);
  const SkinBitmap& b = *small.bitmap();
  EXPECT_EQ(b.width, 2);  // as loaded, before the enlargement
  EXPECT_EQ(b.image.size(), (platform::Size{4, 6}));
  // The mask from small_1.bmp is enlarged with the image, so both keep the same size.
  EXPECT_EQ(b.mask.size(), (platform::Size{4, 6}));
  EXPECT_FALSE(b.alpha);
  // Each source pixel becomes a 2 x 2 block without blending: target (3, 5) must equal source (1,
  // 2).
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(b.image.pixel(x, y), ui_test::numbered(2, 3).pixel(x / 2, y / 2));

  const SkinPicture at_one(f.skin(), u"small", false, 1);
  EXPECT_EQ(at_one.bitmap()->image.size(), (platform::Size{2, 3}));
  EXPECT_NE(at_one.bitmap(), small.bitmap());  // the scale is part of the key
}

TEST(SkinBitmap, AlphaMasksAreTheUnderscoreEightPictures) {
  Folder f;
  f.archive({{"glow.bmp", encode_bmp24(solid(2, 2, red))}, {"glow_8.bmp", encode_bmp24(solid(2, 2, 0x808080))}});
  f.loose("shine.png", png_of(solid(2, 2, 0xFF00FF00u)));  // a PNG's own alpha does not count
  const SkinPicture glow(f.skin(), u"glow", false, 1);
  EXPECT_TRUE(glow.bitmap()->alpha);
  // The mask keeps the grey level 0x80 of glow_8.bmp rather than being reduced to on or off.
  EXPECT_EQ(glow.bitmap()->mask.pixel(0, 0) & 0xFF, 0x80u);
  const SkinPicture shine(f.skin(), u"shine", false, 1);
  EXPECT_FALSE(shine.bitmap()->has_mask());
  EXPECT_EQ(shine.bitmap()->image.pixel(0, 0), 0x00FF00u);
}

TEST(PictureCache, PicturesShareOneBitmapThatGoesWithTheLast) {
  Folder f;
  f.archive({{"pic.bmp", encode_bmp24(solid(2, 2, red))}});
  // The counts below are absolute, so a bitmap still held from elsewhere would upset them.
  ASSERT_EQ(SkinPicture::cached_bitmaps(), 0u);
  {
    SkinPicture a(f.skin(), u"pic", false, 1);
    // The third argument differs from that of `a`, yet both get the same bitmap: it is not part of
    // the key.
    const SkinPicture b(f.skin(), u"pic", true, 1);
    EXPECT_EQ(a.bitmap(), b.bitmap());
    EXPECT_EQ(a.uses(), 2);
    {
      const SkinPicture copy = a;
      EXPECT_EQ(a.uses(), 3);
    }
    // Assigning an empty picture gives up a's share only; the bitmap stays alive through b.
    a = SkinPicture();
    EXPECT_EQ(b.uses(), 1);
    EXPECT_EQ(SkinPicture::cached_bitmaps(), 1u);
  }
  EXPECT_EQ(SkinPicture::cached_bitmaps(), 0u);
  // The next request loads the file again.
  f.archive({{"pic.bmp", encode_bmp24(solid(2, 2, green))}});
  // The path and name are those of the red picture, so green proves that nothing of the old bitmap
  // was kept.
  const SkinPicture again(f.skin(), u"pic", false, 1);
  EXPECT_EQ(again.bitmap()->image.pixel(0, 0), green);

  const SkinPicture missing(f.skin(), u"nowhere", false, 1);
  EXPECT_FALSE(missing.has_image());
  EXPECT_TRUE(is_transparent(missing, Rect{0, 0, 10, 10}, Point{1, 1}));
}

}  // namespace
}  // namespace rirezar
