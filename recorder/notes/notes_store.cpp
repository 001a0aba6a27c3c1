/*
 * Finds the folders that hold notes and keeps the list of notes in memory.
 * rebuild_storage_locations puts main memory first and then a folder for each card that
 * find_drives reports; rebuild_notes_list searches those folders, so the locations must be built
 * before it. The functions for one note change the list by path without a new search.
 */
#include "recorder/notes/notes_store.h"

#include <algorithm>
#include <string_view>

#include "base/log.h"
#include "base/paths.h"
#include "platform/shell/storage_cards.h"

namespace os {
namespace {

constexpr std::u16string_view kNotesFolder = u"My Sonalin";

std::u16string without_trailing_separator(std::u16string path) {
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  return path;
}

// The trailing separator goes first, or "/media/card/" would give an empty name instead of "card".
std::u16string last_component(const std::u16string& path) {
  const std::u16string trimmed = without_trailing_separator(path);
  return trimmed.substr(trimmed.find_last_of(u'/') + 1);
}

bool is_note_file(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'/');
  const size_t dot = path.find_last_of(u'.');
  // A dot before the last separator belongs to a folder: in "/a.b/note" the dot is at 2 and the
  // separator at 4, so the file has no extension.
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return false;
  std::u16string extension = path.substr(dot + 1);
  for (char16_t& c : extension)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return extension == u"mp3" || extension == u"wav" || extension == u"ogg" || extension == u"mpc";
}

// A folder already listed takes the new title in its old place, so no folder appears twice and the
// indexes of the others stay as they were.
void add_location(std::vector<StorageLocation>& locations, StorageLocation location) {
  for (StorageLocation& known : locations)
    if (known.folder == location.folder) {
      known = std::move(location);
      return;
    }
  locations.push_back(std::move(location));
}

// Paths compare exactly, case included, so callers must pass the path as the entry holds it.
auto find_path(std::vector<NoteEntry>& notes, const std::u16string& path) {
  return std::find_if(notes.begin(), notes.end(), [&](const NoteEntry& note) { return note.path == path; });
}

}  // namespace

bool DriveFinder::on_folder(const std::u16string& path) {
  folders.push_back(path);
  return true;
}

void find_drives(Finder& finder) {
  const std::u16string documents = expand_path(u"%my_documents%");
  get_log() << u"find_drives: mydoc={" + documents + u"}\n";
  for (const std::u16string& card : platform::storage_cards()) {
    // The card that holds the documents folder is left out, because rebuild_storage_locations
    // lists that folder as main memory already.
    if (path_lies_in(documents, card)) {
      get_log() << u"skipping result={" + card + u"}\n";
      continue;
    }
    get_log() << u"returning result={" + card + u"}\n";
    if (!finder.on_folder(card)) return;
  }
}

bool NotesFinder::on_file(const std::u16string& path) {
  if (is_note_file(path)) notes_.push_back(make_note_entry(path, kinds_));
  return true;
}

// Searching each folder by itself, rather than the finder's own recursion,
// reaches every depth the same way.
bool NotesFinder::on_folder(const std::u16string& path) {
  find(path, u"*", u"*", false);
  return true;
}

void rebuild_storage_locations(std::vector<StorageLocation>& locations) {
  locations.clear();
  const std::u16string documents = expand_path(u"%my_documents%");
  add_location(locations,
               {expand_path(documents + u"/" + std::u16string(kNotesFolder)), u"Menu_MainMemory"});
  DriveFinder cards;
  find_drives(cards);
  // A card repeats the name of the documents folder: with documents at "/home/Documents", the card
  // "/media/sd" gets "/media/sd/Documents/My Sonalin".
  const std::u16string documents_name = last_component(documents);
  for (const std::u16string& card : cards.folders) {
    std::u16string title = last_component(card);
    // "card.1" becomes "card", but a dot at the start stays, since cutting there would leave an
    // empty title.
    if (const size_t dot = title.find_last_of(u'.'); dot != std::u16string::npos && dot > 0) title.resize(dot);
    add_location(locations, {expand_path(without_trailing_separator(card) + u"/" + documents_name + u"/" +
                                         std::u16string(kNotesFolder)),
                             title});
  }
}

void rebuild_notes_list(const std::vector<StorageLocation>& locations, std::vector<NoteEntry>& notes) {
  notes.clear();
  NotesFinder finder(notes);
  for (const StorageLocation& location : locations) finder.find(location.folder, u"*", u"*", false);
  // Newest first; notes with equal times may come in either order, as the sort is not stable.
  std::sort(notes.begin(), notes.end(),
            [](const NoteEntry& a, const NoteEntry& b) { return a.date.time > b.date.time; });
}

// Puts the note in front without comparing dates or looking for the path, so it suits a new note
// that is not listed yet.
void insert_note(std::vector<NoteEntry>& notes, const std::u16string& path) {
  notes.insert(notes.begin(), make_note_entry(path));
}

// A known note keeps its row even if its date changed, and an unknown one goes to the end; only
// rebuild_notes_list sorts again.
void refresh_note(std::vector<NoteEntry>& notes, const std::u16string& path) {
  const auto known = find_path(notes, path);
  if (known != notes.end())
    *known = make_note_entry(path);
  else
    notes.push_back(make_note_entry(path));
}

// Takes the entry out of the list and leaves the file alone; an unknown path changes nothing.
void remove_note(std::vector<NoteEntry>& notes, const std::u16string& path) {
  const auto known = find_path(notes, path);
  if (known != notes.end()) notes.erase(known);
}

}  // namespace os
