#pragma once

#include <string>
#include <vector>

#include "base/finder.h"
#include "recorder/notes/note_entry.h"

namespace os {

// A place where notes are kept: the notes folder in main memory or on a
// storage card, and its title for the menu (a language key for main memory,
// the card's name for a card).
struct StorageLocation {
  std::u16string folder;
  std::u16string title;
};

// Collects the storage cards' root folders.
class DriveFinder : public Finder {
 public:
  bool on_folder(const std::u16string& path) override;
  std::vector<std::u16string> folders;
};

// Reports each storage card's root folder to the finder's on_folder, but
// not a card that holds the documents folder (its notes are main memory's).
// Stops when on_folder answers false.
void find_drives(Finder& finder);

// Adds an entry for every note below a folder, at any depth: files ending
// in ".mp3", ".wav", ".ogg" or ".mpc", in any case.
class NotesFinder : public Finder {
 public:
  explicit NotesFinder(std::vector<NoteEntry>& notes) : notes_(notes) {}
  bool on_file(const std::u16string& path) override;
  bool on_folder(const std::u16string& path) override;

 private:
  std::vector<NoteEntry>& notes_;
  NoteKindRule kinds_;
};

// Main memory's notes folder first, then one per storage card.
void rebuild_storage_locations(std::vector<StorageLocation>& locations);

// Every note in the locations' folders, newest first. Folders that do not
// exist give no notes.
void rebuild_notes_list(const std::vector<StorageLocation>& locations, std::vector<NoteEntry>& notes);

// The three changes a recording makes to the list between rebuilds: a new
// note at the front, the entry of a note that changed on disk (appended when
// the path, compared exactly, is not listed), and a note that went.
void insert_note(std::vector<NoteEntry>& notes, const std::u16string& path);
void refresh_note(std::vector<NoteEntry>& notes, const std::u16string& path);
void remove_note(std::vector<NoteEntry>& notes, const std::u16string& path);

}  // namespace os
