// sonalin-cli play [--from UNITS] [--volume V] FILE
//
// Plays a note of any kind the recorder plays (PCM, ADPCM or GSM WAV, MP3,
// Ogg Vorbis, Musepack) on the sound output, from the start or from a
// position in the reader's units (bytes of MP3 and PCM WAV files, blocks of
// ADPCM and GSM WAV files, samples of Ogg Vorbis and Musepack files), at a
// volume of 0 to 1. Ctrl+C stops and prints the position heard, to resume
// from.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "apps/cli/cli_command.h"
#include "apps/cli/interrupt.h"
#include "apps/cli/note_file.h"
#include "apps/cli/options.h"
#include "apps/cli/progress.h"
#include "base/locks.h"
#include "platform/power/display_power.h"
#include "platform/text/utf.h"
#include "recorder/audio/play_chain.h"
#include "recorder/audio/player_pcm.h"
#include "recorder/core/heard_position.h"

namespace cli {

namespace {

constexpr int poll_ms = 50;

// Between the chain and the player: counts what the player was given, so
// that a note of which nothing could be decoded is told from one that played.
class FrameCounter : public audio::Processor<audio::PCMData, audio::PCMData> {
 public:
  int64_t frames() {
    liba::ScopedLock lock(mutex());
    return frames_;
  }

 protected:
  audio::PCMData process(const audio::PCMData& block) override {
    frames_ += block.frames();
    return block;
  }

 private:
  int64_t frames_ = 0;
};

bool parse_volume(const std::string& text, double& volume) {
  char* end = nullptr;
  volume = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && volume >= 0.0 && volume <= 1.0;
}

}  // namespace

int run_play(const Arguments& arguments) {
  ParsedArguments parsed;
  std::string error;
  if (!parse_arguments(arguments, {"from", "volume"}, parsed, error)) return fail(exit_usage, error);
  if (parsed.rest.size() != 1) return fail(exit_usage, "play needs one FILE");
  const std::string& path = parsed.rest[0];
  int from = 0;
  double volume = 1.0;
  if (parsed.options.count("from") && !parse_whole_number(parsed.options["from"], 0, INT_MAX, from))
    return fail(exit_usage, "--from takes a position of 0 or more in the note's units (as a stopped play printed it)");
  if (parsed.options.count("volume") && !parse_volume(parsed.options["volume"], volume))
    return fail(exit_usage, "--volume takes a number from 0 to 1");

  Note note = open_note(path);
  if (const int refused = refuse_unreadable(note, path)) return refused;
  audio::PlayChain& chain = *note.chain;
  audio::FileReader& reader = chain.reader();
  const char* unit = unit_name(note.format);
  std::printf("playing %s (%s, %s)\n", platform::to_utf8(chain.title()).c_str(), format_name(note.format),
              clock_text(reader.duration()).c_str());
  if (from > 0) {
    reader.seek_units(from);
    chain.reset_decoder();
  }

  catch_interrupts();
  audio::PlayerPCM player;
  player.set_volume(volume);
  FrameCounter counter;
  audio::link<audio::PCMData>(chain.provider(), &counter);
  audio::link<audio::PCMData>(counter, &player);
  player.play();
  bool interrupted = false, no_device = false;
  int64_t stopped_at = 0;
  {
    ProgressLine progress("playing");
    while (!player.is_finished()) {
      if (interrupt_requested()) {
        // Taken before the stop, as the recorder does to resume later.
        stopped_at = heard_position(chain, player);
        interrupted = true;
        break;
      }
      if (player.device_failed()) {
        no_device = true;
        break;
      }
      progress.show(reader.position_seconds(), std::max(player.level(0), player.level(1)));
      platform::system_idle_timer_reset();
      liba::sleep_ms(poll_ms);
    }
  }
  player.stop();
  audio::link<audio::PCMData>(counter, nullptr);
  audio::link<audio::PCMData>(chain.provider(), nullptr);
  if (no_device) return fail(exit_no_device, "the sound output does not open (SONALIN_AUDIO chooses the audio backend)");
  if (interrupted && stopped_at < reader.length_units()) {
    std::printf("stopped at %lld %s (%s); resume with: sonalin-cli play --from %lld %s\n",
                static_cast<long long>(stopped_at), unit, clock_text(reader.seconds_at(stopped_at)).c_str(),
                static_cast<long long>(stopped_at), path.c_str());
    return exit_ok;
  }
  if (interrupted) {
    std::printf("stopped at the end (%s)\n", clock_text(reader.duration()).c_str());
    return exit_ok;
  }
  if (counter.frames() == 0)
    return fail(exit_failure, "nothing in " + path + " could be played (" + format_name(note.format) +
                                  " in a form the player does not decode)");
  if (!reader.at_end()) {
    const int64_t ended = reader.position_units();
    return fail(exit_failure, "playing " + path + " ended early, at " + clock_text(reader.seconds_at(ended)) +
                                  " (" + std::to_string(ended) + " " + unit + ") of " +
                                  clock_text(reader.duration()) + "; the rest could not be decoded");
  }
  std::printf("played to the end (%s)\n", clock_text(reader.duration()).c_str());
  return exit_ok;
}

}  // namespace cli
