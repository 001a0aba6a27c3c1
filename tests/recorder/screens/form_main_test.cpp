// The main screen's commands and layouts, headless, recording and playing
// through the file audio backend.

#include <filesystem>

#include "tests/recorder/screens/form_main_support.h"

namespace {

using form_main_test::FormMainTest;
using form_main_test::pump;
using form_main_test::setting;
using platform::to_utf8;
using sonalin_test::wait_until;

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare file name comes back whole.
std::string name_of(const std::u16string& path) { return to_utf8(path.substr(path.rfind(u'/') + 1)); }
// Two cuts: "/x/My Sonalin/Outgoing/Berta 1.mp3" first loses its file name, then everything up to
// the last slash left, which gives "Outgoing".
std::string folder_name_of(const std::u16string& path) {
  const std::u16string folder = path.substr(0, path.rfind(u'/'));
  return to_utf8(folder.substr(folder.rfind(u'/') + 1));
}

TEST_F(FormMainTest, SoftKeysAndRefreshFollowTheLayout) {
  // Choice 2 stands for 30 seconds. The power manager is expected to take it up only while
  // recording, so the interval reads 0.0 before and after.
  document->ScreenOff = 2;
  // keys() joins the visible keys in a fixed order, so comparing the whole string also proves that
  // no other soft key shows.
  EXPECT_EQ(keys(), "Menu Record");
  EXPECT_FALSE(form->refreshing());
  EXPECT_EQ(form->power_manager().interval(), 0.0);

  command(u"Record");
  ASSERT_EQ(form->layout(), FormMain::Layout::recording);
  EXPECT_EQ(keys(), "Pause Stop");
  EXPECT_TRUE(form->refreshing());
  EXPECT_EQ(form->power_manager().interval(), 30.0);

  command(u"Pause");
  EXPECT_TRUE(document->paused);
  EXPECT_EQ(keys(), "Resume Stop");
  command(u"Resume");
  EXPECT_FALSE(document->paused);
  EXPECT_EQ(keys(), "Pause Stop");

  // Waits for recorded time, not for a fixed sleep, so that the note holds audio before Stop. The
  // backend runs at speed=50, which keeps the wait short.
  ASSERT_TRUE(wait_until([&] { return document->time_meter.elapsed() >= 0.5; }));
  command(u"Stop");
  EXPECT_EQ(form->layout(), FormMain::Layout::idle);
  EXPECT_FALSE(document->is_recording());
  EXPECT_EQ(keys(), "Menu Record");
  EXPECT_FALSE(form->refreshing());
  EXPECT_EQ(form->power_manager().interval(), 0.0);
  // Entering idle saved the settings, the new note among them.
  EXPECT_EQ(setting(u"SelectedPath"), document->SelectedPath);
  // This form of file_size throws when the file does not exist, so a missing note fails the test
  // as well as an empty one.
  EXPECT_TRUE(std::filesystem::file_size(to_utf8(document->SelectedPath)) > 0);

  // Pause and Resume mean nothing while idle.
  command(u"Pause");
  EXPECT_EQ(keys(), "Menu Record");
}

TEST_F(FormMainTest, RecordDuringPlaybackAndPlayDuringRecording) {
  // record_note() leaves its note as SelectedPath, so the Play that follows needs no selection in
  // the list.
  const std::u16string first = record_note();
  command(u"Play");
  ASSERT_EQ(form->layout(), FormMain::Layout::playing);
  EXPECT_TRUE(document->is_playing());
  EXPECT_EQ(keys(), "Pause Stop");

  // No Stop comes in between: Record itself has to end the playback before the new note begins.
  command(u"Record");
  ASSERT_EQ(form->layout(), FormMain::Layout::recording);
  EXPECT_TRUE(document->is_recording());
  EXPECT_FALSE(document->is_playing());
  // SelectedPath names the new note while it is still being written, which lets the next steps
  // tell whether another one was begun.
  const std::u16string second = document->SelectedPath;
  EXPECT_NE(second, first);

  // A second Record while recording changes nothing.
  command(u"Record");
  EXPECT_EQ(document->SelectedPath, second);

  ASSERT_TRUE(wait_until([&] { return document->time_meter.elapsed() >= 0.5; }));
  // Play completes the running recording and plays that same note. The half second awaited above
  // gives it something to play.
  command(u"Play");
  EXPECT_EQ(form->layout(), FormMain::Layout::playing);
  EXPECT_FALSE(document->is_recording());
  EXPECT_TRUE(document->is_playing());
  EXPECT_EQ(document->SelectedPath, second);
  command(u"Stop");
}

TEST_F(FormMainTest, FailedStartKeepsTheLayout) {
  // Set past the list, so that Play and Append get a path that cannot be opened. Both must leave
  // the idle layout and its keys as they were.
  document->SelectedPath = u"/nowhere/missing.mp3";
  command(u"Play");
  EXPECT_EQ(form->layout(), FormMain::Layout::idle);
  command(u"Append");
  EXPECT_EQ(form->layout(), FormMain::Layout::idle);
  EXPECT_EQ(keys(), "Menu Record");
}

TEST_F(FormMainTest, HandedOverCommandLines) {
  // SetUp showed the window; hidden here, its being visible below can only come from
  // on_command_line().
  form->show(false);
  // Only the exact word is a command; still, any start shows the window.
  form->on_command_line(u"Record");
  pump();
  EXPECT_FALSE(document->is_recording());
  EXPECT_TRUE(platform::is_window_visible(form->window()));

  // The same word acts by the state it meets: it starts a recording when idle, pauses a running
  // one and resumes a paused one. There is no pump between the calls, so each must take effect
  // before it returns.
  form->on_command_line(u"record");
  ASSERT_TRUE(document->is_recording());
  EXPECT_EQ(form->layout(), FormMain::Layout::recording);
  form->on_command_line(u"record");
  EXPECT_TRUE(document->paused);
  EXPECT_EQ(keys(), "Resume Stop");
  form->on_command_line(u"record");
  EXPECT_FALSE(document->paused);
  EXPECT_EQ(keys(), "Pause Stop");

  form->on_command_line(u"stop");
  EXPECT_FALSE(document->is_recording());
  EXPECT_EQ(form->layout(), FormMain::Layout::idle);
}

TEST_F(FormMainTest, SettingsCommandsChangeAndSave) {
  struct Case {
    const char16_t* command;
    const char16_t* key;
    // The text the settings file holds after the command. It is not compared for the row that
    // saves nothing.
    const char16_t* saved;
  };
  // The order of the rows matters, since the document lives through all of them. Format_Opus and
  // ScreenOff_5min are no known choices: they still save, but with the value the row before left,
  // "2" and "0". For Store_ all that follows the prefix is the path, slashes and space included.
  const Case cases[] = {
      {u"Format_WAV_low", u"Format", u"3"},          {u"Format_MP3_high", u"Format", u"2"},
      {u"Format_Opus", u"Format", u"2"},             {u"ScreenOff_1min", u"ScreenOff", u"3"},
      {u"ScreenOff_never", u"ScreenOff", u"0"},      {u"ScreenOff_5min", u"ScreenOff", u"0"},
      {u"Speaker", u"Speaker", u"true"},             {u"Store_/media/card/My Sonalin", u"StorePath", u"/media/card/My Sonalin"},
      {u"Language_German", u"Language", u"German"},  {u"format_WAV_low", u"Format", u"2"},
  };
  for (const Case& c : cases) {
    // With the file gone, a value found afterwards was written by this very command. Otherwise
    // Format_Opus could pass on the "2" saved by the row before it. Removing a file that is not
    // there is no error.
    std::filesystem::remove(to_utf8(settings_file_name()));
    command(c.command);
      // Only the last row begins with a small f. Command words are case-sensitive, so it saves
      // nothing and setting() answers its "<missing>" default.
      const bool saves = c.command[0] != u'f';
    EXPECT_EQ(to_utf8(setting(c.key)), saves ? to_utf8(c.saved) : "<missing>") << to_utf8(c.command);
  }
  // The language came into the screen at once.
  EXPECT_EQ(to_utf8(document->skin.translate(u"Menu_Exit")), "Beenden");
  // The line before asks only the skin; this one checks that a control already on the screen took
  // over the new text.
  EXPECT_EQ(to_utf8(form->record_key.text()), to_utf8(document->skin.translate(u"Record")));
  // A language without a file beside the program falls back to English.
  command(u"Language_Klingon");
  // The skin was German until now, so "Exit" shows a real change to English and not just the old
  // language kept.
  EXPECT_EQ(to_utf8(document->skin.translate(u"Menu_Exit")), "Exit");
}

TEST_F(FormMainTest, ScreenOffAppliesWhileRecording) {
  command(u"Record");
  // Chosen in the middle of a recording, the new interval of 2 * 60 seconds must apply at once,
  // not from the next recording on.
  command(u"ScreenOff_2min");
  EXPECT_EQ(form->power_manager().interval(), 120.0);
  command(u"Stop");
}

// The main menu as it would open now.
rirezar::MenuItem open_menu(FormMain& form) {
  // Starts without children; on_menu_popup() fills it from the present state. The result is a
  // copy, so it does not follow later changes, and a test must make its choices before calling
  // this.
  rirezar::MenuItem menu(u"Menu", u"Menu");
  form.on_menu_popup(menu);
  return menu;
}

// Searches depth first, an entry before its own children, and answers the first match or null. The
// pointer leads into the menu passed in, so that menu must be kept in a variable for as long as
// the result is used.
const rirezar::MenuItem* find_entry(const rirezar::MenuItem& menu, const std::u16string& command) {
  for (const rirezar::MenuItem& entry : menu.children) {
    if (entry.command == command) return &entry;
    if (const rirezar::MenuItem* inside = find_entry(entry, command)) return inside;
  }
  return nullptr;
}

TEST_F(FormMainTest, MainMenuShowsTheChoicesAsTheyAreNow) {
  command(u"Format_WAV_middle");
  command(u"ScreenOff_30sec");
  const rirezar::MenuItem menu = open_menu(*form);
  std::string top;
  // Adds the top level only, with a space after each command, hence the space that ends the
  // expected text.
  for (const rirezar::MenuItem& entry : menu.children) top += to_utf8(entry.command) + " ";
  // No note, so not all of them are selected.
  EXPECT_EQ(top, "RefreshList SelectAll ScreenOff Recording Language Help About Exit ");

  for (const char16_t* command : {u"Format_WAV_middle", u"ScreenOff_30sec", u"Language_English"}) {
    const rirezar::MenuItem* entry = find_entry(menu, command);
    ASSERT_TRUE(entry) << to_utf8(command);
    EXPECT_TRUE(entry->checked) << to_utf8(command);
  }
  // One sibling from each of the three groups above, so a menu that checked everything would fail.
  for (const char16_t* command : {u"Format_MP3_middle", u"ScreenOff_never", u"Language_German"}) {
    const rirezar::MenuItem* entry = find_entry(menu, command);
    ASSERT_TRUE(entry) << to_utf8(command);
    EXPECT_FALSE(entry->checked) << to_utf8(command);
  }
  // The simulated line is open: calls can be recorded by themselves.
  ASSERT_TRUE(find_entry(menu, u"AutoRecord"));
  EXPECT_EQ(to_utf8(find_entry(menu, u"Exit")->text), "Exit");
  // Main memory is where notes go, and says so in the user's language.
  const rirezar::MenuItem* memory = find_entry(menu, u"Store_" + document->storage_locations.front().folder);
  ASSERT_TRUE(memory);
  EXPECT_TRUE(memory->checked);
  EXPECT_EQ(to_utf8(memory->text), to_utf8(document->skin.translate(u"Menu_MainMemory")));
}

TEST_F(FormMainTest, AutoRecordKeepsTheWindowUntilExit) {
  EXPECT_TRUE(form->can_close());
  command(u"AutoRecord");
  EXPECT_TRUE(document->AutoRecord);
  EXPECT_EQ(to_utf8(setting(u"AutoRecord")), "true");
  EXPECT_FALSE(form->can_close());
  command(u"Exit");
  EXPECT_TRUE(form->exiting());
  // AutoRecord is still on here, so it is the exit under way that lets the window close.
  EXPECT_TRUE(form->can_close());
  document->set_auto_record(false);
}

TEST_F(FormMainTest, CallsAreRecordedByThemselvesOnlyWithAutoRecord) {
  namespace sim = platform::telephony::sim;
  const uint32_t ignored = sim::call_arrives(sim::Direction::incoming, u"+49 30 1234567", u"Anna");
  sim::connect_call(ignored);
  // Waits until the monitor reports the call; checked earlier, "not recording" would pass merely
  // because the call was not yet known.
  ASSERT_TRUE(call_type_becomes(1));
  EXPECT_FALSE(document->is_recording());
  sim::end_call(ignored);

  // The first call has been ended by now, so the recording awaited below belongs to the second.
  document->set_auto_record(true);
  const uint32_t call = sim::call_arrives(sim::Direction::outgoing, u"+49 30 7654321", u"Berta");
  sim::connect_call(call);
  // Pumps on each try, so that messages reaching this thread because of the call are handled
  // during the wait.
  ASSERT_TRUE(wait_until([&] {
    pump();
    return document->is_recording();
  }));
  EXPECT_EQ(form->layout(), FormMain::Layout::recording);
  const std::u16string note = document->SelectedPath;
  EXPECT_EQ(folder_name_of(note), "Outgoing");
  // rfind with start 0 can match only at the beginning, so this means "starts with". The rest of
  // the name is left open.
  EXPECT_EQ(name_of(note).rfind("Berta ", 0), 0u) << name_of(note);

  sim::end_call(call);
  ASSERT_TRUE(wait_until([&] {
    pump();
    return !document->is_recording();
  }));
  EXPECT_EQ(form->layout(), FormMain::Layout::idle);
  document->set_auto_record(false);
}

TEST_F(FormMainTest, RecordDuringACallIsFiledUnderTheCall) {
  namespace sim = platform::telephony::sim;
  const uint32_t call = sim::call_arrives(sim::Direction::incoming, u"555 0100");
  sim::connect_call(call);
  // The call must be known before Record, because the note's folder and name are settled when the
  // recording starts.
  ASSERT_TRUE(call_type_becomes(1));
  command(u"Record");
  EXPECT_EQ(folder_name_of(document->SelectedPath), "Incoming");
  // No name and no contact: the number names it.
  EXPECT_EQ(name_of(document->SelectedPath).rfind("555 0100 ", 0), 0u) << name_of(document->SelectedPath);
  command(u"Stop");
  sim::end_call(call);

  // Without a call the language's prefix names it.
  ASSERT_TRUE(call_type_becomes(0));
  command(u"Record");
  // A note without a call lies directly in the notes folder, not in a subfolder for a direction.
  EXPECT_EQ(folder_name_of(document->SelectedPath), "My Sonalin");
  EXPECT_EQ(name_of(document->SelectedPath).rfind(to_utf8(document->skin.translate(u"Record_prefix")) + " ", 0), 0u);
  command(u"Stop");
}

TEST_F(FormMainTest, TheSelectionMakesTheCurrentNoteAndFillsTheHeader) {
  record_note();
  const std::u16string newest = record_note();
  ASSERT_EQ(form->files.row_count(), 2u);
  // The list puts the newest note first and selects it alone when its recording is done.
  ASSERT_EQ(form->files.selected_rows(), std::vector<size_t>{0});
  const os::NoteEntry& note = form->files.row_note(0);
  EXPECT_EQ(note.path, newest);
  EXPECT_EQ(form->size_frame.text(), note.size_text);
  EXPECT_FALSE(note.size_text.empty());
  EXPECT_EQ(form->date_frame.text(), short_note_date(note.date.local));

  // With two rows selected there is no single current note, so the path and both header fields go
  // empty; selecting one row brings the path back.
  form->files.select_all();
  EXPECT_TRUE(document->SelectedPath.empty());
  EXPECT_TRUE(form->size_frame.text().empty());
  EXPECT_TRUE(form->date_frame.text().empty());
  form->files.set_selection({1});
  EXPECT_EQ(document->SelectedPath, form->files.row_note(1).path);
}

TEST_F(FormMainTest, TheNeighbourNotesWhilePlaying) {
  record_note();
  record_note();
  // Row 1 is the older note and the last row. The selection sets SelectedPath, which is what Play
  // takes.
  form->files.set_selection({1});
  command(u"Play");
  ASSERT_EQ(form->layout(), FormMain::Layout::playing);
  // Nothing below the last row: the playback ends.
  command(u"DisplayRight");
  EXPECT_EQ(form->layout(), FormMain::Layout::idle);
  EXPECT_FALSE(document->is_playing());

  // The selection is not set anew: playback starts again from row 1, and DisplayLeft moves to row
  // 0 and plays on, taking the selection and SelectedPath along.
  command(u"Play");
  command(u"DisplayLeft");
  EXPECT_EQ(form->layout(), FormMain::Layout::playing);
  EXPECT_EQ(form->files.selected_rows(), std::vector<size_t>{0});
  EXPECT_EQ(document->SelectedPath, form->files.row_note(0).path);
  command(u"Stop");
}

TEST_F(FormMainTest, PanelControlsChangeTheDocument) {
  // Setting a control in code must reach the document just as a user's change does, with no
  // command sent; the boost is saved at once as well.
  form->panel_record.boost_choice().set_index(2);
  EXPECT_EQ(document->Boost, 2);
  EXPECT_EQ(to_utf8(setting(u"Boost")), "2");
  form->panel_play.volume_bar().set_value(0.25);
  EXPECT_DOUBLE_EQ(document->player.volume(), 0.25);
  form->panel_record.level_bar().set_value(0.5);
  EXPECT_DOUBLE_EQ(document->level_meter.threshold(), 0.5);
}

TEST_F(FormMainTest, NoteDatesAsTheHeaderShowsThem) {
  os::LocalTime t;
  // One-digit fields show the padding with zeros, and the differing 3 and 7 show that the month
  // comes before the day.
  t.year = 2026, t.month = 3, t.day = 7, t.hour = 9, t.minute = 5;
  EXPECT_EQ(to_utf8(short_note_date(t)), "03/07/26 09:05");
  // The year 2000 must give "00" and not "0", and hour 23 shows the 24-hour clock.
  t.year = 2000, t.month = 12, t.day = 31, t.hour = 23, t.minute = 59;
  EXPECT_EQ(to_utf8(short_note_date(t)), "12/31/00 23:59");
}

}  // namespace
