#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recorder/notes/contact_manager.h"

namespace os {

// The start of a recording's name, from the call it records (name and
// number both empty when there is none): the caller's name as the line gave
// it; else the contact with exactly that number; else the first contact of
// the list whose number ends in the same seven digits; else the number. The
// empty text when there is no call.
std::u16string name_prefix(const std::u16string& name, const std::u16string& number, ContactManager& manager,
                           const std::vector<ContactRecord>& contacts);

// The last seven decimal digits of a telephone number, other characters
// skipped; fewer when it has fewer.
std::u16string last_seven_digits(const std::u16string& number);

// A moment as the user reads it: the local long date, a blank, then hours,
// minutes and seconds as two digits each with ":" between ("Monday,
// December 14, 2026 10:05:07"). A note's name is made from it.
std::u16string date_time_text(int64_t time);

// A path for a new note in the folder: the prefix, a blank, the local date
// and time written out ("Anna Monday December 14 2026 10-05-07.mp3"). When a
// file of that name exists already, " (2)", " (3)", ... goes before the
// extension, so that a second recording in the same second keeps the first.
// Separators and control characters in the prefix become "-", and a long
// prefix is cut between characters so that the name fits in 255 bytes.
std::u16string make_note_path(const std::u16string& folder, const std::u16string& prefix,
                              const std::u16string& extension);
// The same at a given time, in nanoseconds since 1970-01-01 UTC.
std::u16string make_note_path(const std::u16string& folder, const std::u16string& prefix,
                              const std::u16string& extension, int64_t time);

}  // namespace os
