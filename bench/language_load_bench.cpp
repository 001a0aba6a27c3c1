// Loading the language table happens on every start and every change of
// language, before the first screen shows.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/string_translator.h"
#include "base/text.h"
#include "platform/text/utf.h"

namespace {

// Returns the path of a new temporary file, which the caller has to unlink.
std::string write_language_file(bool utf16) {
  char pattern[] = "/tmp/sonalin-lng-XXXXXX";
  const int fd = ::mkstemp(pattern);
  std::u16string text = u"// generated language file\r\n";
  for (int i = 0; i < 2000; ++i) {
    const std::u16string n = platform::from_utf8(std::to_string(i));
    // Alternates the two entry forms: 0 gives "Message_0=Der Text ..." and 1 gives "Menu_Entry_1
    // The words ...". The number keeps every key distinct, which the check for 2000 entries in
    // load relies on.
    text += (i % 2 ? u"Menu_Entry_" + n + u" The words shown for entry " + n
                   : u"Message_" + n + u"=Der Text f\u00FCr Eintrag " + n + u", mit Umlauten");
    text += u"\r\n";
  }
  std::string bytes;
  if (utf16) {
    // FF FE is the byte order mark of little-endian UTF-16; the other branch writes UTF-8 without
    // a mark.
    bytes = "\xFF\xFE" + os::utf16le_bytes(text);
  } else {
    bytes = platform::to_utf8(text);
  }
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::perror("write");
  ::close(fd);
  return pattern;
}

void load(benchmark::State& state, bool utf16) {
  const std::string path = write_language_file(utf16);
  const std::u16string name = platform::from_utf8(path);
  for (auto _ : state) {
    // A new table each pass, so every load starts empty; its destruction is timed too.
    liba::StringTranslator table;
    if (!table.load(name) || table.table().size() != 2000) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(table);
  }
  ::unlink(path.c_str());
}

void BM_LanguageLoad2000Utf16(benchmark::State& state) { load(state, true); }
void BM_LanguageLoad2000Utf8(benchmark::State& state) { load(state, false); }

}  // namespace

BENCHMARK(BM_LanguageLoad2000Utf16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanguageLoad2000Utf8)->Unit(benchmark::kMicrosecond);
