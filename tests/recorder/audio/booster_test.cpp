#include "recorder/audio/booster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/recorder/audio/speech_samples.h"

namespace audio {
namespace {

using speech::block_of;
using speech::samples_of;

class Collector : public Consumer<PCMData> {
 public:
  void on_data(const PCMData& block) override { blocks.push_back(block); }
  std::vector<int16_t> all() const {
    std::vector<int16_t> out;
    for (const PCMData& b : blocks) {
      const std::vector<int16_t> s = samples_of(b);
      out.insert(out.end(), s.begin(), s.end());
    }
    return out;
  }
  std::vector<PCMData> blocks;
};

class Source : public Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return PCMData{}; }
};

// A booster between a source and a collector.
struct Chain {
  explicit Chain(int32_t boost) {
    booster.set_strength(boost);
    link<PCMData>(source, &booster);
    link<PCMData>(booster, &sink);
  }
  ~Chain() {
    link<PCMData>(booster, nullptr);
    link<PCMData>(source, nullptr);
  }
  void feed(const std::vector<int16_t>& s, int32_t rate, int32_t channels = 1) {
    push<PCMData>(source, block_of(s.data(), s.size(), channels, rate));
  }
  Source source;
  Booster booster;
  Collector sink;
};

TEST(Booster, CurveBreakpointsPerStrength) {
  struct Case {
    int32_t boost, k, x2, y2, x3;
  };
  for (const Case c : {Case{Booster::boost_off, 1, 2000, 2000, 30000}, Case{Booster::boost_on1, 2, 2000, 2000, 16000},
                       Case{Booster::boost_on2, 4, 2000, 3250, 8687}, Case{Booster::boost_on3, 8, 2000, 5750, 5031},
                       Case{4, 1, 2000, 2000, 30000}, Case{-1, 1, 2000, 2000, 30000}}) {
    Booster booster;
    booster.set_strength(c.boost);
    EXPECT_EQ(booster.strength(), c.k) << c.boost;
    const Booster::Curve curve = Booster::curve_for(booster.strength());
    EXPECT_EQ(curve.x1, 750);
    EXPECT_EQ(curve.y1, 750);
    EXPECT_EQ(curve.x2, c.x2) << c.k;
    EXPECT_EQ(curve.y2, c.y2) << c.k;
    EXPECT_EQ(curve.x3, c.x3) << c.k;
    EXPECT_EQ(curve.limit, 30000);
  }
}

TEST(Booster, GainOfAPeakPerStrength) {
  struct Case {
    int32_t boost, peak, gain;
  };
  for (const Case c : {Case{Booster::boost_on1, 1000, 16384}, Case{Booster::boost_on1, 5000, 26214},
                       Case{Booster::boost_on1, 9000, 29127}, Case{Booster::boost_on2, 2000, 26624},
                       Case{Booster::boost_on3, 5000, 97491}, Case{Booster::boost_on3, -5000, 97491},
                       Case{Booster::boost_off, 32767, 16384}, Case{Booster::boost_on1, 32767, 16384},
                       Case{Booster::boost_on2, 32767, 16384}, Case{Booster::boost_on3, 32767, 16384},
                       Case{Booster::boost_on3, -32768, 16384}, Case{Booster::boost_on3, 0, 0},
                       Case{Booster::boost_on2, 300, 16384}}) {
    Booster booster;
    booster.set_strength(c.boost);
    EXPECT_EQ(booster.gain(c.peak), c.gain) << "boost " << c.boost << " peak " << c.peak;
  }
}

// 1.5 s of a 50 Hz tone at 8000 Hz whose every peak is exactly `amplitude`:
// each peak dominates, so past the fade-in every sample carries the peak's
// gain.
std::vector<int16_t> steady_tone(int32_t amplitude, int32_t count = 12000) {
  std::vector<int16_t> s(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) s[k] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * k / 160.0)));
  return s;
}

TEST(Booster, DominantPeaksGetTheirGain) {
  struct Case {
    int32_t boost, amplitude, gain;
  };
  for (const Case c : {Case{Booster::boost_on1, 5000, 26214}, Case{Booster::boost_on2, 2000, 26624},
                       Case{Booster::boost_on3, 5000, 97491}}) {
    Chain chain(c.boost);
    const std::vector<int16_t> in = steady_tone(c.amplitude);
    chain.feed(in, 8000);
    const std::vector<int16_t> out = chain.sink.all();
    ASSERT_GT(out.size(), 8000u) << c.boost;
    // The first half-wave starts at the first sample, so even it has its gain.
    for (size_t k = 0; k < out.size(); ++k)
      ASSERT_EQ(out[k], static_cast<int16_t>(in[k] * static_cast<int64_t>(c.gain) / 16384)) << c.boost << " @" << k;
    EXPECT_EQ(out.size() * 2 + chain.booster.held_bytes(), in.size() * 2);
  }
}

TEST(Booster, FadesInFromSilenceAfterReset) {
  Chain chain(Booster::boost_on2);
  // A quiet stretch that is not a peak of its own, then the tone: the stretch
  // before the first dominant peak ramps up from gain 0.
  std::vector<int16_t> in(400, 0);
  for (size_t k = 0; k < in.size(); ++k) in[k] = static_cast<int16_t>(k % 2 ? 40 : 60);
  const std::vector<int16_t> tone = steady_tone(2000);
  in.insert(in.end(), tone.begin(), tone.end());
  chain.feed(in, 8000);
  const std::vector<int16_t> out = chain.sink.all();
  ASSERT_GT(out.size(), 400u);
  EXPECT_EQ(out[0], 0);
  EXPECT_LT(std::abs(out[100]), std::abs(out[300]));

  chain.booster.reset();
  EXPECT_EQ(chain.booster.held_bytes(), 0u);
  chain.sink.blocks.clear();
  chain.feed(in, 8000);
  const std::vector<int16_t> again = chain.sink.all();
  ASSERT_GE(again.size(), out.size());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), again.begin())) << "reset forgets the previous peak";
}

TEST(Booster, PassesOtherFormatsAndBoostOffUnchangedAndAtOnce) {
  struct Case {
    int32_t boost, channels, bits;
  };
  const std::vector<int16_t> tone = steady_tone(3000, 800);
  for (const Case c : {Case{Booster::boost_off, 1, 16}, Case{Booster::boost_on3, 2, 16}, Case{Booster::boost_on3, 1, 8}}) {
    Chain chain(c.boost);
    PCMData block = block_of(tone.data(), tone.size(), c.channels, 8000);
    block.bits_per_sample = c.bits;
    push<PCMData>(chain.source, block);
    ASSERT_EQ(chain.sink.blocks.size(), 1u);
    EXPECT_TRUE(chain.sink.blocks[0].samples.shares_block_with(block.samples));
    EXPECT_EQ(chain.sink.blocks[0].samples.length(), block.samples.length());
    EXPECT_EQ(chain.booster.held_bytes(), 0u);
  }
}

TEST(Booster, HoldsBackLessThanALookAhead) {
  Chain chain(Booster::boost_on1);
  const std::vector<int16_t> tone = steady_tone(3000, 799);  // 100 ms at 8000 Hz is 800
  chain.feed(tone, 8000);
  EXPECT_TRUE(chain.sink.blocks.empty());
  EXPECT_EQ(chain.booster.held_bytes(), 799u * 2);
}

// A tone whose amplitude keeps rising: every peak has a larger one within the
// next 100 ms, so none dominates.
std::vector<int16_t> rising_tone(int32_t count) {
  std::vector<int16_t> s(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k)
    s[k] = static_cast<int16_t>(std::lround((200 + 2.0 * k) * std::sin(2 * M_PI * (k + 0.5) / 160.0)));
  return s;
}

TEST(Booster, HandsOnMoreThanASecondWithoutDominantPeakUnchanged) {
  Chain chain(Booster::boost_on3);
  const std::vector<int16_t> in = rising_tone(8800);
  chain.feed(std::vector<int16_t>(in.begin(), in.begin() + 8000), 8000);  // one second: still waiting
  EXPECT_TRUE(chain.sink.blocks.empty());
  chain.feed(std::vector<int16_t>(in.begin() + 8000, in.end()), 8000);
  const std::vector<int16_t> out = chain.sink.all();
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin())) << "handed on unchanged";
  // It ends at a half-wave boundary and the rest stays for the next block.
  EXPECT_LE(static_cast<int64_t>(in[out.size() - 1]) * in[out.size()], 0);
  EXPECT_EQ(out.size() * 2 + chain.booster.held_bytes(), in.size() * 2);
}

TEST(Booster, HandsOnWhatIsHeldWhenBoostIsSwitchedOffOrTheFormatChanges) {
  Chain chain(Booster::boost_on2);
  const std::vector<int16_t> tone = steady_tone(3000, 500);
  chain.feed(tone, 8000);
  EXPECT_TRUE(chain.sink.blocks.empty());
  chain.booster.set_strength(Booster::boost_off);
  chain.feed(tone, 8000);
  ASSERT_EQ(chain.sink.blocks.size(), 2u);
  EXPECT_EQ(chain.sink.all().size(), 1000u);

  Chain other(Booster::boost_on2);
  other.feed(tone, 8000);
  other.feed(tone, 22050);  // a new rate: the held 8000 Hz samples go first
  ASSERT_EQ(other.sink.blocks.size(), 1u);
  EXPECT_EQ(other.sink.blocks[0].sample_rate, 8000);
  EXPECT_EQ(other.booster.held_bytes(), 1000u);
}

// The end of a recording: what is still held goes on as it is, and the next
// recording starts from nothing held.
TEST(Booster, FlushHandsOnWhatIsHeld) {
  Chain chain(Booster::boost_on2);
  const std::vector<int16_t> tone = steady_tone(3000, 500);
  chain.feed(tone, 8000);
  ASSERT_TRUE(chain.sink.blocks.empty());
  chain.booster.flush();
  EXPECT_EQ(chain.sink.all(), tone);
  EXPECT_EQ(chain.booster.held_bytes(), 0u);
  chain.booster.flush();
  EXPECT_EQ(chain.sink.blocks.size(), 1u);
}

// A sample between two dominant peaks, inside the ramp from a high gain to a
// lower one, whose product leaves 16 bits. Wrapped, it would flip sign and
// click; it must be clipped.
TEST(Booster, SaturatesAProductBeyondSixteenBits) {
  Chain chain(Booster::boost_on3);
  const int32_t rate = 1000;  // 100 ms is 100 samples
  std::vector<int16_t> s(500, 0);
  for (int k = 0; k < 20; ++k) s[k] = static_cast<int16_t>(5031 - std::abs(k - 10) * 400);  // peak 5031 at 10
  for (int k = 20; k < 200; ++k) s[k] = -100;  // one long negative half-wave ...
  s[111] = -5990;                              // ... with a loud sample just beyond the first peak's reach
  for (int k = 200; k < 220; ++k) s[k] = static_cast<int16_t>(6000 - std::abs(k - 210) * 250);  // peak 6000 at 210
  chain.feed(s, rate);
  const std::vector<int16_t> out = chain.sink.all();
  ASSERT_GE(out.size(), 220u);
  EXPECT_EQ(out[111], -32768);
  for (size_t k = 0; k < out.size(); ++k)
    EXPECT_FALSE((out[k] > 0 && s[k] < 0) || (out[k] < 0 && s[k] > 0)) << "sign flipped at " << k;
}

// Real speech at every strength, loud and quiet, fed as the recorder does in
// 200 ms blocks.
TEST(Booster, RaisesSpeechWithoutClicks) {
  if (!speech::tools_present()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  for (const int32_t rate : {8000, 22050}) {
    for (const double volume : {1.0, 0.25}) {
      const std::vector<int16_t> in = speech::samples(rate, 1, volume);
      ASSERT_GT(in.size(), static_cast<size_t>(rate) * 3);
      for (const int32_t boost : {Booster::boost_on1, Booster::boost_on2, Booster::boost_on3}) {
        SCOPED_TRACE(::testing::Message() << rate << " Hz, volume " << volume << ", boost " << boost);
        Chain chain(boost);
        const size_t block = static_cast<size_t>(rate / 5);
        for (size_t at = 0; at < in.size(); at += block)
          push<PCMData>(chain.source, block_of(in.data() + at, std::min(block, in.size() - at), 1, rate));
        const std::vector<int16_t> out = chain.sink.all();
        ASSERT_EQ(out.size() * 2 + chain.booster.held_bytes(), in.size() * 2) << "nothing lost";
        ASSERT_GT(out.size(), in.size() - static_cast<size_t>(rate) - block);

        const Booster::Curve curve = Booster::curve_for(chain.booster.strength());
        double largest_gain = 0;
        for (int32_t a = 1; a <= 32768; ++a) largest_gain = std::max(largest_gain, Booster::gain_on(curve, a) / 16384.0);

        // Clicks. The output is y = g * x with 0 <= g <= largest_gain, so
        // between neighbours |dy| <= g |dx| + |dg| |x|. At a zero crossing
        // |x| <= |dx|, so a change of gain there is covered by the first term;
        // elsewhere the gain only moves along a ramp, by a small part of its
        // range per sample (a few percent on this speech). We allow the gain
        // to move by an eighth of its largest value between two samples, and
        // 2 for the truncation of both: a gain step in mid-wave of that size
        // is already audible, and a wrapped sample jumps by tens of thousands.
        // The gain never changes a sample's sign.
        int sign_flips = 0, jumps = 0;
        size_t first_jump = 0;
        for (size_t t = 1; t < out.size(); ++t) {
          const double dx = std::abs(in[t] - in[t - 1]);
          const double dy = std::abs(out[t] - out[t - 1]);
          const double x = std::max(std::abs(in[t]), std::abs(in[t - 1]));
          if (dy > largest_gain * dx + largest_gain / 8 * x + 2 && jumps++ == 0) first_jump = t;
          if ((out[t] > 0 && in[t] < 0) || (out[t] < 0 && in[t] > 0)) ++sign_flips;
        }
        EXPECT_EQ(jumps, 0) << "first at sample " << first_jump;
        EXPECT_EQ(sign_flips, 0);

        // Loud peaks stay below full scale; the overall level rises.
        int32_t loudest = 0;
        double in_energy = 0, out_energy = 0;
        for (size_t t = 0; t < out.size(); ++t) {
          loudest = std::max(loudest, std::abs(static_cast<int32_t>(out[t])));
          in_energy += static_cast<double>(in[t]) * in[t];
          out_energy += static_cast<double>(out[t]) * out[t];
        }
        EXPECT_LT(loudest, 32767);
        EXPECT_GT(10 * std::log10(out_energy / in_energy), 0.3);

        // Quiet parts: every 50 ms window whose peak lies between 2500 and
        // 8000 (where every strength's curve lies above unity) comes out louder.
        const size_t window = static_cast<size_t>(rate / 20);
        int quiet = 0, raised = 0;
        for (size_t a = 0; a + window <= out.size(); a += window) {
          int32_t peak = 0;
          double ei = 0, eo = 0;
          for (size_t t = a; t < a + window; ++t) {
            peak = std::max(peak, std::abs(static_cast<int32_t>(in[t])));
            ei += static_cast<double>(in[t]) * in[t];
            eo += static_cast<double>(out[t]) * out[t];
          }
          if (peak < 2500 || peak > 8000) continue;
          ++quiet;
          if (eo > ei) ++raised;
        }
        EXPECT_GE(quiet, 10);
        EXPECT_EQ(raised, quiet);
      }
    }
  }
}

}  // namespace
}  // namespace audio
