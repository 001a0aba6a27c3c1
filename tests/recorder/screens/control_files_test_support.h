#pragma once

// The notes list in a small form of its own over the shipped default skin
// (its "FormMain" section has "lstFiles") with the English texts, the
// document over the sandbox's notes folder, and the commands the list
// broadcasts recorded by the form.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "recorder/core/document.h"
#include "recorder/screens/control_files.h"
#include "tests/support/test_environment.h"
#include "tests/ui/form_test_support.h"
#include "ui/form.h"

namespace screens_test {

using rirezar::Point;

inline std::u16string app_file(const std::string& name) {
  return platform::from_utf8(std::string(SONALIN_APP_FOLDER) + "/" + name);
}

// Hosts the list as the main screen does, and notes the commands it hears.
class ListForm : public rirezar::Form {
 public:
  explicit ListForm(Document& document) : Form(nullptr, &document.skin, u"FormMain", nullptr), files(*this, document) {}

  void on_menu_item_click_broadcast(const std::u16string& command) override { commands.push_back(command); }

  ControlFiles files;
  std::vector<std::u16string> commands;
};

class ControlFilesTest : public ui_test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    document_ = std::make_unique<Document>();
    document_->skin.load(app_file("skins/default/default.skin"), rirezar::Size{480, 640});
    ASSERT_TRUE(document_->skin.set_language(app_file("English.lng")));
  }
  void TearDown() override {
    form_.reset();
    document_.reset();
    FormTest::TearDown();
  }

  // Writes the notes (names below the notes folder, in the list's order)
  // and lists them in that order; then shows the list.
  void open(const std::vector<std::string>& names) {
    document_->notes.clear();
    for (const std::string& name : names) {
      const std::string path = folder_ + "/" + name;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      sonalin_test::write_file(path, "note");
      document_->notes.push_back(os::make_note_entry(platform::from_utf8(path)));
    }
    form_ = std::make_unique<ListForm>(*document_);
    form_->show(true);
    platform::set_foreground_window(form_->window());
    form_->set_active(true);
    form_->set_focus(&files());
    pump();
  }

  std::u16string path_of(const std::string& name) const { return platform::from_utf8(folder_ + "/" + name); }

  ControlFiles& files() { return form_->files; }
  Document& document() { return *document_; }
  ListForm& form() { return *form_; }

  // The names of the rows shown, top to bottom.
  std::vector<std::string> shown() {
    std::vector<std::string> names;
    for (size_t row = 0; row < files().row_count(); ++row) names.push_back(platform::to_utf8(files().row_note(row).name));
    return names;
  }
  std::vector<std::string> selected() {
    std::vector<std::string> names;
    for (const size_t row : files().selected_rows()) names.push_back(platform::to_utf8(files().row_note(row).name));
    return names;
  }
  void select(const std::vector<size_t>& rows) { files().set_selection(rows); }

  // A point inside a row shown, on its name.
  Point row_point(int32_t row) {
    const Point at = files().cell_origin(ControlFiles::column_name, row);
    return Point{at.x + 10, at.y + files().item_height() / 2};
  }

  // Text and keys as the form hands them to the list, which has the focus.
  bool type(const std::u16string& text) { return form().handle(rirezar::event::Text{text}); }
  bool key_down(rirezar::KeyCode key) { return form().handle(rirezar::event::KeyDown{key}); }

  // Shows the item menu for the selection as Enter opens it, lets `in_menu`
  // act on it while it is open, and answers what the form heard.
  std::vector<std::u16string> with_menu(std::function<void()> in_menu, std::function<void()> open_it) {
    ui_test::Steps steps;
    steps.when_idle(std::move(in_menu));
    open_it();
    pump();
    EXPECT_TRUE(steps.done());
    return std::exchange(form().commands, {});
  }

  sonalin_test::ScopedVariable no_cards_{"SONALIN_STORAGE_CARDS", ""};
  const std::string folder_ = sonalin_test::sandbox() + "/documents/My Sonalin";
  std::unique_ptr<Document> document_;
  std::unique_ptr<ListForm> form_;
};

}  // namespace screens_test
