#include <algorithm>

#include "base/file_info.h"
#include "base/paths.h"
#include "platform/files/move_file.h"
#include "platform/shell/cursor.h"
#include "platform/shell/free_disk_space.h"
#include "recorder/notes/note_operations.h"

namespace os {
namespace {

// Where a note goes in a location: notes of calls keep their folder.
std::u16string destination_folder(const StorageLocation& location, const NoteEntry& note) {
  if (note.kind == kind_incoming) return location.folder + u"/Incoming";
  if (note.kind == kind_outgoing) return location.folder + u"/Outgoing";
  return location.folder;
}

std::u16string name_of(const std::u16string& path) { return path.substr(path.find_last_of(u'/') + 1); }

bool contains(const std::vector<std::u16string>& paths, const std::u16string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// What became of the notes to move.
struct MoveOutcome {
  std::vector<std::u16string> moved;   // where they are now, those in place already included
  std::vector<std::u16string> failed;  // where they stayed
  bool no_space = false;
};

// Moves one note that is not in its destination folder yet.
void move_one(const NoteEntry& note, const std::u16string& folder, MoveOutcome& outcome) {
  const std::u16string destination = folder + u"/" + note.name;
  if (file_info(destination).exists) {
    outcome.failed.push_back(note.path);
    return;
  }
  create_folders(folder);
  // Checked first so that a copy to another card does not fill it and fail
  // at the end. Unknown free space is left for the move itself to find out.
  const std::optional<uint64_t> free = platform::free_disk_space(expand_path(folder));
  if (free && *free < file_info(note.path).size) {
    outcome.no_space = true;
    outcome.failed.push_back(note.path);
    return;
  }
  if (platform::move_file(expand_path(note.path), expand_path(destination)) && file_info(destination).exists)
    outcome.moved.push_back(destination);
  else
    outcome.failed.push_back(note.path);
}

}  // namespace

void NoteOperations::change_location(size_t location) {
  if (location >= locations_.size()) return;
  std::vector<NoteEntry> notes;
  for (const size_t row : list_.selected_rows())
    if (row < list_.row_count()) notes.push_back(list_.row_note(row));
  if (notes.empty()) return;
  const bool one = notes.size() == 1;
  const std::u16string caption = one ? u"Change_location" : u"Change_locations";

  MoveOutcome outcome;
  bool asked = false;
  {
    std::optional<platform::WaitCursor> wait;
    for (const NoteEntry& note : notes) {
      const std::u16string folder = destination_folder(locations_[location], note);
      if (path_lies_in(note.path, folder)) {
        outcome.moved.push_back(note.path);
        continue;
      }
      if (!asked) {
        asked = true;
        const std::u16string question = one ? text(u"Confirm_change_location") + u"\n\"" + note.name + u"\"?"
                                            : text(u"Confirm_change_locations") + u"?";
        // No is no for all of them: nothing further is moved and the list
        // stays as it is.
        if (!ask(caption, question)) return;
        wait.emplace();
      }
      move_one(note, folder, outcome);
    }
  }
  if (asked) {
    rebuild();
    const std::vector<std::u16string>& shown = outcome.failed.empty() ? outcome.moved : outcome.failed;
    std::vector<size_t> rows;
    for (size_t row = 0; row < list_.row_count(); ++row)
      if (contains(shown, list_.row_note(row).path)) rows.push_back(row);
    list_.set_selection(rows);
  }
  if (outcome.failed.empty() && !outcome.no_space) return;
  if (outcome.no_space)
    tell(caption, text(u"Sorry_no_memory"));
  else if (outcome.failed.size() == 1)
    tell(caption, text(u"Sorry_cannot_move") + u"\n\"" + name_of(outcome.failed.front()) + u"\"");
  else
    tell(caption, text(u"Sorry_cannot_move_files"));
}

}  // namespace os
