#include <algorithm>

#include "base/file.h"
#include "platform/shell/cursor.h"
#include "recorder/notes/note_operations.h"

namespace os {

void NoteOperations::delete_selected() {
  const std::vector<size_t> rows = list_.selected_rows();
  std::vector<NoteEntry> notes;
  for (const size_t row : rows)
    if (row < list_.row_count()) notes.push_back(list_.row_note(row));
  if (notes.empty()) return;

  // The question names the note that is deleted.
  const bool one = notes.size() == 1;
  const std::u16string question = one ? text(u"Confirm_deleting") + u"\n\"" + notes.front().name + u"\"?"
                                      : text(u"Confirm_deleting_selected") + u"?";
  if (!ask(one ? u"Delete_file" : u"Delete_files", question)) return;

  {
    platform::WaitCursor wait;
    // A note that cannot be deleted stays in the list; that says enough.
    for (const NoteEntry& note : notes) delete_file(note.path);
    list_.set_selection({});
    rebuild();
  }
  if (list_.row_count() == 0) return;
  const size_t row = std::min(rows.front(), list_.row_count() - 1);
  list_.set_selection({row});
  list_.show_row(row);
}

}  // namespace os
