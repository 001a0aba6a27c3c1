// The skin's costs: loading a main skin of the size the program ships (an
// archive with its pictures, several form variants, a few hundred
// controls), a skin of 300 pictures, and a crafted 1 MiB skin whose string
// entries all point into one long text; 10000 property lookups as controls
// make them when they are built and laid out; and drawing a nine-piece
// picture over a whole 480 x 640 screen, plain, through a mask, and blended
// by an alpha mask, also through a 100 x 100 clip.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/text/utf.h"
#include "platform/gfx/picture.h"
#include "tests/support/crafted_skin.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"
#include "tools/skinc/zip_writer.h"
#include "ui/pictures.h"
#include "ui/properties.h"

namespace {

using platform::Bitmap;
using platform::encode_bmp24;

Bitmap pattern(int32_t w, int32_t h, uint32_t seed) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.set_pixel(x, y, (seed * 2654435761u) ^ (static_cast<uint32_t>(x * 7 + y * 13) * 0x010203u));
  return b;
}

Bitmap opacity_ramp(int32_t w, int32_t h) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.set_pixel(x, y, static_cast<uint32_t>((x * 255 / (w - 1))) * 0x010101u);
  return b;
}

Bitmap checker_mask(int32_t w, int32_t h) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.set_pixel(x, y, ((x / 4 + y / 4) % 3) ? 0xFFFFFF : 0);
  return b;
}

// A main skin as big as the program's: 6 forms in 3 variants each, 60
// controls per form with 8 properties each, 24 pictures with masks, 4 fonts.
struct SkinFolder {
  std::string folder;
  std::u16string file;
  SkinFolder() {
    folder = std::filesystem::temp_directory_path() / ("skin-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string source = "version \"Sonalin_1.01\"\nresolution 240 320\nresolution 480 640\n";
    std::vector<skinc::ArchiveMember> members;
    for (int p = 0; p < 24; ++p) {
      const std::string name = "picture" + std::to_string(p);
      source += "picture " + name + "\n";
      members.push_back({name + ".bmp", encode_bmp24(pattern(64, 48, p))});
      members.push_back({name + "_1.bmp", encode_bmp24(checker_mask(64, 48))});
    }
    for (const char* font : {"12 0 0 0 Tahoma", "12 1 0 0 Tahoma", "10 0 0 0 Tahoma", "16 1 0 0 Tahoma"})
      source += std::string("font \"") + font + "\"\n";
    for (int f = 0; f < 6; ++f)
      for (const char* variant : {"", "_vga", "_phone"}) {
        source += "form Form" + std::to_string(f) + variant + " {\n  point Size 240 " + (variant[0] ? "300" : "294") +
                  "\n" + (std::string(variant) == "_phone" ? "  text Devices \"S\"\n" : "");
        for (int c = 0; c < 60; ++c) {
          const std::string n = std::to_string(c);
          source += "  control Control" + n + " { point Position " + n + " 10  point Size 40 20  int TabOrder " + n +
                    "  text Caption \"Caption_" + n + "\"  text AnchorX \"MIN_SIDE\"  colour Text 0 0 0" +
                    "  font Font \"12 0 0 0 Tahoma\"  picture Face picture" + std::to_string(c % 24) +
                    " 0 0 8 8 56 40 64 48 tile }\n";
        }
        source += "}\n";
      }
    source += "kind Button { colour Text 255 255 255  int TextAlign 1 }\n";
    const auto binary = skinc::compile_skin(skinc::parse_skin_source(source).value());
    members.insert(members.begin(), {"default.skin", binary.value()});
    const auto archive = skinc::stored_archive(members);
    std::ofstream(folder + "/default.skin", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    file = platform::from_utf8(folder + "/default.skin");
  }
  ~SkinFolder() { std::filesystem::remove_all(folder); }
};

const SkinFolder& skin_folder() {
  static const SkinFolder f;
  return f;
}

void BM_LoadDefaultSkin(benchmark::State& state) {
  const SkinFolder& f = skin_folder();
  for (auto _ : state) {
    rirezar::PropertiesImpl skin(f.file, rirezar::Size{480, 640}, rirezar::Size{480, 588});
    if (!skin.valid()) state.SkipWithError("the skin did not load");
    benchmark::DoNotOptimize(skin.pictures().size());
  }
}
BENCHMARK(BM_LoadDefaultSkin)->Unit(benchmark::kMillisecond);

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// 300 small pictures without masks: each one is looked for under six names
// in the archive before it is found.
void BM_LoadThreeHundredPictures(benchmark::State& state) {
  const std::string folder = skin_folder().folder + "/many";
  std::filesystem::create_directories(folder);
  std::string source = "version \"Sonalin_1.01\"\n";
  std::vector<skinc::ArchiveMember> members;
  for (int p = 0; p < 300; ++p) {
    const std::string name = "picture" + std::to_string(p);
    source += "picture " + name + "\n";
    members.push_back({name + ".bmp", encode_bmp24(pattern(16, 16, p))});
  }
  members.insert(members.begin(), {"many.skin", skinc::compile_skin(skinc::parse_skin_source(source).value()).value()});
  write_bytes(folder + "/many.skin", skinc::stored_archive(members));
  const std::u16string file = platform::from_utf8(folder + "/many.skin");
  for (auto _ : state) {
    rirezar::PropertiesImpl skin(file, rirezar::Size{480, 640}, rirezar::Size{480, 588});
    if (!skin.valid()) state.SkipWithError("the skin did not load");
  }
}
BENCHMARK(BM_LoadThreeHundredPictures)->Unit(benchmark::kMillisecond);

// 65,000 string entries into one text that runs to the end of a 1 MiB skin,
// which is refused.
void BM_LoadCraftedSkin(benchmark::State& state) {
  const std::string path = skin_folder().folder + "/crafted.skin";
  write_bytes(path, sonalin_test::crafted_skin(1 << 20, 65000));
  const std::u16string file = platform::from_utf8(path);
  for (auto _ : state) {
    rirezar::PropertiesImpl skin(file, rirezar::Size{480, 640}, rirezar::Size{480, 588});
    benchmark::DoNotOptimize(skin.valid());
  }
}
BENCHMARK(BM_LoadCraftedSkin)->Unit(benchmark::kMillisecond);

// What building a form does: every control reads its common properties,
// one control after the other, then a relayout reads positions again.
void BM_TenThousandLookups(benchmark::State& state) {
  rirezar::Properties skin;
  skin.load(skin_folder().file, rirezar::Size{480, 640}, rirezar::Size{480, 588});
  std::vector<std::u16string> controls;
  for (int c = 0; c < 60; ++c) controls.push_back(u"Control" + platform::from_utf8(std::to_string(c)));
  const std::u16string forms[] = {u"Form0", u"Form3"};
  int64_t lookups = 0;
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < 10000;) {
      const std::u16string& form = forms[(i / 2000) % 2];
      for (const std::u16string& control : controls) {
        sum += skin.get_point(form, control, u"Position", rirezar::Point{}).x;
        sum += skin.get_point(form, control, u"Size", rirezar::Point{}).y;
        sum += skin.get_int(form, control, u"TabOrder", 0);
        sum += skin.get_int(form, control, u"ZOrder", 0);  // missing: the default
        sum += static_cast<int32_t>(skin.get_colour(u"", u"Button", u"Text", 0));
        i += 5;
        if (i >= 10000) break;
      }
    }
    lookups += 10000;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(lookups);
}
BENCHMARK(BM_TenThousandLookups)->Unit(benchmark::kMicrosecond);

// A 64 x 48 picture with borders of 16 and 12, over the whole screen, or
// over the whole screen through a clip of 100 x 100 (as a paint of one
// control is held to it).
void draw_nine_piece(benchmark::State& state, const char* mask_suffix, bool stretch, bool clipped = false) {
  const std::string folder = skin_folder().folder + "/nine";
  std::filesystem::create_directories(folder);
  std::vector<skinc::ArchiveMember> members{{"nine.bmp", encode_bmp24(pattern(64, 48, 3))}};
  if (mask_suffix)
    members.push_back({std::string("nine") + mask_suffix + ".bmp",
                       encode_bmp24(std::string(mask_suffix) == "_8" ? opacity_ramp(64, 48) : checker_mask(64, 48))});
  const auto archive = skinc::stored_archive(members);
  std::ofstream(folder + "/nine.skin", std::ios::binary)
      .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  rirezar::SkinPicture picture(platform::from_utf8(folder + "/nine.skin"), u"nine", stretch, 1);
  picture.p2 = rirezar::Point{16, 12};
  picture.p3 = rirezar::Point{48, 36};
  Bitmap screen = pattern(480, 640, 9);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  if (clipped) dc.intersect_clip(platform::Rect{190, 270, 290, 370});
  for (auto _ : state) rirezar::draw_picture(picture, dc, platform::Rect{0, 0, 480, 640});
  state.SetItemsProcessed(state.iterations() * (clipped ? 100 * 100 : 480 * 640));
}

void BM_NinePieceTiled(benchmark::State& state) { draw_nine_piece(state, nullptr, false); }
void BM_NinePieceStretched(benchmark::State& state) { draw_nine_piece(state, nullptr, true); }
void BM_NinePieceMasked(benchmark::State& state) { draw_nine_piece(state, "_1", false); }
void BM_NinePieceAlpha(benchmark::State& state) { draw_nine_piece(state, "_8", false); }
void BM_NinePieceAlphaStretched(benchmark::State& state) { draw_nine_piece(state, "_8", true); }
void BM_NinePieceAlphaClipped(benchmark::State& state) { draw_nine_piece(state, "_8", false, true); }
BENCHMARK(BM_NinePieceTiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NinePieceStretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NinePieceMasked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NinePieceAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NinePieceAlphaStretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NinePieceAlphaClipped)->Unit(benchmark::kMicrosecond);

}  // namespace
