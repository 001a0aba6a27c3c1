// The drawing a paint pass of a full 480 x 640 screen does: filling,
// copying (plain and with the mask operations) and stretching the whole
// area, drawing a line of text, and decoding a screen-sized PNG picture as
// a skin's background would be.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/text/utf.h"

namespace {

using namespace platform;

// The size of the target in most of these benchmarks. With width * height set as the items of one
// pass, the items rate reads as target pixels per second, 307,200 to a pass.
constexpr int32_t width = 480;
constexpr int32_t height = 640;
constexpr Rect screen{0, 0, width, height};

// Something like a skin's background: gradients with a grain over them,
// so that the PNG does not shrink to nothing.
Bitmap scene(int32_t w, int32_t h) {
  Bitmap b(w, h);
  // The fixed start value gives the same picture on every run, so timings and the PNG's size stay
  // comparable.
  uint32_t grain = 12345;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      grain = grain * 1664525u + 1013904223u;
      // The top four bits give a grain of 0 to 15; the low bits of such a generator repeat after
      // short periods and would show as a pattern.
      const int noise = static_cast<int>(grain >> 28);
      // No channel overflows its byte: at x = 479 of 480 red is 479 * 240 / 480 = 239, plus at
      // most 15 makes 254, and blue reaches at most 63 + 15 = 78.
      b.set_pixel(x, y, pixel_of(rgb(uint8_t(x * 240 / w + noise), uint8_t(y * 240 / h + noise), uint8_t(((x ^ y) & 0x3F) + noise)), 255));
    }
  return b;
}

void BM_Fill(benchmark::State& state) {
  Bitmap target(width, height);
  DeviceContext dc;
  dc.select_bitmap(&target);
  for (auto _ : state) {
    fill_rect(dc, screen, rgb(0, 255, 255));
    // Handing the pixel pointer to the library keeps the compiler from dropping drawing whose
    // result nobody reads.
    benchmark::DoNotOptimize(target.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_Fill);

void BM_Copy(benchmark::State& state) {
  const uint32_t rop = static_cast<uint32_t>(state.range(0));
  Bitmap source = scene(width, height), target(width, height);
  DeviceContext in, out;
  in.select_bitmap(&source);
  out.select_bitmap(&target);
  for (auto _ : state) {
    // The target is not reset between passes. Or-ing or and-ing the same source in again changes
    // nothing after the first pass, but the same pixels are still read and combined.
    copy_rect(out, screen, in, Point{}, rop);
    benchmark::DoNotOptimize(target.pixels().data());
  }
  state.SetLabel(rop == SRCCOPY ? "SRCCOPY" : rop == SRCPAINT ? "SRCPAINT" : "SRCAND");
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_Copy)->Arg(SRCCOPY)->Arg(SRCPAINT)->Arg(SRCAND);

// A picture of scale 1 enlarged to scale 2, and a full-size one onto an
// area a third larger.
void BM_Stretch(benchmark::State& state) {
  const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  Bitmap source = scene(w, h), target(width, height);
  DeviceContext in, out;
  in.select_bitmap(&source);
  out.select_bitmap(&target);
  for (auto _ : state) {
    stretch_rect(out, screen, in, Rect{0, 0, w, h}, SRCCOPY);
    benchmark::DoNotOptimize(target.pixels().data());
  }
  // Counts target pixels, not source pixels, so the two source sizes can be compared directly.
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_Stretch)->Args({240, 320})->Args({360, 480});

void BM_DrawText(benchmark::State& state) {
  LoadResult<std::unique_ptr<Font>> font = create_font(FontDescription{-16, 400, false, false, u"Tahoma"});
  if (!font.ok()) {
    state.SkipWithError(to_utf8(font.reason()).c_str());
    return;
  }
  Bitmap target(width, 40);
  DeviceContext dc;
  dc.select_bitmap(&target);
  // The context gets a bare pointer while the load result keeps the font, so the result has to
  // outlive the drawing.
  dc.select_font(font.value().get());
  dc.set_background_mode(BackgroundMode::transparent);
  const std::u16string line = u"Record 2026-12-14 10:31 Incoming call 42";  // 40 characters
  for (auto _ : state) {
    Rect box{0, 0, width, 40};
    // The strip is never cleared: with a transparent background each pass lays the same glyphs
    // over those of the last.
    draw_text(dc, line, box, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawText);

void BM_MeasureText(benchmark::State& state) {
  LoadResult<std::unique_ptr<Font>> font = create_font(FontDescription{-16, 400, false, false, u"Tahoma"});
  if (!font.ok()) {
    state.SkipWithError(to_utf8(font.reason()).c_str());
    return;
  }
  const std::u16string line = u"Record 2026-12-14 10:31 Incoming call 42";
  for (auto _ : state) benchmark::DoNotOptimize(measure_text(font.value().get(), line));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureText);

void BM_DecodePng(benchmark::State& state) {
  const std::string path = "/tmp/sonalin-gfx-bench-" + std::to_string(::getpid()) + ".png";
  // The picture goes through a file once, before the loop, so that the timed part decodes from
  // memory and reads no disk.
  if (!write_png(scene(width, height), path, PngAlpha::keep)) {
    state.SkipWithError("could not write the picture");
    return;
  }
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  for (auto _ : state) {
    LoadResult<Bitmap> r = decode_picture(bytes);
    if (!r.ok()) state.SkipWithError(platform::to_utf8(r.reason()).c_str());
    benchmark::DoNotOptimize(r.value().pixels().data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodePng);

}  // namespace
