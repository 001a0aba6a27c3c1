// The cyclobox: its items and index with the arrows that follow them, taps,
// keys and the repeat of a held arrow on the test clock.

#include "base/active_scheduler.h"
#include "tests/ui/button_test_support.h"
#include "ui/control_cyclobox.h"

namespace ui_test {
namespace {

using rirezar::ControlCyclobox;

// The template's arrows and item sit side by side, 40 + 120 + 40, and fill the 200 of "choice"
// exactly. The tab orders matter too: the first focus goes to "choice", and a focus moving on from
// it goes to "other".
const std::string choice_skin = R"(version "v"
resolution 480 640
form "FormChoice" {
  point Size 480 588
  control "choice" { point Position 10 10 point Size 200 40 text FormTemplate "Choice" int TabOrder 1 }
  control "other" { point Position 10 100 point Size 50 50 int TabOrder 2 }
}
form "Choice" {
  point Size 200 40
  control "btnLeft" { point Position 0 0 point Size 40 40 }
  control "btnItem" { point Position 40 0 point Size 120 40 }
  control "btnRight" { point Position 160 0 point Size 40 40 }
}
)";

// One-letter items counting up from "a": 3 gives a, b, c, and 0 gives an empty list. The largest
// count used here is 20, which ends at "t".
std::vector<std::u16string> letters(int count) {
  std::vector<std::u16string> items;
  for (int i = 0; i < count; ++i) items.push_back(std::u16string(1, static_cast<char16_t>(u'a' + i)));
  return items;
}

class CycloboxTest : public ControlTreeTest {
 protected:
  void SetUp() override {
    ControlTreeTest::SetUp();
    // The arrows repeat on the program's timers.
    scheduler_ = std::make_unique<CActiveScheduler>();
    // The skin has to be loaded before the form is made, and the form before the two controls
    // built into it.
    load(write_test_skin(choice_skin));
    form_ = std::make_unique<TestForm>(&skin, u"FormChoice", &heard);
    choice_ = std::make_unique<ControlCyclobox>(*form_, u"choice", PropertySource::own_section);
    other_ = std::make_unique<Box>(*form_, u"other");
    pump();
  }
  // Undoes SetUp in reverse. The controls go before the form they were built into, and the
  // scheduler outlives the cyclobox whose arrows repeat on its timers.
  void TearDown() override {
    other_.reset();
    choice_.reset();
    form_.reset();
    scheduler_.reset();
    ControlTreeTest::TearDown();
  }

  static Point centre(const Control& c) {
    return Point{c.position().x + c.size().width / 2, c.position().y + c.size().height / 2};
  }
  // The test clock moves on to `ms` after the moment `start` was taken.
  static void at(uint32_t start, uint32_t ms) {
    // Times count from `start`, not from the call before, so at(start, 500) followed by at(start,
    // 750) moves the clock by 250. A moment already reached moves nothing and only pumps.
    const uint32_t now = platform::tick_count();
    if (start + ms > now) platform::advance_tick_count(start + ms - now);
    pump();
  }

  Heard heard;
  std::unique_ptr<CActiveScheduler> scheduler_;
  std::unique_ptr<TestForm> form_;
  std::unique_ptr<ControlCyclobox> choice_;
  std::unique_ptr<Box> other_;
};

// With three items, 4 ends at 4 - 3 = 1 and -1 at 3 - 1 = 2. An arrow is enabled only while an
// item lies on its side, so a single item or none disables both. The owner is told only if the
// index differs after wrapping: from 1 to 4 lands on 1 again and stays silent.
TEST_F(CycloboxTest, TheIndexWrapsIntoTheItemsAndTheArrowsShowWhatLiesOnEitherSide) {
  struct Case {
    int count;
    int32_t from, to;
    int32_t index;
    const char16_t* shown;
    bool left, right, told;
  } const cases[] = {
      {3, 0, 2, 2, u"c", true, false, true},
      {3, 0, 4, 1, u"b", true, true, true},   // wraps
      {3, 0, -1, 2, u"c", true, false, true},  // counts back from the end
      {3, 1, 4, 1, u"b", true, true, false},  // the same item after wrapping
      {3, 0, 0, 0, u"a", false, true, false},
      {1, 0, 3, 0, u"a", false, false, false},
      {0, 0, 5, 0, u"", false, false, false},
  };
  for (const Case& c : cases) {
    choice_->set_items(letters(c.count));
    choice_->set_index(c.from);
    // Drops what setting the items and the starting index told, so that the lines compared below
    // come from the one call under test.
    heard.take();
    choice_->set_index(c.to);
    const std::string what = std::to_string(c.count) + " items, " + std::to_string(c.from) + " to " + std::to_string(c.to);
    EXPECT_EQ(choice_->get_index(), c.index) << what;
    EXPECT_EQ(choice_->item_button().text(), c.shown) << what;
    EXPECT_EQ(choice_->left_button().is_enabled(), c.left) << what;
    EXPECT_EQ(choice_->right_button().is_enabled(), c.right) << what;
    EXPECT_EQ(heard.take(), c.told ? std::vector<std::string>{"selection choice"} : std::vector<std::string>{})
        << what;
  }
}

TEST_F(CycloboxTest, ATapOnAnArrowStepsOnceAndTellsEvenAsASecondQuickTap) {
  choice_->set_items(letters(5));
  heard.take();
  // One point serves all the taps: three steps among five items end at index 3, short of the last,
  // so the arrow stays enabled.
  const Point right = centre(choice_->right_button());
  tap(right);
  EXPECT_EQ(choice_->get_index(), 1);
  // Tapped twice quickly: the second tap is a double tap, and still a step
  // the owner hears of.
  press(right);
  release(right);
  press(right);
  release(right);
  platform::advance_tick_count(1000);
  EXPECT_EQ(choice_->get_index(), 3);
  tap(centre(choice_->item_button()));  // the item is no button to its owner
  std::vector<std::string> told;
  // Only selections and clicks count here. A tap on the item passed on as a click would add a
  // fourth line to the three steps.
  for (const std::string& line : heard.take())
    if (line.rfind("selection", 0) == 0 || line.rfind("click", 0) == 0) told.push_back(line);
  EXPECT_EQ(told, (std::vector<std::string>{"selection choice", "selection choice", "selection choice"}));
}

// The waits halve from 500 to 250 to 125 to 62 ms and then stay there, which puts the steps at
// 500, 750, 875, 937, 999, 1061 and 1123 ms. The table looks one millisecond before each of the
// first four steps as well as at it, so an early step fails as a late one does.
TEST_F(CycloboxTest, AHeldArrowStepsAfterHalfASecondThenFasterAndTellsOnceWhenLetGo) {
  choice_->set_items(letters(20));
  heard.take();
  press(centre(choice_->right_button()));
  const uint32_t start = platform::tick_count();
  // Whole milliseconds: the last interval of 62.5 ms runs 62.
  const std::pair<uint32_t, int32_t> steps[] = {{499, 0}, {500, 1}, {749, 1}, {750, 2}, {874, 2}, {875, 3},
                                                {936, 3}, {937, 4}, {999, 5}, {1061, 6}, {1123, 7}};
  for (const auto& [ms, index] : steps) {
    at(start, ms);
    EXPECT_EQ(choice_->get_index(), index) << "at " << ms << " ms";
  }
  EXPECT_EQ(choice_->right_button().repeat_count(), 7);
  std::vector<std::string> told;
  // State lines of the button may come at any time during the hold; any other line would mean the
  // owner was told too soon.
  for (const std::string& line : heard.take())
    if (line.rfind("state", 0) != 0) told.push_back(line);
  EXPECT_TRUE(told.empty()) << "nothing told while held";
  release(centre(choice_->right_button()));
  // The clock runs 877 ms past the last step with the arrow up, so a repeat timer still going
  // would show as a further index.
  at(start, 2000);
  EXPECT_EQ(choice_->get_index(), 7) << "letting go adds no step";
  told.clear();
  for (const std::string& line : heard.take())
    if (line.rfind("state", 0) != 0) told.push_back(line);
  EXPECT_EQ(told, (std::vector<std::string>{"selection choice"}));
}

// Steps at 500 and 750 ms reach index 2, the last of three, and the arrow is disabled while the
// pointer still holds it. The later moments must add nothing.
TEST_F(CycloboxTest, AHeldArrowStopsAtTheEndOfTheItems) {
  choice_->set_items(letters(3));
  press(centre(choice_->right_button()));
  const uint32_t start = platform::tick_count();
  at(start, 500);
  at(start, 750);
  EXPECT_EQ(choice_->get_index(), 2);
  EXPECT_FALSE(choice_->right_button().is_enabled());
  at(start, 875);
  at(start, 2000);
  EXPECT_EQ(choice_->get_index(), 2);
  heard.take();
  release(centre(choice_->right_button()));
  // The release still tells the selection although the arrow is disabled by now, and the button's
  // state comes first.
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"state btnRight", "selection choice"}));
}

TEST_F(CycloboxTest, TheArrowKeysPressTheArrowsWhileHeldAndLosingTheFocusLetsGoWithoutAStep) {
  choice_->set_items(letters(20));
  // Activating the form gives the focus to the control with the lowest tab order. The keys below
  // reach the cyclobox only through that focus.
  form_->activate();
  pump();
  ASSERT_EQ(form_->focused_control(), choice_.get());
  heard.take();
  platform::input_key_down(platform::VK_RIGHT);
  pump();
  EXPECT_TRUE(form_->last_key_handled);
  EXPECT_TRUE(choice_->right_button().is_pressed());
  platform::input_key_up(platform::VK_RIGHT);
  pump();
  EXPECT_EQ(choice_->get_index(), 1);
  // Both keys go down and up before a single pump. Left steps from 1 back to 0, and Return must
  // neither step nor tell, which leaves two selections in all.
  platform::input_key_down(platform::VK_LEFT);
  platform::input_key_up(platform::VK_LEFT);
  platform::input_key_down(platform::VK_RETURN);
  platform::input_key_up(platform::VK_RETURN);
  pump();
  EXPECT_EQ(choice_->get_index(), 0);
  std::vector<std::string> told;
  for (const std::string& line : heard.take())
    if (line.rfind("selection", 0) == 0) told.push_back(line);
  EXPECT_EQ(told.size(), 2u);

  // Held by the key, then the focus goes: released, no step.
  platform::input_key_down(platform::VK_RIGHT);
  pump();
  form_->set_focus(other_.get());
  EXPECT_FALSE(choice_->right_button().is_pressed());
  // The key comes up only after the focus has moved, so this late release must not count as a step
  // either.
  platform::input_key_up(platform::VK_RIGHT);
  pump();
  EXPECT_EQ(choice_->get_index(), 0);

  // Up and down are not the cyclobox's: they move the focus.
  form_->set_focus(choice_.get());
  platform::input_key_down(platform::VK_DOWN);
  pump();
  EXPECT_EQ(form_->focused_control(), other_.get());
}

}  // namespace
}  // namespace ui_test
