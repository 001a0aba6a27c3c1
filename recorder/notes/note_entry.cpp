/*
 * Turns a note's path into what the notes list shows for it. The folder decides the kind, and the
 * file's information gives the size text and the date. NoteKindRule holds the expanded documents
 * folder, so a caller with many notes builds one rule and passes it to each make_note_entry call.
 */
#include "recorder/notes/note_entry.h"

#include <algorithm>
#include <string_view>

#include "base/file_info.h"
#include "base/paths.h"

namespace os {
namespace {

// Digits come out lowest first and are reversed at the end. The loop body runs once even for 0,
// which gives the "0" in "2.0M".
std::u16string number_text(uint64_t value) {
  std::u16string text;
  do {
    text.push_back(static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  std::reverse(text.begin(), text.end());
  return text;
}

bool ends_with(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::u16string size_text(uint64_t size) {
  constexpr uint64_t kib = 1024, mib = 1024 * 1024;
  if (size == 0) return std::u16string();
  if (size < kib) return number_text(size) + u"B";
  if (size < mib) return number_text(size / kib) + u"K";
  // The remainder is below 1048576, so ten times it cannot overflow and the quotient is one digit:
  // 1572864 bytes leave 524288, and 5242880 / 1048576 gives 5, so "1.5M".
  return number_text(size / mib) + u"." + number_text(size % mib * 10 / mib) + u"M";
}

NoteKindRule::NoteKindRule() : documents_(expand_path_lower(u"%my_documents%")) {}

int32_t NoteKindRule::kind_of(const std::u16string& path) const {
  const size_t name = path.find_last_of(u'/');
  std::u16string_view folder = name == std::u16string::npos ? std::u16string_view() : std::u16string_view(path).substr(0, name);
  while (!folder.empty() && folder.back() == u'/') folder.remove_suffix(1);
  // Tested before the documents folder, since a call folder may lie inside it and would otherwise
  // count as main memory.
  if (ends_with(folder, u"Incoming")) return kind_incoming;
  if (ends_with(folder, u"Outgoing")) return kind_outgoing;
  return !documents_.empty() && path_lies_in(path, documents_) ? kind_main_memory : kind_storage_card;
}

NoteEntry make_note_entry(const std::u16string& path, const NoteKindRule& rule) {
  NoteEntry entry;
  entry.path = path;
  while (entry.path.size() > 1 && entry.path.back() == u'/') entry.path.pop_back();
  entry.name = entry.path.substr(entry.path.find_last_of(u'/') + 1);
  entry.kind = rule.kind_of(entry.path);
  const FileInfo info = file_info(entry.path);
  entry.size_text = size_text(info.size);
  entry.date.time = std::min(info.birth_time, info.write_time);
  entry.date.local = local_time(entry.date.time);
  return entry;
}

NoteEntry make_note_entry(const std::u16string& path) { return make_note_entry(path, NoteKindRule()); }

}  // namespace os
