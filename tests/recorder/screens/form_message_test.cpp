// The message screens: a question is answered by the button that ends it,
// and a screen closed another way answers nothing; the note operations ask
// through them over the dialog skin with the main screen's language.

#include "recorder/screens/form_message.h"

#include <filesystem>

#include "platform/window/window.h"
#include "recorder/notes/note_entry.h"
#include "recorder/screens/screen_messages.h"
#include "recorder/screens/screens.h"
#include "tests/recorder/notes/note_operations_test_support.h"
#include "tests/recorder/screens/screens_test_support.h"

namespace screens_test {
namespace {

class FormMessageTest : public ScreensTest {};

TEST_F(FormMessageTest, TheButtonThatEndsTheScreenIsItsResultAndAnyOtherEndIsNone) {
  struct Case {
    const char* name;
    const char16_t* kind;
    std::function<void(rirezar::Form&)> end;
    const char16_t* result;
  } const cases[] = {
      {"yes", os::kMessageYesNo, [](rirezar::Form& f) { tap_control(f, u"btnYes"); }, u"btnYes"},
      {"no", os::kMessageYesNo, [](rirezar::Form& f) { tap_control(f, u"btnNo"); }, u"btnNo"},
      // The screen's own loop takes the key, as from the device.
      {"escape", os::kMessageYesNo,
       [](rirezar::Form& f) {
         platform::set_focus(f.window());
         platform::input_key(platform::VK_ESCAPE, 0);
       },
       u"btnNo"},
      {"closed", os::kMessageYesNo, [](rirezar::Form& f) { f.close(); }, u""},
      {"window closed", os::kMessageYesNo,
       [](rirezar::Form& f) { platform::send_message(f.window(), platform::WM_CLOSE, 0, 0); }, u""},
      {"ok", os::kMessageOk, [](rirezar::Form& f) { tap_control(f, u"btnOk"); }, u"btnOk"},
  };
  rirezar::Properties skin;
  ASSERT_TRUE(load_screen_skin(skin, kDialogsSkin, document()));
  for (const Case& c : cases) {
    ui_test::Steps steps;
    FormMessage message(main_form(), skin, u"Delete note", u"Delete this note?\n\"a.wav\"?", c.kind);
    steps.when_idle([&] {
      EXPECT_EQ(platform::get_window_text(message.window()), u"Delete note") << c.name;
      EXPECT_EQ(frame_text(message, u"frmText"), u"Delete this note?\n\"a.wav\"?") << c.name;
      if (std::string(c.name) == "yes") keep_screen("message-yes-no");
      if (std::string(c.name) == "ok") keep_screen("message-ok");
      c.end(message);
    });
    message.do_modal();
    EXPECT_EQ(message.result(), c.result) << c.name;
    EXPECT_TRUE(steps.done()) << c.name;
  }
}

// The delete question of the note operations, on the screen: its caption
// key translated, the note named; only the yes button deletes, and the
// dialog skin goes with the answer.
TEST_F(FormMessageTest, TheNoteOperationsAskThroughTheMessageScreens) {
  const std::string folder = sonalin_test::make_temp_folder("delete-asked");
  sonalin_test::write_file(folder + "/a.wav", "RIFF");
  std::vector<os::NoteEntry> notes{os::make_note_entry(platform::from_utf8(folder + "/a.wav"))};
  notes_testing::ListStandIn list(notes);
  ScreenMessages messages(main_form(), document());
  os::NoteOperations operations(document().storage_locations, notes, document().skin.language(), list, messages);
  for (const char16_t* answer : {u"btnNo", u"btnYes"}) {
    list.selection = {0};
    ui_test::Steps steps;
    steps.when_idle([&] {
      rirezar::Form& question = current();
      EXPECT_EQ(question.form_name(), os::kMessageYesNo);
      EXPECT_EQ(platform::get_window_text(question.window()), document().skin.translate(u"Delete_file"));
      EXPECT_NE(frame_text(question, u"frmText").find(u"\"a.wav\"?"), std::u16string::npos);
      tap_control(question, answer);
    });
    operations.delete_selected();
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(std::filesystem::exists(folder + "/a.wav"), std::u16string(answer) == u"btnNo");
    // Only the main form is left, and the skin it showed is gone with it.
    EXPECT_EQ(rirezar::Form::all_forms().size(), 1u);
  }
}

// Without the dialog skin the question is still asked, in the system's
// box, and the note stays unless the answer is yes.
TEST_F(FormMessageTest, WithoutTheDialogSkinTheSystemBoxAsks) {
  const SkinsMissing missing;
  ScreenMessages messages(main_form(), document());
  for (const int answer : {platform::IDNO, platform::IDYES}) {
    platform::answer_message_boxes_at_once(answer);
    platform::clear_shown_message_boxes();
    const std::u16string result = messages.show_message(os::kMessageYesNo, u"Delete_file", u"Delete?");
    EXPECT_EQ(result, answer == platform::IDYES ? u"btnYes" : u"btnNo");
    const auto shown = platform::shown_message_boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, document().skin.translate(u"Delete_file"));
    EXPECT_EQ(shown[0].text, u"Delete?");
  }
}

}  // namespace
}  // namespace screens_test
