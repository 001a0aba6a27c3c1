// A form's costs on the headless device screen: opening the demonstration
// form from its skin file to its first painted frame, and one full repaint
// of a 480 x 640 form of 50 controls (each filling its rectangle, with a
// background picture under them) through the form's back buffer.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/display/device_screen.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/gfx/picture.h"
#include "tests/ui/demo/demo_form.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"
#include "tools/skinc/zip_writer.h"
#include "ui/form_impl.h"

namespace {

using rirezar::Point;
using rirezar::Size;

void pump() {
  platform::Message m;
  while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
}

std::string write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// A skin of one 480 x 588 form with a stretched background and 50 swatches
// in ten rows of five.
std::u16string fifty_control_skin() {
  std::string s = "version \"Sonalin_1.01\"\nresolution 480 640\nform \"FormFifty\" {\n point Size 480 588 int "
                  "StartPosition 4\n picture Background \"back\" 0 0 4 4 12 12 16 16 stretch\n";
  for (int i = 0; i < 50; ++i)
    s += " control \"c" + std::to_string(i) + "\" { point Position " + std::to_string((i % 5) * 96 + 2) + " " +
         std::to_string((i / 5) * 58 + 2) + " point Size 92 54 colour Colour " + std::to_string(i * 5) +
         " 90 160 }\n";
  s += "}\n";
  const auto binary = skinc::compile_skin(skinc::parse_skin_source(s).value()).value();
  platform::Bitmap back(16, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) back.set_pixel(x, y, 0x304050u + static_cast<uint32_t>(x * 7 + y * 3));
  const std::string folder = std::filesystem::temp_directory_path() / ("form_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return platform::from_utf8(write_bytes(
      folder + "/fifty.skin",
      skinc::stored_archive({{"fifty.skin", binary}, {"back.bmp", platform::encode_bmp24(back)}})));
}

class FiftyForm : public rirezar::Form {
 public:
  explicit FiftyForm(rirezar::Properties& skin) : Form(nullptr, &skin, u"FormFifty", nullptr) {
    for (int i = 0; i < 50; ++i)
      swatches.push_back(std::make_unique<demo::Swatch>(*this, platform::from_utf8("c" + std::to_string(i))));
  }
  std::vector<std::unique_ptr<demo::Swatch>> swatches;
};

struct Screen {
  Screen() { platform::start_display(platform::DisplayKind::headless); }
  ~Screen() { platform::stop_display(); }
};

void BM_OpenDemoFormToFirstFrame(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    rirezar::Properties skin;
    skin.load(platform::from_utf8(SONALIN_DEMO_SKIN), Size{480, 640});
    demo::DemoForm form(skin);
    form.show(true);
    pump();  // painted and on the screen
    benchmark::DoNotOptimize(form.impl().has_back_buffer());
  }
}
BENCHMARK(BM_OpenDemoFormToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_RepaintFiftyControlForm(benchmark::State& state) {
  Screen screen;
  rirezar::Properties skin;
  skin.load(fifty_control_skin(), Size{480, 640});
  FiftyForm form(skin);
  form.show(true);
  pump();
  for (auto _ : state) {
    form.invalidate(Point{}, form.size());
    platform::update_window(form.window());
  }
}
BENCHMARK(BM_RepaintFiftyControlForm)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
