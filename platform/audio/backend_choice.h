#pragma once

#include <string>

namespace platform {

// Chooses the audio backend of every device opened from now on; devices
// already open keep theirs. The description has the syntax of the
// SONALIN_AUDIO variable (README.md beside this file), which is read when
// audio is first used without a choice made. Answers false, keeping the
// previous choice, when the description is not understood.
bool select_audio_backend(const std::string& description);

}  // namespace platform
