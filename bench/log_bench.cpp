// What one trace statement costs while logging is off: the switch is read
// from the registry store again only when the store may have changed, and
// the numbers are still formatted. The switch alone shows what is left
// once nothing is formatted.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "base/log.h"
#include "platform/registry/registry_store.h"

namespace {

void use_private_store() {
  static const std::string path = [] {
    char dir[] = "/tmp/sonalin-log-bench-XXXXXX";
    return std::string(::mkdtemp(dir)) + "/registry";
  }();
  platform::registry::set_store_path(path);
}

void BM_TraceStatementLoggingOff(benchmark::State& state) {
  use_private_store();
  for (auto _ : state) os::get_log() << u"CActive::RunL() " << 12 << u"\n";
}
BENCHMARK(BM_TraceStatementLoggingOff);

void BM_SwitchLoggingOff(benchmark::State& state) {
  use_private_store();
  for (auto _ : state) benchmark::DoNotOptimize(&os::get_log());
}
BENCHMARK(BM_SwitchLoggingOff);

}  // namespace
