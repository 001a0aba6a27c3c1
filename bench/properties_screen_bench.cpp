// Opening the properties screen of an MP3 note as the main screen does:
// the settings skin loaded for the screen with the English texts, the note
// opened and read, the screen painted once on the headless device screen,
// then closed and the skin released.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/device_screen.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "recorder/audio/record_chain.h"
#include "recorder/screens/form_properties.h"
#include "ui/form_impl.h"

namespace {

using rirezar::Size;

void pump() {
  platform::Message m;
  while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
}

// A minute of a tone in the recorder's middle MP3 quality, as a recording
// writes it.
std::u16string mp3_note(const std::string& folder) {
  const std::string path = folder + "/Note Tuesday December 15 2026 09-12-44.mp3";
  constexpr int32_t rate = 44100;
  {
    auto chain = audio::make_record_chain(platform::from_utf8(path), u"mp3", 1, 16, 64000, false);
    std::vector<int16_t> samples(rate);
    for (int second = 0; second < 60; ++second) {
      for (int32_t i = 0; i < rate; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
      audio::PCMData block;
      block.samples = liba::SharedBuffer(static_cast<uint32_t>(samples.size() * 2), samples.data());
      block.channels = 1;
      block.bits_per_sample = 16;
      block.sample_rate = rate;
      chain->input().on_data(block);
    }
  }
  return platform::from_utf8(path);
}

void BM_OpenPropertiesOfAnMp3Note(benchmark::State& state) {
  char folder_template[] = "/tmp/properties-bench-XXXXXX";
  const std::string folder = ::mkdtemp(folder_template);
  const std::u16string note = mp3_note(folder);
  const std::u16string skin_file = platform::from_utf8(SONALIN_APP_FOLDER "/skins/settings/settings.skin");
  const std::u16string language = platform::from_utf8(SONALIN_APP_FOLDER "/English.lng");
  platform::start_display(platform::DisplayKind::headless);
  {
    rirezar::Form main(nullptr, nullptr, u"", nullptr);
    main.show(true);
    pump();
    for (auto _ : state) {
      rirezar::Properties skin;
      skin.load(skin_file, Size{480, 640});
      skin.set_language(language);
      FormProperties screen(main, skin, note);
      pump();  // painted and on the screen
      benchmark::DoNotOptimize(screen.impl().has_back_buffer());
      screen.close();
      pump();
    }
  }
  platform::stop_display();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenPropertiesOfAnMp3Note)->Unit(benchmark::kMillisecond);

}  // namespace
