#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/string_translator.h"
#include "recorder/notes/note_entry.h"
#include "recorder/notes/notes_store.h"

namespace os {

// The two kinds of message screen the note operations show: a message with
// one button, and a question with two.
inline constexpr char16_t kMessageOk[] = u"MessageOk";
inline constexpr char16_t kMessageYesNo[] = u"MessageYesNo";
// The button that answers a question with yes.
inline constexpr char16_t kButtonYes[] = u"btnYes";

// The message screens as the note operations use them. The caption is a
// language key for the screen to translate; the text is already in the
// user's language.
class NoteMessages {
 public:
  virtual ~NoteMessages() = default;
  // Shows the message until a button ends it; the id of that button, empty
  // when the screen was closed another way.
  virtual std::u16string show_message(const std::u16string& kind, const std::u16string& caption_key,
                                      const std::u16string& text) = 0;
};

// The notes list screen as the note operations use it: its rows, each
// standing for one entry of the notes list, and the rows selected.
class NotesListView {
 public:
  virtual ~NotesListView() = default;
  virtual size_t row_count() const = 0;
  virtual const NoteEntry& row_note(size_t row) const = 0;
  // In the order the user selected them.
  virtual std::vector<size_t> selected_rows() const = 0;
  // Shows the notes list anew: every note, no filter.
  virtual void reload() = 0;
  // Makes the row of the note with this path the only selection, or the
  // first row when none has it.
  virtual void select_note(const std::u16string& path) = 0;
  // Replaces the selection; an empty list clears it.
  virtual void set_selection(const std::vector<size_t>& rows) = 0;
  // Scrolls the row into view and repaints the list.
  virtual void show_row(size_t row) = 0;
};

// What the user does with notes as files: rename one, delete the selected
// ones, move them to another storage location, mail the current one. Every
// name is data: it reaches the file system and the mail program as it is,
// never through a shell. No note is lost by a failure: a move that fails at
// any point leaves the note whole where it was.
class NoteOperations {
 public:
  NoteOperations(const std::vector<StorageLocation>& locations, std::vector<NoteEntry>& notes,
                 const liba::StringTranslator& language, NotesListView& list, NoteMessages& messages);

  // The end of an in-place rename of a row: the new name as typed, and
  // whether the edit was accepted. The note keeps its extension.
  void rename(size_t row, const std::u16string& new_name, bool accepted);

  // Asks, then deletes the notes of the selected rows.
  void delete_selected();

  // Asks, then moves the notes of the selected rows to a storage location;
  // notes of calls go to its "Incoming" or "Outgoing" folder.
  void change_location(size_t location);

 private:
  std::u16string text(const std::u16string& key) const;
  // A message screen with one button.
  void tell(const std::u16string& caption_key, const std::u16string& text);
  // A question; true when answered yes.
  bool ask(const std::u16string& caption_key, const std::u16string& text);
  // The notes as they are on disk now, shown anew.
  void rebuild();

  const std::vector<StorageLocation>& locations_;
  std::vector<NoteEntry>& notes_;
  const liba::StringTranslator& language_;
  NotesListView& list_;
  NoteMessages& messages_;
};

// The storage location index of a "Location_" command: the rest of the
// command after its prefix, decimal digits only; nothing for anything else.
std::optional<size_t> location_index(const std::u16string& rest);

// Starts the mail program with a new message that has the note attached
// (the current note, `SelectedPath`). Nothing is reported when the mail
// program cannot be started.
void send_note(const std::u16string& path);

// Starts another program with the execute call of the shell (a program with
// its parameters as one command-line text, or a document), after logging
// "execute_file(<program>, <arguments>)"; both texts may begin with a path
// macro. False when nothing could be started.
bool execute_file(const std::u16string& program, const std::u16string& arguments);

}  // namespace os
