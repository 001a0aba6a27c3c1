#pragma once

#include <cstdint>
#include <string>

// Cuts a note back to a position in its reader's units, so that a recording
// can go on from there: the place in the file is the start of the audio data
// plus the position times the size of a unit (bytes of whole frames for PCM
// WAV, blocks of block-align bytes for ADPCM and GSM WAV; for MP3, whose
// reader counts bytes of the file, the start of the frame the position lies
// in, never inside a leading ID3 version 2 tag). The cut falls on a whole
// unit, and the WAV header's sizes are repaired at once, so the note is whole
// even if the recording then cannot start. An MP3 file's ID3 version 1 tag
// is put back after the cut. A position past the end cuts nothing but what
// follows the last whole unit.
//
// False, leaving the file as it was, for a note that no recording chain can
// extend (Ogg Vorbis, Musepack, anything unreadable) or one that cannot be
// written.
bool cut_note(const std::u16string& path, int64_t position);
