#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/file_names.h"
#include "recorder/notes/note_operations.h"
#include "tests/support/test_environment.h"

namespace notes_testing {

// The notes list screen: one row per note of the list, no filter.
class ListStandIn : public os::NotesListView {
 public:
  explicit ListStandIn(const std::vector<os::NoteEntry>& notes) : notes_(notes) {}

  size_t row_count() const override { return notes_.size(); }
  const os::NoteEntry& row_note(size_t row) const override { return notes_[row]; }
  std::vector<size_t> selected_rows() const override { return selection; }
  void reload() override { ++reloads; }
  void select_note(const std::u16string& path) override {
    const auto found = std::find_if(notes_.begin(), notes_.end(), [&](const os::NoteEntry& n) { return n.path == path; });
    selection = notes_.empty() ? std::vector<size_t>{}
                               : std::vector<size_t>{found == notes_.end() ? 0 : size_t(found - notes_.begin())};
  }
  void set_selection(const std::vector<size_t>& rows) override { selection = rows; }
  void show_row(size_t row) override { shown.push_back(row); }

  // The notes of the selected rows, as native file names.
  std::vector<std::string> selected_files() const {
    std::vector<std::string> files;
    for (size_t row : selection) files.push_back(platform::to_file_name(notes_[row].path));
    return files;
  }

  std::vector<size_t> selection;
  std::vector<size_t> shown;
  int reloads = 0;

 private:
  const std::vector<os::NoteEntry>& notes_;
};

// A message screen as the test answers it.
struct Message {
  std::u16string kind;
  std::u16string caption;
  std::u16string text;
  friend bool operator==(const Message&, const Message&) = default;
};

inline void PrintTo(const Message& m, std::ostream* out) {
  *out << platform::to_file_name(m.kind) << " / " << platform::to_file_name(m.caption) << " / "
       << platform::to_file_name(m.text);
}

class MessagesStandIn : public os::NoteMessages {
 public:
  std::u16string show_message(const std::u16string& kind, const std::u16string& caption,
                              const std::u16string& text) override {
    shown.push_back({kind, caption, text});
    if (answers.empty()) return u"";
    std::u16string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::u16string> answers;
  std::vector<Message> shown;
};

// Names that a shell would take apart, and bytes that are not UTF-8: each
// must reach the file system and other programs as the very bytes it is.
inline const std::vector<std::string>& awkward_names() {
  static const std::vector<std::string> names = {
      "with \"double\" and 'single' quotes", "blanks  and\ttab",    "$HOME and ${PATH}",
      "semi;colon && echo hi | cat",        "back`id`quote $(id)", "line\nfeed",
      "caf\xE9 in Latin-1",                  "\xFF\xFE stray bytes", "-starts with a dash"};
  return names;
}

// The sandbox's main memory with the notes list over it, and a storage card.
class NoteOperationsTest : public testing::Test {
 protected:
  NoteOperationsTest() {
    std::filesystem::remove_all(main_);
    std::filesystem::create_directories(main_);
    language_.parse(u"Sorry_cannot_rename Cannot rename\nConfirm_deleting Delete this note?\n");
    reload();
  }

  // Writes a note file (a path below main memory, or absolute) and lists it.
  std::string note(const std::string& path, const std::string& bytes = "note") {
    const std::string full = path[0] == '/' ? path : main_ + "/" + path;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    sonalin_test::write_file(full, bytes);
    return full;
  }

  void reload() {
    os::rebuild_storage_locations(locations_);
    os::rebuild_notes_list(locations_, notes_);
  }

  // Selects the rows of these notes, in this order.
  void select(const std::vector<std::string>& files) {
    list_.selection.clear();
    for (const std::string& file : files)
      for (size_t row = 0; row < notes_.size(); ++row)
        if (platform::to_file_name(notes_[row].path) == file) list_.selection.push_back(row);
    ASSERT_EQ(list_.selection.size(), files.size());
  }

  size_t row_of(const std::string& file) const {
    for (size_t row = 0; row < notes_.size(); ++row)
      if (platform::to_file_name(notes_[row].path) == file) return row;
    ADD_FAILURE() << "not listed: " << file;
    return 0;
  }

  const std::string main_ = sonalin_test::sandbox() + "/documents/My Sonalin";
  const std::string card_root_ = sonalin_test::make_temp_folder("card");
  sonalin_test::ScopedVariable cards_{"SONALIN_STORAGE_CARDS", card_root_.c_str()};
  // Where the card keeps its notes, by the storage locations' rule.
  const std::string card_ = card_root_ + "/documents/My Sonalin";
  std::vector<os::StorageLocation> locations_;
  std::vector<os::NoteEntry> notes_;
  liba::StringTranslator language_;
  ListStandIn list_{notes_};
  MessagesStandIn messages_;
  os::NoteOperations operations_{locations_, notes_, language_, list_, messages_};
};

inline bool exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

}  // namespace notes_testing
