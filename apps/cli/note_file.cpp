/*
 * Finds out what an existing note is by stages: stat tells a missing path or a folder, a trial
 * open tells an unreadable file, and the codec name of the playback chain picks the format from a
 * table. Commands call open_note first and then refuse_unreadable, which turns a failed stage into
 * a message and an exit code.
 */
#include "apps/cli/note_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "apps/cli/cli_command.h"
#include "platform/text/utf.h"

namespace cli {

namespace {

// An empty record_codec marks a format that can be played but not extended; run_append refuses a
// note by it.
struct Kind {
  const char16_t* chain_codec;
  NoteFormat format;
  const char16_t* record_codec;
};

// The playback chains' codec names, and what the recording chains call them.
constexpr Kind kinds[] = {
    {u"PCM", NoteFormat::pcm_wav, u"PCM"},          {u"ADPCM", NoteFormat::adpcm_wav, u"ADPCM"},
    {u"GSM", NoteFormat::gsm_wav, u"GSM"},          {u"Vorbis", NoteFormat::ogg_vorbis, u""},
    {u"MPC", NoteFormat::musepack, u""},            {u"mp3", NoteFormat::mp3, u"mp3"},
};

}  // namespace

Note open_note(const std::string& path) {
  Note note;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // A folder on the way that may not be entered hides the note.
    note.format = errno == ENOENT || errno == ENOTDIR ? NoteFormat::missing : NoteFormat::unreadable;
    note.reason = std::strerror(errno);
    return note;
  }
  if (S_ISDIR(st.st_mode)) {
    note.format = NoteFormat::folder;
    return note;
  }
  // Not waiting on a pipe whose writer never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The open was only a trial, and a pipe can pass it, so the file type is tested too. errno is
  // meaningful only when the open itself failed.
  if (fd < 0 || !S_ISREG(st.st_mode)) {
    note.format = NoteFormat::unreadable;
    note.reason = fd < 0 ? std::strerror(errno) : "not a regular file";
    if (fd >= 0) ::close(fd);
    return note;
  }
  ::close(fd);
  note.chain = audio::make_play_chain(platform::from_utf8(path));
  // The format is still unknown here, its default, and refuse_unreadable reports it as such.
  if (!note.chain) return note;
  const std::u16string codec = note.chain->codec_name();
  for (const Kind& kind : kinds) {
    if (codec != kind.chain_codec) continue;
    note.format = kind.format;
    note.codec_name = kind.record_codec;
  }
  // Must follow the loop, to replace the format found there. The chain is kept, so an empty note
  // passes refuse_unreadable.
  if (st.st_size == 0) note.format = NoteFormat::empty;
  return note;
}

// A result of 0 also means that note.chain is set, which the commands rely on before they
// dereference it.
int refuse_unreadable(const Note& note, const std::string& path) {
  switch (note.format) {
    case NoteFormat::missing: return fail(exit_failure, "no such note: " + path);
    case NoteFormat::folder: return fail(exit_failure, path + " is a folder, not a note");
    case NoteFormat::unreadable: return fail(exit_failure, "cannot read " + path + ": " + note.reason);
    case NoteFormat::unknown: return fail(exit_failure, path + " is not a note in a format this tool knows");
    default: return 0;
  }
}

const char* format_name(NoteFormat format) {
  switch (format) {
    case NoteFormat::pcm_wav: return "PCM WAV";
    case NoteFormat::adpcm_wav: return "Microsoft ADPCM WAV";
    case NoteFormat::gsm_wav: return "GSM 06.10 WAV";
    case NoteFormat::ogg_vorbis: return "Ogg Vorbis";
    case NoteFormat::musepack: return "Musepack";
    case NoteFormat::mp3: return "MP3";
    case NoteFormat::empty: return "empty";
    case NoteFormat::missing: return "missing";
    case NoteFormat::folder: return "folder";
    case NoteFormat::unreadable: return "unreadable";
    case NoteFormat::unknown: break;
  }
  return "unknown";
}

const char* unit_name(NoteFormat format) {
  switch (format) {
    case NoteFormat::adpcm_wav:
    case NoteFormat::gsm_wav: return "blocks";
    case NoteFormat::ogg_vorbis:
    case NoteFormat::musepack: return "samples";
    default: return "bytes";
  }
}

}  // namespace cli
