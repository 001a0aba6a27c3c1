/*
 * Holds what renaming, deleting and moving notes share: translated texts, messages, questions and
 * the rebuilding of the list. Beside the class stand functions that read a location command and
 * start other programs. The class keeps references only, so the objects given to its constructor
 * must outlive it.
 */
#include "recorder/notes/note_operations.h"

#include "base/log.h"
#include "base/paths.h"
#include "platform/shell/command_line_join.h"
#include "platform/shell/execute.h"
#include "platform/shell/mail.h"

namespace os {

NoteOperations::NoteOperations(const std::vector<StorageLocation>& locations, std::vector<NoteEntry>& notes,
                               const liba::StringTranslator& language, NotesListView& list, NoteMessages& messages)
    : locations_(locations), notes_(notes), language_(language), list_(list), messages_(messages) {}

std::u16string NoteOperations::text(const std::u16string& key) const { return language_.translate(key, key); }

void NoteOperations::tell(const std::u16string& caption_key, const std::u16string& text) {
  messages_.show_message(kMessageOk, caption_key, text);
}

// A screen closed without a button gives an empty id, which counts as no.
bool NoteOperations::ask(const std::u16string& caption_key, const std::u16string& text) {
  return messages_.show_message(kMessageYesNo, caption_key, text) == kButtonYes;
}

// The entries are read from disk before the view reloads. Row numbers taken earlier may then stand
// for other notes, so callers look notes up by path or limit the row to the new count.
void NoteOperations::rebuild() {
  rebuild_notes_list(locations_, notes_);
  list_.reload();
}

std::optional<size_t> location_index(const std::u16string& rest) {
  // Nine digits give at most 999999999, which fits a 32-bit size_t, so the sum below cannot
  // overflow. Whether such a location exists is left to change_location.
  if (rest.empty() || rest.size() > 9) return std::nullopt;
  size_t index = 0;
  for (const char16_t c : rest) {
    if (c < u'0' || c > u'9') return std::nullopt;
    index = index * 10 + static_cast<size_t>(c - u'0');
  }
  return index;
}

void send_note(const std::u16string& path) {
  if (path.empty()) return;
  const std::u16string program = platform::mail_program();
  const std::vector<std::u16string> arguments = platform::mail_arguments(expand_path(path));
  // The joined text is for the log; the program gets the arguments as a separate list.
  get_log() << u"execute_file(" + program + u", " + platform::join_command_line(arguments) + u")\n";
  platform::start_program(program, arguments);
}

bool execute_file(const std::u16string& program, const std::u16string& arguments) {
  const std::u16string file = expand_path(program);
  const std::u16string parameters = expand_path(arguments);
  get_log() << u"execute_file(" + file + u", " + parameters + u")\n";
  return platform::execute_file(file, parameters);
}

}  // namespace os
