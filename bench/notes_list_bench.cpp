// Rebuilding the notes list, as the document does at start and the
// "RefreshList" command does: every note below the main-memory folder, at
// several depths, listed with its size and dates and sorted newest first.
// 10,000 and 100,000 notes in folders of 100 notes, two levels deep, with a
// few files that are no notes among them.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/paths.h"
#include "recorder/notes/notes_store.h"

namespace {

constexpr int kPerFolder = 100;

// The documents folder holding that many notes, made once per count.
std::string documents_with(int notes) {
  const std::string documents = "/tmp/sonalin-bench-notes-" + std::to_string(notes);
  const std::string marker = documents + "/complete";
  if (std::filesystem::exists(marker)) return documents;
  std::filesystem::remove_all(documents);
  const char* extensions[] = {".mp3", ".wav", ".ogg", ".MPC"};
  for (int i = 0; i < notes; ++i) {
    const int folder = i / kPerFolder;
    const std::string dir = documents + "/My Sonalin/group " + std::to_string(folder / 10) + "/folder " +
                            std::to_string(folder % 10);
    if (i % kPerFolder == 0) {
      std::filesystem::create_directories(dir);
      std::ofstream(dir + "/cover.jpg") << "x";
    }
    const std::string file = dir + "/note " + std::to_string(i) + extensions[i % 4];
    std::ofstream(file) << std::string(static_cast<size_t>(i % 3000), 'x');
    // Dates spread over years, in no order the folders would give.
    const time_t written = 1500000000 + static_cast<time_t>((i * 7919L) % 100000000);
    const timespec times[2] = {{written, 0}, {written, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
  }
  std::ofstream(marker) << "";
  return documents;
}

void BM_RebuildNotesList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ::setenv("SONALIN_REGISTRY", "/tmp/sonalin-bench-notes-registry", 1);
  ::setenv("SONALIN_STORAGE_CARDS", "", 1);
  ::setenv("SONALIN_FOLDER_MY_DOCUMENTS", documents_with(count).c_str(), 1);
  os::reload_special_folders();
  std::vector<os::StorageLocation> locations;
  os::rebuild_storage_locations(locations);
  std::vector<os::NoteEntry> notes;
  for (auto _ : state) {
    os::rebuild_notes_list(locations, notes);
    benchmark::DoNotOptimize(notes.data());
  }
  if (static_cast<int>(notes.size()) != count) state.SkipWithError("not every note was listed");
  for (size_t i = 1; i < notes.size(); ++i)
    if (notes[i - 1].date.time < notes[i].date.time) state.SkipWithError("not newest first");
  state.counters["notes"] = static_cast<double>(notes.size());
}
BENCHMARK(BM_RebuildNotesList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
