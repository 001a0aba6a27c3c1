#pragma once

#include <cstdint>

#include "recorder/audio/play_chain.h"
#include "recorder/audio/player_pcm.h"

// Where a running playback stands for its listener, in the reader's units:
// the reader's position less what was read but not heard yet (decoded and
// not handed on, waiting in the player, queued at the device), which is up
// to about a second and a half. This is where a stopped playback resumes and
// where a resumed recording cuts the note. Taken under the player's mutex,
// while the reader stands still.
int64_t heard_position(audio::PlayChain& chain, audio::PlayerPCM& player);
