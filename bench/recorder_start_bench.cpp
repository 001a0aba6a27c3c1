// The recorder's start, warm, in this process on the headless display:
// from the entry point to the main screen painted for the first time (the
// application object, the document with its settings and notes, the
// default skin and its language, the main screen and its first paint),
// then out again through the window's close; on a Pocket PC of each screen
// size the skins are drawn for.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/audio/backend_choice.h"
#include "platform/display/device_screen.h"
#include "platform/shell/device.h"
#include "platform/shell/shell_folders.h"
#include "platform/telephony/backend_choice.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "recorder/screens/form_main.h"
#include "recorder/screens/form_main_start.h"
#include "ui/device_class.h"

namespace {

void settle() {
  platform::Message m;
  while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
}

void BM_StartToFirstPaint(benchmark::State& state) {
  platform::DeviceDescription device;
  device.platform_type = u"PocketPC";
  device.screen_width = static_cast<int>(state.range(0));
  device.screen_height = static_cast<int>(state.range(1));
  device.density = std::min(device.screen_width, device.screen_height) >= 480 ? 192 : 96;
  platform::set_device(device);
  rirezar::forget_device_class();
  platform::start_display(platform::DisplayKind::headless);
  platform::select_audio_backend("none");
  platform::telephony::select_telephony_backend("sim");
  for (auto _ : state) {
    run_recorder(u"", [&](FormMain& form) {
      // Everything the start asked to be painted is, before the clock
      // stops.
      settle();
      state.PauseTiming();
      platform::post_message(form.window(), platform::WM_CLOSE, 0, 0);
    });
    settle();
    state.ResumeTiming();
  }
  platform::stop_display();
}
BENCHMARK(BM_StartToFirstPaint)
    ->Args({240, 320})
    ->Args({320, 240})
    ->Args({480, 640})
    ->Args({480, 800})
    ->Args({720, 1440})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The program's folder is the build's, with its skins and languages; what
// the recorder writes (settings, notes, registry, log, the instance lock)
// goes to a folder of its own, never the user's.
void set_up_folders() {
  static const std::u16string program = platform::from_utf8(SONALIN_APP_FOLDER "/sonalin");
  platform::set_program_file_name_for_test(&program);
  char pattern[] = "/tmp/sonalin-start-bench-XXXXXX";
  const std::string root = ::mkdtemp(pattern) ? pattern : "/tmp";
  for (const char* sub : {"/config", "/state", "/runtime", "/data", "/documents"})
    std::filesystem::create_directories(root + sub);
  ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  ::setenv("SONALIN_REGISTRY", (root + "/config/registry").c_str(), 1);
  ::setenv("SONALIN_FOLDER_MY_DOCUMENTS", (root + "/documents").c_str(), 1);
  ::setenv("SONALIN_FOLDER_STARTUP", (root + "/config/autostart").c_str(), 1);
  ::setenv("SONALIN_STORAGE_CARDS", "", 1);
}

}  // namespace

int main(int argc, char** argv) {
  set_up_folders();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
