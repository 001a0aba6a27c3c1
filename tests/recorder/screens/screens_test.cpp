// The about screen shows the product line and closes by its button; a
// screen whose skin is missing is not opened, and the user is told why.

#include "recorder/screens/screens.h"

#include <filesystem>

#include "tests/recorder/screens/screens_test_support.h"

namespace screens_test {
namespace {

class ScreensFunctionsTest : public ScreensTest {};

TEST_F(ScreensFunctionsTest, TheAboutScreenShowsTheProductLine) {
  ui_test::Steps steps;
  steps.when_idle([&] {
    rirezar::Form& screen = current();
    EXPECT_EQ(screen.form_name(), u"FormAbout");
    EXPECT_EQ(frame_text(screen, u"frmText"), u"Tarn Sonalin v1.3");
    keep_screen("about");
    tap_control(screen, u"btnOk");
  });
  show_about(main_form(), document());
  EXPECT_TRUE(steps.done());
  EXPECT_EQ(rirezar::Form::all_forms().size(), 1u);
}

TEST_F(ScreensFunctionsTest, AScreenWithoutItsSkinIsNotOpenedAndTheUserIsTold) {
  const SkinsMissing missing;
  platform::clear_shown_message_boxes();
  show_properties(main_form(), document(), u"/nowhere/a.wav");
  show_buttons(main_form(), document());
  show_about(main_form(), document());
  const auto shown = platform::shown_message_boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0].text.find(u"settings.skin"), std::u16string::npos);
  EXPECT_NE(shown[2].text.find(u"dialogs.skin"), std::u16string::npos);
  EXPECT_EQ(rirezar::Form::all_forms().size(), 1u);
}

}  // namespace
}  // namespace screens_test
