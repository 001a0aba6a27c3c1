#include <gtest/gtest.h>

#include "platform/shell/message_box.h"
#include "platform/shell/message_box_view.h"
#include "platform/shell/chrome_style.h"
#include "platform/gfx/text.h"
#include "platform/shell/text_wrap.h"
#include "tests/platform/screen_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

// Boxes on the headless display wait for their answer, as everywhere, unless
// a test asks otherwise; these tests answer them as the user does.
class DrawnMessageBox : public DeviceScreenTest {
 protected:
  void SetUp() override {
    DeviceScreenTest::SetUp();
    owner = make_form(Rect{0, 52, 480, 640}, rgb(255, 255, 255));
  }
  Window owner;
};

TEST_F(DrawnMessageBox, IsShownOverItsOwnerAndAnswersTheButtonTapped) {
  Rect box_rect;
  Bitmap shown;
  act_inside_next_loop(owner, [&] {
    const Window box = open_message_box();
    box_rect = get_window_rect(box);
    pump();  // let it paint
    shown = compose_screen();
    // A press on No that slides off and is let go elsewhere answers
    // nothing; a tap on No does.
    input_pointer_down(centre_of(message_box_button_rect(box, IDNO)));
    input_pointer_up(Point{box_rect.left + 2, box_rect.top + 2});
    tap(centre_of(message_box_button_rect(box, IDNO)));
  });
  EXPECT_EQ(message_box(u"Delete the note \"Meeting\" for ever?", u"Notes", owner, MB_YESNO | MB_ICONQUESTION),
            IDNO);
  // Centred in the work area, drawn: the caption strip in the bar colour,
  // the rest of the box not the owner's white everywhere.
  ASSERT_FALSE(box_rect.empty());
  EXPECT_EQ(box_rect.left + box_rect.right, 480);
  EXPECT_EQ(colour_of(shown.pixel(box_rect.left + 3, box_rect.top + 3)), rgb(0, 48, 120));
  EXPECT_EQ(colour_of(shown.pixel(box_rect.left - 1, box_rect.top + 3)), rgb(255, 255, 255));
}

TEST_F(DrawnMessageBox, EnterAndEscapeAnswerTheFirstButtonAndCancel) {
  act_inside_next_loop(owner, [] { input_key(VK_RETURN, u'\r'); });
  EXPECT_EQ(message_box(u"Save?", u"Notes", owner, MB_YESNOCANCEL), IDYES);
  act_inside_next_loop(owner, [] { input_key(VK_ESCAPE, 0x1B); });
  EXPECT_EQ(message_box(u"Save?", u"Notes", owner, MB_YESNOCANCEL), IDCANCEL);
}

TEST(TextWrap, BreaksAtLineBreaksThenBetweenWordsThenInsideLongWords) {
  const Font* font = chrome::font();
  ASSERT_NE(font, nullptr);
  const int32_t width = measure_text(font, u"aaaa bbbb").width;
  const auto lines = wrap_text(font, u"aaaa bbbb cccc\r\n\nddddddddddddddddddddddd", width);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], u"aaaa bbbb");
  EXPECT_EQ(lines[1], u"cccc");
  EXPECT_EQ(lines[2], u"");
  for (const auto& line : lines) EXPECT_LE(measure_text(font, line).width, width) << std::string(line.begin(), line.end());
  std::u16string joined;
  for (size_t i = 3; i < lines.size(); ++i) joined += lines[i];
  EXPECT_EQ(joined, u"ddddddddddddddddddddddd");
}

}  // namespace
}  // namespace platform
