#pragma once

#include <cstdint>
#include <string>

#include "base/local_time.h"

namespace os {

// Where a note lies, which decides its icon in the notes list.
enum NoteKind : int32_t { kind_main_memory = 1, kind_storage_card = 2, kind_incoming = 3, kind_outgoing = 4 };

// When a note was made: the earlier of the file's birth and last write, so
// that a copied note keeps the date it was recorded.
struct NoteDate {
  int64_t time = 0;  // nanoseconds since 1970-01-01 UTC
  LocalTime local;
};

// What the notes list knows of one note.
struct NoteEntry {
  std::u16string path;  // native, without a trailing separator
  std::u16string name;  // the file name with its extension
  std::u16string size_text;
  NoteDate date;
  int32_t kind = kind_main_memory;
};

// The entry for a note's file as it is now on disk; a missing file gives an
// empty size text and the date 1970-01-01.
NoteEntry make_note_entry(const std::u16string& path);

// The size as the notes list shows it: "" for 0, then "1023B", "1K" (whole
// kibibytes), "1.5M" (mebibytes with one decimal, cut, not rounded).
std::u16string size_text(uint64_t size);

// Tells main memory from storage cards for many notes, reading the
// documents folder once.
class NoteKindRule {
 public:
  NoteKindRule();
  int32_t kind_of(const std::u16string& path) const;

 private:
  std::u16string documents_;
};

// The entry for a note with the kind rule given.
NoteEntry make_note_entry(const std::u16string& path, const NoteKindRule& rule);

}  // namespace os
