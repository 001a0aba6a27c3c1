// The notes list narrowed by one typed character over 10,000 notes, as the
// user types into the main screen: the rows filtered anew, the list laid
// out, and the page that shows painted with the matches highlighted, over
// the shipped default skin. The goal is one frame: 16 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/gfx/device_context.h"
#include "platform/gfx/raster.h"
#include "platform/text/utf.h"
#include "recorder/core/document.h"
#include "recorder/screens/control_files.h"
#include "ui/container.h"

namespace {

using rirezar::Point;
using rirezar::Size;

constexpr int kNotes = 10000;

struct FilterList {
  std::string folder;
  std::unique_ptr<Document> document;
  std::unique_ptr<rirezar::Container> form;
  std::unique_ptr<ControlFiles> list;

  FilterList() {
    // The document reads the folders of a user of its own, who has no notes
    // on disk and no storage cards.
    folder = std::filesystem::temp_directory_path() / ("notes-filter-bench-" + std::to_string(::getpid()));
    for (const char* sub : {"/documents", "/config", "/data"}) std::filesystem::create_directories(folder + sub);
    ::setenv("SONALIN_FOLDER_MY_DOCUMENTS", (folder + "/documents").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    ::setenv("SONALIN_STORAGE_CARDS", "", 1);
    document = std::make_unique<Document>();
    document->skin.load(platform::from_utf8(SONALIN_APP_FOLDER "/skins/default/default.skin"), Size{480, 640});
    document->skin.set_language(platform::from_utf8(SONALIN_APP_FOLDER "/English.lng"));
    // Names as recordings get them: a caller or "Note", the long date and
    // the time.
    const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const char* callers[] = {"Note", "Anna Berg", "Tom", "Office", "Mum"};
    for (int i = 0; i < kNotes; ++i) {
      os::NoteEntry note;
      note.name = platform::from_utf8(std::string(callers[i % 5]) + " " + days[i % 7] + ", December " +
                                      std::to_string(1 + i % 28) + ", 2026 " + std::to_string(i % 24) + "-" +
                                      std::to_string(i % 60) + "-" + std::to_string(i / 60 % 60) + ".mp3");
      note.path = document->StorePath + u"/" + note.name;
      note.kind = 1 + i % 4;
      document->notes.push_back(std::move(note));
    }
    // Without a window: painting is the controls' alone.
    form = std::make_unique<rirezar::Container>(&document->skin, u"FormMain", nullptr, nullptr);
    form->set_rect(Point{}, Size{480, 588});
    list = std::make_unique<ControlFiles>(*form, *document);
    form->set_active(true);
  }
  ~FilterList() {
    list.reset();
    form.reset();
    document.reset();
    std::filesystem::remove_all(folder);
  }

  void paint(platform::DeviceContext& dc) {
    const rirezar::Rect dirty = list->rect();
    const Point at{dirty.left, dirty.top};
    const Size size{dirty.width(), dirty.height()};
    rirezar::CanvasImpl canvas(dc, at, size);
    form->paint(&canvas, at, size);
  }
};

// One character typed into the unfiltered list ("a" keeps every note, "w"
// those of Wednesdays, "q" none, which is ignored), and the list painted.
void BM_NotesListFilterOneCharacter(benchmark::State& state, const char16_t* typed) {
  static FilterList f;
  platform::Bitmap screen(480, 640);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.list->reload();
    state.ResumeTiming();
    f.list->on_text(typed);
    f.paint(dc);
    benchmark::DoNotOptimize(screen.pixel(100, 100));
    rows = f.list->row_count();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_NotesListFilterOneCharacter, all, u"a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NotesListFilterOneCharacter, some, u"w")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NotesListFilterOneCharacter, none, u"q")->Unit(benchmark::kMillisecond);

}  // namespace
