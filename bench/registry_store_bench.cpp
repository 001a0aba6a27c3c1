// Loading and saving a registry store of about 1 MB, in three shapes: many
// keys a few levels deep, one key with 50,000 values, and keys 512 levels
// deep. Every read after a change of the file loads it; every change loads
// and saves it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "platform/registry/registry_format.h"
#include "platform/registry/registry_store.h"
#include "platform/text/utf.h"

namespace {

namespace reg = platform::registry;

// The values are the benchmarks' range argument, cast back in each of them, so a new shape also
// needs the DenseRange calls below widened.
enum Shape { wide = 0, many_values = 1, deep = 2 };

std::string store_text(Shape shape) {
  std::string text = "sonalin-registry 1\n";
  int i = 0;
  // Tested between whole entries, so the text ends on a complete line and passes the limit by less
  // than one entry.
  while (text.size() < 1'000'000) {
    const std::string n = std::to_string(i++);
    switch (shape) {
      case wide:
        text += "key HKEY_CURRENT_USER Software Vendor" + std::to_string(i % 37) + " Program" + n + " Settings\n";
        text += "dword Count 12345\ntext Name Some\\sname\\sfor\\sentry\\s" + n + "\ntext Path /home/user/Notes/" + n +
                ".wav\n";
        break;
      case many_values:
        // i was already incremented above, so this holds on the first pass only: one key line is
        // written and every value after it belongs to that key.
        if (i == 1) text += "key HKEY_CURRENT_USER Software Tarn Values\n";
        text += "dword Value" + n + " " + n + "\n";
        break;
      case deep:
        text += "key HKEY_LOCAL_MACHINE";
        // Counting from 1 leaves room for the leaf, so each path has exactly kMaxDepth names below
        // the root. At 512 levels a line is about 1050 bytes, which makes some 950 leaves under
        // one shared parent.
        for (size_t level = 1; level < reg::kMaxDepth; ++level) text += " d";
        text += " leaf" + n + "\n";
        break;
    }
  }
  return text;
}

void BM_RegistryLoad1MB(benchmark::State& state) {
  const std::string text = store_text(static_cast<Shape>(state.range(0)));
  for (auto _ : state) {
    // A new store for each pass, so parsing never meets earlier keys; building and destroying it
    // is part of the time.
    reg::Store store;
    const reg::ParseResult parsed = reg::parse_store(text, store);
    if (parsed.carried_lines) state.SkipWithError("lines not understood");
    benchmark::DoNotOptimize(store);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_RegistrySave1MB(benchmark::State& state) {
  const std::string text = store_text(static_cast<Shape>(state.range(0)));
  reg::Store store;
  reg::parse_store(text, store);
  for (auto _ : state) {
    const std::string written = reg::format_store(store);
    // Only a guard against runaway output; the byte rate below counts the source text, not what
    // was written.
    if (written.size() > 2 * text.size()) state.SkipWithError("the store grew");
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Through the file: one change reads, parses, formats, writes and syncs the
// whole store under the lock.
void BM_RegistryChangeInA1MBFile(benchmark::State& state) {
  // mkdtemp writes the real name over the X's, so this must be a writable array; rmdir uses it
  // again at the end.
  char dir[] = "/tmp/sonalin-registry-bench-XXXXXX";
  const std::string path = std::string(::mkdtemp(dir)) + "/registry";
  FILE* f = std::fopen(path.c_str(), "w");
  const std::string text = store_text(static_cast<Shape>(state.range(0)));
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  reg::set_store_path(path);
  uint32_t n = 0;
  for (auto _ : state) {
    // The value alternates 1, 0, 1, so each write differs from the one before and can't be passed
    // over as unchanged.
    if (!reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(++n % 2)))
      state.SkipWithError("write failed");
  }
  reg::set_store_path("");
  // The file goes first, because rmdir removes only an empty folder.
  std::remove(path.c_str());
  ::rmdir(dir);
}

}  // namespace

BENCHMARK(BM_RegistryLoad1MB)->ArgName("shape")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistrySave1MB)->ArgName("shape")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryChangeInA1MBFile)->ArgName("shape")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
