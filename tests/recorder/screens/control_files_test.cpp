// The notes list: filtering while typing with the match drawn highlighted,
// the keys, the item menu's contents and where its choice goes, taps and
// tap-and-hold, the document's changes, select_note, and a rename in place
// reaching the note operations.

#include "tests/recorder/screens/control_files_test_support.h"

#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
#include "platform/shell/gesture.h"
#include "tests/recorder/notes/note_operations_test_support.h"

namespace screens_test {
namespace {

namespace key = rirezar::key;
using rirezar::MenuItem;
using Names = std::vector<std::string>;

// The menu as one line per entry: its command, "|" when a separator
// follows, "*" when checked, and a submenu's entries in brackets.
std::string describe(const MenuItem& item) {
  std::string line = platform::to_utf8(item.command) + (item.checked ? "*" : "") + (item.separator_after ? "|" : "");
  if (item.children.empty()) return line;
  line += "[";
  for (size_t i = 0; i < item.children.size(); ++i) line += (i ? " " : "") + describe(item.children[i]);
  return line + "]";
}

const Names kNotes = {"Recording one.mp3", "Meeting.wav", "Old REC call.mp3", "Shopping list.ogg",
                      "Incoming/Anna recall.mp3"};

TEST_F(ControlFilesTest, TypingNarrowsTheListAndBackspaceWidensItAgain) {
  open(kNotes);
  select({2});
  struct Step {
    const char* what;
    std::u16string text;          // typed, or empty for Backspace
    bool handled;
    std::string filter;
    Names rows;
    bool still_selected = false;
  } const steps[] = {
      {"r", u"r", true, "r", {"Recording one.mp3", "Old REC call.mp3", "Anna recall.mp3"}, true},
      {"E in another case", u"E", true, "re", {"Recording one.mp3", "Old REC call.mp3", "Anna recall.mp3"}, true},
      {"c", u"c", true, "rec", {"Recording one.mp3", "Old REC call.mp3", "Anna recall.mp3"}, true},
      {"o", u"o", true, "reco", {"Recording one.mp3"}},
      {"a character no name has changes nothing", u"z", true, "reco", {"Recording one.mp3"}},
      {"a key's own character is no filter", u"\b", true, "reco", {"Recording one.mp3"}},
      {"Backspace", u"", true, "rec", {"Recording one.mp3", "Old REC call.mp3", "Anna recall.mp3"}},
      {"Backspace", u"", true, "re", {"Recording one.mp3", "Old REC call.mp3", "Anna recall.mp3"}},
      {"Backspace", u"", true, "r", {"Recording one.mp3", "Old REC call.mp3", "Anna recall.mp3"}},
      {"Backspace on the last character", u"", true, "", {}},
      {"Backspace with nothing typed is passed on", u"", false, "", {}},
  };
  for (const Step& s : steps) {
    const bool handled = s.text.empty() ? key_down(key::backspace) : type(s.text);
    EXPECT_EQ(handled, s.handled) << s.what;
    EXPECT_EQ(platform::to_utf8(files().filter()), s.filter) << s.what;
    const Names all = {"Recording one.mp3", "Meeting.wav", "Old REC call.mp3", "Shopping list.ogg", "Anna recall.mp3"};
    EXPECT_EQ(shown(), s.rows.empty() ? all : s.rows) << s.what;
    // The note selected before typing stays selected while it is shown;
    // once its row went ("reco"), nothing is selected.
    EXPECT_EQ(selected(), s.still_selected ? Names{"Old REC call.mp3"} : Names{}) << s.what;
  }
}

// The matching part of a name is drawn over "HighlightedBack" in
// "HighlightedColor"; the screen is kept for a person to look at.
TEST_F(ControlFilesTest, TheMatchIsDrawnOverItsOwnBackground) {
  open(kNotes);
  select({1});
  auto row_pixels = [&](int32_t row) {
    const platform::Bitmap screen = platform::compose_screen();
    const Point at = files().cell_origin(ControlFiles::column_name, row);
    const Point origin = platform::client_to_screen(form().window(), at);
    std::vector<platform::Pixel> pixels;
    for (int32_t x = 0; x < 120; ++x) pixels.push_back(screen.pixel(origin.x + x, origin.y + 2));
    return pixels;
  };
  const auto before = row_pixels(2);
  for (const char16_t* c : {u"r", u"e", u"c"}) type(c);
  pump();
  EXPECT_TRUE(platform::write_png(platform::compose_screen(), ui_test::artefact("notes-list-filtered-rec.png")));
  // "Old REC call.mp3" is row 1 now: the line above its text changes where
  // "REC" lies and nowhere before it.
  const auto after = row_pixels(1);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(after[0], before[0]) << "the part before the match keeps the row's look";
  EXPECT_NE(after, before) << "the match is drawn over its background";
}

TEST_F(ControlFilesTest, LeftAndRightJumpByTenAndUpAndDownStartAtTheEnds) {
  Names many;
  for (int i = 0; i < 40; ++i) many.push_back("Note " + std::to_string(100 + i) + ".wav");
  open(many);
  struct Case {
    const char* what;
    std::vector<size_t> before;
    rirezar::KeyCode key;
    std::vector<size_t> after;
    int32_t seen;  // a row that must be in view afterwards
  } const cases[] = {
      {"Right without a selection takes the first row", {}, key::right, {0}, 0},
      {"Left without a selection takes the last row", {}, key::left, {39}, 39},
      {"Right goes past the row and ten more", {4}, key::right, {15}, 16},
      {"Right with several selected only scrolls", {4, 5}, key::right, {4, 5}, 17},
      {"Left goes ten up", {25}, key::left, {15}, 15},
      {"Left stops at the first row", {3}, key::left, {0}, 0},
      {"Right stops at the last row", {35}, key::right, {39}, 39},
      {"Down without a selection takes the first row", {}, key::down, {0}, 0},
      {"Up without a selection takes the last row", {}, key::up, {39}, 39},
      {"Down with a selection is the grid's", {7}, key::down, {8}, 8},
  };
  for (const Case& c : cases) {
    select(c.before);
    files().show_row(c.before.empty() ? 20 : c.before.front());
    EXPECT_TRUE(key_down(c.key)) << c.what;
    EXPECT_EQ(files().selected_rows(), c.after) << c.what;
    const int32_t first = files().first_visible_row();
    EXPECT_TRUE(c.seen >= first && c.seen < first + files().visible_row_count()) << c.what;
  }
}

TEST_F(ControlFilesTest, TheItemMenuOffersWhatTheSelectionAllows) {
  open(kNotes);
  struct Case {
    const char* what;
    std::vector<size_t> rows;
    bool resume;
    std::string menu;
  } const cases[] = {
      {"one note", {0}, false,
       "#ItemMenu#[Play Append| Rename Send Properties Location[Location_0*] Delete]"},
      {"one note whose playback can resume", {0}, true,
       "#ItemMenu#[Play Append| Rename Send Properties Resume[ResumePlay ResumeRecord] Location[Location_0*] "
       "Delete]"},
      {"several notes: only moving and deleting", {1, 2}, true, "#ItemMenu#[Location[Location_0*] Delete]"},
  };
  for (const Case& c : cases) {
    select(c.rows);
    document().SelectedPath = files().row_note(c.rows.front()).path;
    document().resume_path = c.resume ? document().SelectedPath : u"";
    EXPECT_EQ(describe(files().build_item_menu()), c.menu) << c.what;
  }
  // The entries read in the user's language; the location by its title.
  select({0});
  document().resume_path.clear();
  const MenuItem menu = files().build_item_menu();
  EXPECT_EQ(menu[1].text, u"Record at the end");
  EXPECT_EQ(menu[5].text, u"Move to");
  EXPECT_EQ(menu[5][0].text, u"Main memory");
}

TEST_F(ControlFilesTest, ALocationIsCheckedOnlyWhenEverySelectedNoteLiesThere) {
  const std::string card = sonalin_test::make_temp_folder("card") + "/My Sonalin";
  std::filesystem::create_directories(card);
  sonalin_test::write_file(card + "/On card.mp3", "note");
  open({"Here.mp3", "Incoming/Call.mp3"});
  document().storage_locations.push_back({platform::from_utf8(card), u"Card"});
  document().notes.push_back(os::make_note_entry(platform::from_utf8(card + "/On card.mp3")));
  files().reload();
  struct Case {
    std::vector<size_t> rows;
    std::string locations;
  } const cases[] = {
      {{0}, "Location[Location_0* Location_1]"},
      {{0, 1}, "Location[Location_0* Location_1]"},
      {{2}, "Location[Location_0 Location_1*]"},
      {{1, 2}, "Location[Location_0 Location_1]"},
  };
  for (const Case& c : cases) {
    select(c.rows);
    const MenuItem menu = files().build_item_menu();
    EXPECT_EQ(describe(menu[menu.count() - 2]), c.locations) << c.rows.size() << " rows from " << c.rows.front();
  }
}

TEST_F(ControlFilesTest, TheMenuChoiceOrItsDismissalGoesToTheForm) {
  open(kNotes);
  // A tap on a note selects it and opens its menu there; the second entry
  // is Append.
  EXPECT_EQ(with_menu([] { ui_test::choose_popup_entry(1); },
                      [&] {
                        form().handle(rirezar::event::PointerDown{rirezar::PointerButton::primary, row_point(3), false});
                        form().handle(rirezar::event::PointerUp{rirezar::PointerButton::primary, row_point(3), false});
                      }),
            std::vector<std::u16string>{u"Append"});
  EXPECT_EQ(selected(), Names{"Shopping list.ogg"});
  // Dismissed, the menu sends the empty command.
  EXPECT_EQ(with_menu([] { platform::input_key(platform::VK_ESCAPE, 0x1B); }, [&] { key_down(key::enter); }),
            std::vector<std::u16string>{u""});
  // A tap-and-hold on one of several selected notes keeps them all: the
  // menu has Location and Delete, the last of which is chosen.
  select({1, 2, 3});
  EXPECT_EQ(with_menu([] { ui_test::choose_popup_entry(1); },
                      [&] {
                        form().handle(rirezar::event::PointerDown{rirezar::PointerButton::alternative, row_point(2), false});
                        form().handle(rirezar::event::PointerUp{rirezar::PointerButton::alternative, row_point(2), false});
                      }),
            std::vector<std::u16string>{u"Delete"});
  EXPECT_EQ(selected(), (Names{"Meeting.wav", "Old REC call.mp3", "Shopping list.ogg"}));
  // Held half a second on the device's screen, a press is a tap-and-hold:
  // the list asks for the gesture.
  const Point held = platform::client_to_screen(form().window(), row_point(0));
  EXPECT_EQ(with_menu([] { ui_test::choose_popup_entry(0); },
                      [&] {
                        platform::input_pointer_down(held);
                        platform::advance_tick_count(platform::tap_and_hold_ms);
                      }),
            std::vector<std::u16string>{u"Play"});
  platform::input_pointer_up(held);
  pump();
  EXPECT_EQ(selected(), Names{"Recording one.mp3"});
}

TEST_F(ControlFilesTest, NoMenuWithoutASelectionOrForAPointOutsideIt) {
  open(kNotes);
  select({});
  files().process_item_click(row_point(0));
  select({0});
  files().process_item_click(row_point(4));
  pump();
  EXPECT_EQ(form().commands, std::vector<std::u16string>{});
  EXPECT_FALSE(platform::open_popup_menu());
}

TEST_F(ControlFilesTest, TheTraceNamesWhatTheListWasAskedAndHowFarItGot) {
  open(kNotes);
  select({0});
  sonalin_test::LogCapture log;
  type(u"R");
  key_down(key::backspace);
  // Outside the selection: no menu.
  files().process_item_click(row_point(3));
  with_menu([] { platform::input_key(platform::VK_ESCAPE, 0x1B); },
            [&] {
              form().handle(rirezar::event::PointerDown{rirezar::PointerButton::alternative, row_point(1), false});
              form().handle(rirezar::event::PointerUp{rirezar::PointerButton::alternative, row_point(1), false});
            });
  std::string ours;
  const std::string text = log.text();
  for (size_t at = 0; (at = text.find("ControlFiles::", at)) != std::string::npos;) {
    const size_t end = text.find('\n', at) + 1;
    ours += text.substr(at, end - at);
    at = end;
  }
  EXPECT_EQ(ours,
            "ControlFiles::on_text R\n"
            "ControlFiles::on_keydown Backspace\n"
            "ControlFiles::process_item_click1\n"
            "ControlFiles::process_item_click2 0\n"
            "ControlFiles::on_item_alternative_click_broadcast 1\n"
            "ControlFiles::process_item_click1\n"
            "ControlFiles::process_item_click2 1\n"
            "ControlFiles::process_item_click3\n");
}

TEST_F(ControlFilesTest, ADocumentChangeShowsEveryNoteAndSelectsTheCurrentOne) {
  open(kNotes);
  type(u"rec");
  ASSERT_EQ(shown().size(), 3u);
  document().SelectedPath = path_of("Shopping list.ogg");
  document().notify(Hint{});
  EXPECT_EQ(files().filter(), u"");
  EXPECT_EQ(shown().size(), kNotes.size());
  EXPECT_EQ(selected(), Names{"Shopping list.ogg"});
  // The current note is gone: the first note is selected.
  document().notes.erase(document().notes.begin() + 3);
  document().notify(Hint{});
  EXPECT_EQ(shown().size(), kNotes.size() - 1);
  EXPECT_EQ(selected(), Names{"Recording one.mp3"});
}

TEST_F(ControlFilesTest, SelectNoteTakesTheExactPathOrTheFirstRow) {
  open(kNotes);
  struct Case {
    std::u16string path;
    Names selected;
  } const cases[] = {
      {path_of("Old REC call.mp3"), {"Old REC call.mp3"}},
      {path_of("Incoming/Anna recall.mp3"), {"Anna recall.mp3"}},
      {path_of("old rec call.mp3"), {"Recording one.mp3"}},
      {u"", {"Recording one.mp3"}},
  };
  for (const Case& c : cases) {
    files().select_note(c.path);
    EXPECT_EQ(selected(), c.selected) << platform::to_utf8(c.path);
  }
  files().select_all();
  EXPECT_TRUE(files().all_selected());
  // An empty list selects nothing.
  document().notes.clear();
  files().reload();
  files().select_note(path_of("Meeting.wav"));
  EXPECT_EQ(files().selected_count(), 0u);
  EXPECT_FALSE(files().all_selected());
}

TEST_F(ControlFilesTest, ARenameInPlaceEndsInTheRenameOperation) {
  open(kNotes);
  notes_testing::MessagesStandIn messages;
  liba::StringTranslator language;
  os::NoteOperations operations(document().storage_locations, document().notes, language, files(), messages);
  files().set_note_operations(&operations);

  // Only with exactly one note selected.
  select({0, 1});
  files().start_rename();
  EXPECT_EQ(files().inplace_control(), nullptr);

  select({1});
  files().start_rename();
  ASSERT_EQ(files().inplace_control(), &files().editor());
  EXPECT_EQ(files().editor().get_text(), u"Meeting");
  EXPECT_EQ(files().inplace_cell(), (rirezar::GridCell{ControlFiles::column_name, 1}));
  // Typing replaces the selected name; the filter is untouched; Enter
  // accepts.
  type(u"Budget");
  EXPECT_EQ(files().filter(), u"");
  EXPECT_TRUE(key_down(key::enter));
  EXPECT_EQ(files().inplace_control(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/Budget.wav"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/Meeting.wav"));
  EXPECT_EQ(selected(), Names{"Budget.wav"});

  // Escape cancels: nothing is renamed.
  files().start_rename();
  type(u"Other");
  EXPECT_TRUE(key_down(key::escape));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/Budget.wav"));
  // A change of the document under a rename (a recording that stops) ends
  // it unrenamed: its row may name another note by now.
  files().start_rename();
  type(u"Third");
  document().notify(Hint{});
  EXPECT_EQ(files().inplace_control(), nullptr);
  EXPECT_FALSE(files().editor().is_visible());
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/Budget.wav"));
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace screens_test
