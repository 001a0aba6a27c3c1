#include "recorder/core/heard_position.h"

#include <algorithm>

#include "base/locks.h"

int64_t heard_position(audio::PlayChain& chain, audio::PlayerPCM& player) {
  liba::ScopedLock lock(player.mutex());
  audio::FileReader& reader = chain.reader();
  const int64_t position = reader.position_units();
  const int64_t held = chain.held_frames() + player.held_frames();
  const int32_t rate = reader.sample_rate();
  if (held <= 0 || rate <= 0) return position;
  // The reader turns seconds into whole units by cutting; half a unit more
  // makes that the nearest unit (an ADPCM block is up to a tenth of a second).
  const double heard = reader.seconds_at(position) - static_cast<double>(held) / rate + reader.seconds_at(1) / 2;
  return std::clamp<int64_t>(reader.units_at(heard), 0, position);
}
