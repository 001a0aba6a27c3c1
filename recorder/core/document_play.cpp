/*
 * Plays the selected note: the new chain is built before anything running is stopped, then linked
 * to the player, moved to the start position and started.
 */
#include "base/log.h"
#include "recorder/core/document.h"

bool Document::play(int64_t start_position) {
  os::get_log() << u"play " + SelectedPath + u" " << static_cast<long>(start_position) << u"\n";
  std::unique_ptr<audio::PlayChain> chain = audio::make_play_chain(SelectedPath);
  if (!chain) {
    stop();
    start_failure = StartFailure::format;
    return false;
  }
  // stop() clears play_chain, so the new chain waits in a local until then.
  stop();
  play_chain = std::move(chain);
  audio::link<audio::PCMData>(play_chain->provider(), &player);
  if (start_position > 0) {
    play_chain->reader().seek_units(start_position);
    play_chain->reset_decoder();
  }
  paused = false;
  player.play();
  start_failure = StartFailure::none;
  return true;
}
