// Loading a phone book of 5000 contacts from vCard files, as the document
// does once at start, and looking up the number of the last one, as a call
// does: one file per contact (as Plasma Mobile keeps them) and one file for
// all (as an export brings them).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "recorder/notes/contact_manager.h"

namespace {

constexpr int kContacts = 5000;

std::string card(int i) {
  const std::string n = std::to_string(i);
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:contact-" + n + "\r\nFN:Given" + n + " Family" + n + "\r\nN:Family" + n +
         ";Given" + n + ";;;\r\nORG:Company " + n + "\r\nEMAIL;TYPE=INTERNET:person" + n +
         "@example.org\r\nTEL;TYPE=CELL:+49 170 " + std::to_string(1000000 + i) + "\r\nTEL;TYPE=WORK:+49 30 " +
         std::to_string(2000000 + i) + "\r\nTEL;TYPE=HOME:030 " + std::to_string(3000000 + i) +
         "\r\nNOTE:A note that is a little longer than the others\\, with an escape\r\nEND:VCARD\r\n";
}

// The folder of the phone book, made once per layout.
std::string phone_book(bool one_file) {
  const std::string folder = std::string("/tmp/sonalin-bench-contacts-") + (one_file ? "one" : "many");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream all;
  if (one_file) all.open(folder + "/contacts.vcf", std::ios::binary);
  for (int i = 0; i < kContacts; ++i) {
    if (one_file) {
      all << card(i);
    } else {
      std::ofstream(folder + "/" + std::to_string(i) + ".vcf", std::ios::binary) << card(i);
    }
  }
  return folder;
}

void use(bool one_file) {
  ::setenv("SONALIN_REGISTRY", "/tmp/sonalin-bench-contacts-registry", 1);
  ::setenv("SONALIN_CONTACTS", phone_book(one_file).c_str(), 1);
}

void BM_LoadAll(benchmark::State& state) {
  use(state.range(0) != 0);
  os::ContactManagerImpl manager;
  std::vector<os::ContactRecord> contacts;
  for (auto _ : state) {
    manager.load_all(contacts);
    benchmark::DoNotOptimize(contacts.data());
  }
  if (contacts.size() != kContacts) state.SkipWithError("not every contact was read");
}
BENCHMARK(BM_LoadAll)->ArgName("one_file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindLastByNumber(benchmark::State& state) {
  use(state.range(0) != 0);
  os::ContactManagerImpl manager;
  const std::u16string number = u"030 " + std::u16string(u"3004999");
  for (auto _ : state) {
    const os::ContactRecord found = manager.find_by_number(number);
    if (found.empty()) state.SkipWithError("the last contact was not found");
  }
}
BENCHMARK(BM_FindLastByNumber)->ArgName("one_file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
