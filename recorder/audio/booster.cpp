#include "recorder/audio/booster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bytes/byte_order.h"

namespace audio {
namespace {

constexpr int64_t unity_gain = 16384;

int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

// A product beyond 16 bits is clipped: wrapping it would turn a loud sample
// into a full-scale jump of the opposite sign, a loud click.
int32_t saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// The sign changes (or touches zero) between these two samples.
bool crosses_zero(int32_t a, int32_t b) { return static_cast<int64_t>(a) * b <= 0; }

}  // namespace

// One run of the half-wave processing over the joined buffer. Finds the peaks
// that dominate the 100 ms around them and boosts from one to the next.
class Booster::HalfWaves {
 public:
  HalfWaves(std::vector<int32_t>& s, int32_t rate, const Curve& curve, int32_t previous_peak)
      : s_(s), n_(static_cast<int32_t>(s.size())), rate_(rate), w_(rate / 10), curve_(curve),
        previous_peak_(previous_peak) {}

  // Boosts what it can from `resume` on; the number of leading samples that
  // are finished (0 while it waits for more look-ahead).
  int32_t run(int32_t resume) {
    const int32_t last = n_ - w_;
    if (last <= 0) return 0;
    int32_t i = resume, e = resume;
    int32_t best_width = 0, best_end = resume, best_value = previous_peak_;
    while (e < n_ && i < last) {
      int32_t j = half_wave_end(i);
      if (j >= n_) break;
      const int32_t peak = peak_index(i, std::min(j, last));
      const int32_t v = s_[peak];
      if (v == 0) {
        i = j;
        continue;
      }
      const int32_t p = width(peak, e);
      if (p >= best_width) {
        best_width = p;
        best_end = j;
        best_value = v;
      }
      if (p < w_) {  // the peak does not dominate the 100 ms around it
        i = j;
        continue;
      }
      if (j >= n_ - 1) j = n_;
      boost_up_to(e, i, j, v);
      previous_peak_ = v;
      resume = j;
      e = i = j;
      if (j >= last) break;
    }
    if (resume != 0) return resume;
    if (n_ <= rate_) return 0;
    // More than a second without a dominant peak: hand it on unchanged rather
    // than delay the recording further.
    if (best_end == 0) return n_;
    if (magnitude(best_value) > magnitude(previous_peak_)) previous_peak_ = best_value;
    return best_end;
  }

  int32_t previous_peak() const { return previous_peak_; }

 private:
  // The first index after i where the sign changes; n when the half-wave
  // runs to the end of the buffer.
  int32_t half_wave_end(int32_t i) const {
    int32_t j = i + 1;
    while (j < n_ && !crosses_zero(s_[j - 1], s_[j])) ++j;
    return j;
  }

  // The first index of the largest magnitude in [from, to).
  int32_t peak_index(int32_t from, int32_t to) const {
    int32_t peak = from;
    for (int32_t k = from + 1; k < to; ++k)
      if (magnitude(s_[k]) > magnitude(s_[peak])) peak = k;
    return peak;
  }

  // How far (up to 100 ms) the peak stays the largest magnitude on both
  // sides; the left side looks only at samples not yet boosted.
  int32_t width(int32_t peak, int32_t e) const {
    const int32_t v = magnitude(s_[peak]);
    int32_t p = 1;
    while (p < w_) {
      if (peak - p >= e && magnitude(s_[peak - p]) > v) break;
      if (peak + p < n_ && magnitude(s_[peak + p]) > v) break;
      ++p;
    }
    return p;
  }

  // Boosts [e, j) from the previous peak's gain to the gain of v, the
  // dominant peak of the half-wave [i, j). The ramp runs between zero
  // crossings, where a change of gain cannot make a step.
  void boost_up_to(int32_t e, int32_t i, int32_t j, int32_t v) {
    const int64_t gn = gain_on(curve_, v);
    const int64_t gp = gain_on(curve_, previous_peak_);
    const int32_t previous = magnitude(previous_peak_);
    if (previous < magnitude(v)) {
      // Rising: reach the new gain before the signal outgrows the old peak.
      int32_t c = i;
      for (int32_t k = e + 1; k <= i - 1; ++k) {
        if (crosses_zero(s_[k - 1], s_[k])) c = k;
        if (magnitude(s_[k]) > previous) break;
      }
      ramp(e, c, gp, gn);
      constant(c, j, gn);
    } else {
      // Falling: keep the old gain while the signal is still above the new
      // peak, then ramp down to it.
      int32_t c = e;
      for (int32_t k = i - 1; k >= e + 1; --k) {
        if (crosses_zero(s_[k - 1], s_[k])) c = k;
        if (magnitude(s_[k]) > magnitude(v)) break;
      }
      constant(e, c, gp);
      ramp(c, i, gp, gn);
      constant(i, j, gn);
    }
  }

  void ramp(int32_t a, int32_t b, int64_t gp, int64_t gn) {
    const int64_t length = b - a;
    for (int64_t t = 0; t < length; ++t) {
      const int64_t g = (length - t) * gp + t * gn;
      s_[a + t] = saturate(s_[a + t] * g / (length * unity_gain));
    }
  }

  void constant(int32_t a, int32_t b, int64_t g) {
    for (int32_t k = a; k < b; ++k) s_[k] = saturate(s_[k] * g / unity_gain);
  }

  std::vector<int32_t>& s_;
  const int32_t n_;
  const int32_t rate_;
  const int32_t w_;
  const Curve curve_;
  int32_t previous_peak_;
};

void Booster::set_strength(int32_t boost) {
  int32_t k = 1;
  switch (boost) {
    case boost_on1: k = 2; break;
    case boost_on2: k = 4; break;
    case boost_on3: k = 8; break;
    default: k = 1; break;
  }
  strength_.store(k, std::memory_order_relaxed);
}

Booster::Curve Booster::curve_for(int32_t k) {
  k = std::max(k, 1);
  Curve c{750, 750, 2000, 0, 0, 30000};
  c.y2 = static_cast<int32_t>(750 + 1250 * std::max(1.0, k * 0.5));
  if (c.y2 > c.limit) {
    c.x2 = c.x1 + (c.limit - c.y1) * (c.x2 - c.x1) / (c.y2 - c.y1);
    c.y2 = c.limit;
  }
  c.x3 = std::clamp(c.x2 + (c.limit - c.y2) / k, c.x2, c.limit);
  return c;
}

int32_t Booster::gain_on(const Curve& c, int32_t peak) {
  if (peak == 0) return 0;
  const int64_t a = magnitude(peak);
  int64_t xa, ya, xb, yb;
  if (a < c.x1) {
    xa = 0, ya = 0, xb = c.x1, yb = c.y1;
  } else if (a < c.x2) {
    xa = c.x1, ya = c.y1, xb = c.x2, yb = c.y2;
  } else if (a < c.x3) {
    xa = c.x2, ya = c.y2, xb = c.x3, yb = c.limit;
  } else {
    xa = c.x3, ya = c.limit, xb = 32768, yb = 32768;
  }
  return static_cast<int32_t>(((a - xa) * yb + (xb - a) * ya) * unity_gain / (xb - xa) / a);
}

void Booster::on_data(const PCMData& block) {
  liba::ScopedLock lock(mutex());
  const int32_t k = strength();
  const bool boostable = k != 1 && block.channels == 1 && block.bits_per_sample == 16 &&
                         block.sample_rate >= 10;
  // What is held was gathered in another format or for a strength that has
  // since been switched off: hand it on as it is rather than lose it or read
  // it in the wrong format.
  if (held_.samples.length() != 0 && (!boostable || !held_.same_format(block))) {
    push<PCMData>(*this, held_);
    held_ = PCMData{};
    resume_ = 0;
  }
  if (!boostable) {
    push<PCMData>(*this, block);
    return;
  }

  const uint32_t held_length = held_.samples.length();
  PCMData joined = block;
  joined.samples = SharedBuffer(held_length + block.samples.length());
  joined.samples.copy_from(0, held_.samples);
  joined.samples.copy_from(held_length, block.samples);

  const int32_t n = static_cast<int32_t>(joined.samples.length() / 2);
  std::vector<int32_t> s(static_cast<size_t>(n));
  platform::load_samples16(joined.samples.data(), s.size(), s.data());

  HalfWaves half_waves(s, block.sample_rate, curve_for(k), previous_peak_);
  const int32_t finished = half_waves.run(resume_);
  previous_peak_ = half_waves.previous_peak();
  resume_ = 0;

  if (finished > 0) platform::store_samples16(s.data(), static_cast<size_t>(finished), joined.samples.writable());
  const uint32_t done = static_cast<uint32_t>(finished) * 2;
  held_ = joined;
  held_.samples = SharedBuffer::slice(joined.samples, done, joined.samples.length() - done);
  if (done > 0) {
    PCMData answer = joined;
    answer.samples = SharedBuffer::slice(joined.samples, 0, done);
    push<PCMData>(*this, answer);
  }
}

PCMData Booster::get_data(int32_t count) {
  liba::ScopedLock lock(mutex());
  return pull<PCMData>(*this, count);
}

void Booster::reset() {
  liba::ScopedLock lock(mutex());
  previous_peak_ = 0;
  resume_ = 0;
  held_ = PCMData{};
}

void Booster::flush() {
  liba::ScopedLock lock(mutex());
  if (held_.samples.length() != 0) push<PCMData>(*this, held_);
  previous_peak_ = 0;
  resume_ = 0;
  held_ = PCMData{};
}

uint32_t Booster::held_bytes() {
  liba::ScopedLock lock(mutex());
  return held_.samples.length();
}

}  // namespace audio
