// Bytes copied per block handed through a chain of three pass-through stages.
// The target is zero: a block handed on shares its heap block with the one
// the source pushed. bytes_copied_per_block counts, for every block arriving
// at the end of the chain, the bytes that are not shared with the source's
// block; refs_at_sink is the reference count of the arriving block's buffer
// (the source's copy, the sink's copy, and the views held on the way).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "recorder/audio/wav_writer.h"

namespace {

using audio::PCMData;

class Source : public audio::Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return PCMData{}; }
};

class PassThrough : public audio::Processor<PCMData, PCMData> {
 protected:
  PCMData process(const PCMData& block) override { return block; }
};

// Compares what arrives with what was pushed.
class CopyCounter : public audio::Consumer<PCMData> {
 public:
  void on_data(const PCMData& block) override {
    ++blocks;
    if (!block.samples.shares_block_with(expected->samples)) bytes_copied += block.samples.length();
    references += block.samples.reference_count();
  }
  const PCMData* expected = nullptr;
  int64_t blocks = 0, bytes_copied = 0, references = 0;
};

PCMData block_of(int32_t frames) {
  PCMData block;
  block.samples = liba::SharedBuffer(static_cast<uint32_t>(frames * 2));
  block.samples.fill(1);
  block.channels = 1;
  block.bits_per_sample = 16;
  block.sample_rate = 44100;
  return block;
}

void report(benchmark::State& state, const CopyCounter& sink) {
  const double blocks = static_cast<double>(sink.blocks ? sink.blocks : 1);
  state.counters["bytes_copied_per_block"] = static_cast<double>(sink.bytes_copied) / blocks;
  state.counters["refs_at_sink"] = static_cast<double>(sink.references) / blocks;
  state.counters["blocks_arrived"] = static_cast<double>(sink.blocks);
}

// Links source -> stages -> counter, pushes one block per iteration and
// reports what arrived; unlinks everything again before the stages go.
void measure_chain(benchmark::State& state, const std::vector<audio::Processor<PCMData, PCMData>*>& stages) {
  Source source;
  CopyCounter sink;
  audio::Provider<PCMData>* previous = &source;
  for (auto* stage : stages) {
    audio::link<PCMData>(*previous, stage);
    previous = stage;
  }
  audio::link<PCMData>(*previous, &sink);
  const PCMData block = block_of(8820);
  sink.expected = &block;
  for (auto _ : state) audio::push<PCMData>(source, block);
  report(state, sink);
  audio::link<PCMData>(source, nullptr);
  for (auto* stage : stages) audio::link<PCMData>(*stage, nullptr);
}

void BM_ThreePassThroughStages(benchmark::State& state) {
  PassThrough a, b, c;
  measure_chain(state, {&a, &b, &c});
}

// The same with the WAV writer as the middle stage, as in a recording chain:
// writing the block to the file must not copy it on its way.
void BM_PassThroughWriterPassThrough(benchmark::State& state) {
  const std::string path = "/tmp/sonalin-pipeline-copy-bench.wav";
  {
    PassThrough a, c;
    audio::FileWriterWAVPCM writer(platform::from_utf8(path));
    measure_chain(state, {&a, &writer, &c});
  }
  std::remove(path.c_str());
}

BENCHMARK(BM_ThreePassThroughStages);
BENCHMARK(BM_PassThroughWriterPassThrough)->Iterations(2000);

}  // namespace
