// Scroll bars and the auto-scroll panel: the position kept inside the range,
// where the five buttons lie for it, arrows and spaces held down on the test
// clock, the dragged thumb, and which bars a panel shows for its content,
// before and after its form is resized.

#include "tests/ui/button_test_support.h"
#include "ui/control_panel_auto_scroll.h"
#include "ui/control_scroll_bar.h"

namespace ui_test {
namespace {

using rirezar::ControlPanelAutoScroll;
using rirezar::ControlScrollBar;

constexpr platform::Pixel thumb_pixel = 0xCC2020;
constexpr platform::Pixel space_pixel = 0x909090;

const std::string scroll_skin = R"(version "v"
resolution 480 640
form "FormScroll" {
  point Size 480 588
  control "bar" {
    point Position 10 10 point Size 30 300 text AnchorY "BOTH_SIDE"
    text KindMin "Up" text KindMax "Down" text KindSpace "Space" text KindTrack "Thumb"
    int MinButtonSize 20 int MaxButtonSize 20 int Vertical 1
  }
  control "hbar" {
    point Position 100 400 point Size 300 30
    text KindMin "Up" text KindMax "Down" text KindSpace "Space" text KindTrack "Thumb"
    int MinButtonSize 20 int MaxButtonSize 20
  }
  control "ranged" { text KindMin "Up" text KindMax "Down" text KindSpace "Space" text KindTrack "Thumb" int Max 5 }
  control "pane" {
    point Position 100 10 point Size 200 150 text AnchorX "BOTH_SIDE" text AnchorY "BOTH_SIDE"
    text KindScroll "VBar" text KindHScroll "HBar" int ScrollWidth 16 int ScrollHeight 12
    point BorderMin 2 3 point BorderMax 4 5 point ScrollBorderMin 1 1
  }
}
kind "Up" { }
kind "Down" { }
kind "Space" { picture Normal "space" 0 0 0 0 4 4 4 4 stretch }
kind "Thumb" { picture Normal "thumb" 0 0 0 0 10 10 10 10 stretch }
kind "VBar" { text KindMin "Up" text KindMax "Down" text KindSpace "Space" text KindTrack "Thumb" int MinButtonSize 10 int MaxButtonSize 10 int Vertical 1 }
kind "HBar" { text KindMin "Up" text KindMax "Down" text KindSpace "Space" text KindTrack "Thumb" int MinButtonSize 10 int MaxButtonSize 10 }
)";

// What the tests hear besides the buttons' own notes: each change of a
// bar's position.
struct ScrollHeard : Heard {
  void on_changed(Control* sender) override { lines.push_back("changed " + name_of(sender)); }
  size_t changes() {
    size_t n = 0;
    for (const std::string& line : take())
      if (line.rfind("changed", 0) == 0) ++n;
    return n;
  }
};

// A panel whose content is a box of a size the test chooses, laid out as a
// grid lays out its painter.
class ScrolledPane : public ControlPanelAutoScroll {
 public:
  ScrolledPane(Container& container, const std::u16string& id)
      : ControlPanelAutoScroll(container, id, PropertySource::own_section),
        content(*get_panel_container(), u"content", PropertySource::none) {
    set_rect(position(), size());
  }
  void set_content_size(Size size) {
    content_size_ = size;
    set_rect(position(), this->size());
  }
  void set_rect(Point position, Size size) override {
    ControlPanelAutoScroll::set_rect(position, size);
    layout_content(content, content_size_);
    place_scroll_bars();
  }

  Box content;

 private:
  Size content_size_;
};

class ScrollBarTest : public ControlTreeTest {
 protected:
  void SetUp() override {
    ControlTreeTest::SetUp();
    load(write_test_skin(scroll_skin, {{"thumb.bmp", encode_bmp24(solid(10, 10, thumb_pixel))},
                                       {"space.bmp", encode_bmp24(solid(4, 4, space_pixel))}}));
    form_ = std::make_unique<TestForm>(&skin, u"FormScroll", &heard);
    bar_ = std::make_unique<ControlScrollBar>(*form_, u"bar", PropertySource::own_section);
    hbar_ = std::make_unique<ControlScrollBar>(*form_, u"hbar", PropertySource::own_section);
    pump();
  }
  void TearDown() override {
    hbar_.reset();
    bar_.reset();
    form_.reset();
    ControlTreeTest::TearDown();
  }

  static Point centre(const Control& c) {
    return Point{c.position().x + c.size().width / 2, c.position().y + c.size().height / 2};
  }
  static void set(ControlScrollBar& bar, int32_t minimum, int32_t maximum, int32_t page, int32_t position) {
    bar.set_range(minimum, maximum);
    bar.set_page(page);
    bar.set_position(position);
  }
  // The five buttons' rectangles, from the min arrow to the max arrow.
  static std::vector<Rect> buttons(const ControlScrollBar& bar) {
    return {bar.min_button().rect(), bar.first_space().rect(), bar.thumb().rect(), bar.second_space().rect(),
            bar.max_button().rect()};
  }
  // 100 ms of the test clock, as the timer ticks.
  static void tick() {
    platform::advance_tick_count(100);
    pump();
  }

  ScrollHeard heard;
  std::unique_ptr<TestForm> form_;
  std::unique_ptr<ControlScrollBar> bar_, hbar_;
};

TEST_F(ScrollBarTest, ThePositionStaysInsideTheRangeLessThePageAndOnlyAMoveIsTold) {
  struct Step {
    const char* what;
    int32_t minimum, maximum, page, to;
    int32_t position, page_after, maximum_after;
    size_t told;
  } const steps[] = {
      {"past the last page", 0, 100, 10, 95, 90, 10, 100, 1},
      {"the same again", 0, 100, 10, 90, 90, 10, 100, 0},
      {"below the minimum", 0, 100, 10, -5, 0, 10, 100, 1},
      {"inside", 0, 100, 10, 42, 42, 10, 100, 1},
      {"a page beyond the range", 0, 100, 150, 42, 0, 100, 100, 1},
      {"a maximum below the minimum", 10, 5, 1, 7, 10, 0, 10, 1},
      {"a range that moves the position", 20, 30, 5, 0, 20, 5, 30, 1},
  };
  for (const Step& s : steps) {
    heard.take();
    set(*bar_, s.minimum, s.maximum, s.page, s.to);
    EXPECT_EQ(bar_->get_position(), s.position) << s.what;
    EXPECT_EQ(bar_->get_page(), s.page_after) << s.what;
    EXPECT_EQ(bar_->get_maximum(), s.maximum_after) << s.what;
    EXPECT_EQ(heard.changes(), s.told) << s.what;
  }
  // The new range alone moved the position there, and said so.
  bar_->set_range(0, 100);
  bar_->set_page(10);
  bar_->set_position(50);
  heard.take();
  bar_->set_range(0, 40);
  EXPECT_EQ(bar_->get_position(), 30);
  EXPECT_EQ(heard.changes(), 1u);
  bar_->set_range(0, 40);
  bar_->set_page(10);
  EXPECT_EQ(heard.changes(), 0u) << "nothing changed";
}

TEST_F(ScrollBarTest, TheThumbStandsForThePageAtThePositionAlongTheTravelLeftByTheArrows) {
  struct Case {
    const char* what;
    ControlScrollBar* bar;
    int32_t minimum, maximum, page, position;
    std::vector<Rect> rects;  // min arrow, first space, thumb, second space, max arrow
  };
  // Vertical: 300 high, arrows of 20, a thumb picture 10 high: 250 to
  // travel. Horizontal: 300 wide at x 100.
  const Case cases[] = {
      {"vertical, inside", bar_.get(), 0, 100, 10, 45,
       {{10, 10, 40, 30}, {10, 30, 40, 142}, {10, 142, 40, 178}, {10, 178, 40, 290}, {10, 290, 40, 310}}},
      {"vertical, at the start", bar_.get(), 0, 100, 10, 0,
       {{10, 10, 40, 30}, {10, 30, 40, 30}, {10, 30, 40, 65}, {10, 65, 40, 290}, {10, 290, 40, 310}}},
      {"vertical, at the end", bar_.get(), 0, 100, 10, 90,
       {{10, 10, 40, 30}, {10, 30, 40, 255}, {10, 255, 40, 290}, {10, 290, 40, 290}, {10, 290, 40, 310}}},
      {"vertical, an empty range covers the travel", bar_.get(), 0, 0, 1, 0,
       {{10, 10, 40, 30}, {10, 30, 40, 30}, {10, 30, 40, 290}, {10, 290, 40, 290}, {10, 290, 40, 310}}},
      {"horizontal, with an offset minimum", hbar_.get(), 100, 150, 25, 110,
       {{100, 400, 120, 430}, {120, 400, 170, 430}, {170, 400, 305, 430}, {305, 400, 380, 430},
        {380, 400, 400, 430}}},
  };
  for (const Case& c : cases) {
    set(*c.bar, c.minimum, c.maximum, c.page, c.position);
    EXPECT_EQ(buttons(*c.bar), c.rects) << c.what;
  }
  // What the screen shows: the thumb's picture over the thumb, the spaces'
  // around it.
  set(*bar_, 0, 100, 10, 45);
  pump();
  const platform::Bitmap screen_now = platform::compose_screen();
  EXPECT_EQ(shown(screen_now, Point{25, 160}), platform::colour_of(thumb_pixel));
  EXPECT_EQ(shown(screen_now, Point{25, 100}), platform::colour_of(space_pixel));
  EXPECT_EQ(shown(screen_now, Point{25, 200}), platform::colour_of(space_pixel));
}

TEST_F(ScrollBarTest, AHeldArrowStepsAtOnceThenAfterSixTenthsOfASecondThenEveryTenth) {
  set(*bar_, 0, 100, 10, 0);
  heard.take();
  const Point arrow = centre(bar_->max_button());
  press(arrow);
  EXPECT_EQ(bar_->get_position(), 1) << "at the press";
  // After each 100 ms tick, from 0.1 s to 0.8 s.
  const int32_t expected[] = {1, 1, 1, 1, 1, 2, 3, 4};
  for (size_t i = 0; i < std::size(expected); ++i) {
    tick();
    EXPECT_EQ(bar_->get_position(), expected[i]) << "at " << (i + 1) * 100 << " ms";
  }
  release(arrow);
  tick();
  tick();
  EXPECT_EQ(bar_->get_position(), 4) << "let go, it stops";
  EXPECT_EQ(heard.changes(), 4u);

  // The min arrow goes back by a line; the spaces on either side of the
  // thumb by a page, and hold as the arrows do.
  tap(centre(bar_->min_button()));
  EXPECT_EQ(bar_->get_position(), 3);
  tap(centre(bar_->second_space()));
  EXPECT_EQ(bar_->get_position(), 13);
  const Point space = Point{25, bar_->second_space().rect().bottom - 2};
  press(space);
  for (int i = 0; i < 7; ++i) tick();
  release(space);
  EXPECT_EQ(bar_->get_position(), 43) << "at the press, 0.6 s and 0.7 s";
  tap(centre(bar_->first_space()));
  EXPECT_EQ(bar_->get_position(), 33);

  // At the end of the range a held arrow changes nothing more.
  bar_->set_position(89);
  heard.take();
  press(arrow);
  for (int i = 0; i < 8; ++i) tick();
  release(arrow);
  EXPECT_EQ(bar_->get_position(), 90);
  EXPECT_EQ(heard.changes(), 1u);
}

TEST_F(ScrollBarTest, TheDraggedThumbFollowsThePointerAlongTheTravelAndStopsAtItsEnds) {
  set(*bar_, 0, 100, 10, 0);
  // The thumb lies over 30..65; pressed 5 pixels into it.
  press(Point{25, 35});
  EXPECT_EQ(bar_->get_position(), 0) << "the thumb does not step";
  struct Case {
    int32_t y;
    int32_t position;
  } const cases[] = {{160, 50}, {60, 10}, {1000, 90}, {-50, 0}, {35 + 225, 90}};
  for (const Case& c : cases) {
    move(Point{200, c.y});  // anywhere across: the drag goes along the bar
    EXPECT_EQ(bar_->get_position(), c.position) << "at y " << c.y;
  }
  release(Point{200, -50});
  move(Point{25, 160});
  EXPECT_EQ(bar_->get_position(), 90) << "let go, the thumb stays";

  // Across, a horizontal bar likewise; its minimum counts.
  set(*hbar_, 100, 200, 20, 100);
  const Point grip{hbar_->thumb().rect().left + 3, 415};
  press(grip);
  move(Point{grip.x + 125, 415});
  EXPECT_EQ(hbar_->get_position(), 150);
  release(Point{grip.x + 125, 415});
}

TEST_F(ScrollBarTest, ARangeOrPageInTheSkinIsReportedAsUnsupported) {
  platform::clear_shown_message_boxes();
  ControlScrollBar ranged(*form_, u"ranged", PropertySource::own_section);
  const auto shown = platform::shown_message_boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, u"Form {FormScroll}\nControl {ranged}\nCount Property {Max}\n");
  EXPECT_EQ(ranged.get_maximum(), 0) << "the owner sets the range";
  EXPECT_FALSE(ranged.wants_focus());
  EXPECT_FALSE(ranged.thumb().wants_focus());
}

TEST_F(ScrollBarTest, APanelShowsTheBarsItsContentNeedsAndOneBarCanCallForTheOther) {
  ScrolledPane pane(*form_, u"pane");
  // The inner area is 194 x 142 at (102, 13); a vertical bar takes 18 of
  // its width, a horizontal one 14 of its height.
  const Rect vertical_bar{279, 14, 295, 140}, horizontal_bar{103, 142, 277, 154};
  struct Case {
    const char* what;
    Size content;
    Rect inner;
    bool vertical, horizontal;
  } const cases[] = {
      {"fits", Size{194, 142}, Rect{102, 13, 296, 155}, false, false},
      {"a little too wide", Size{195, 100}, Rect{102, 13, 296, 141}, false, true},
      {"too wide, then too tall for what is left", Size{195, 130}, Rect{102, 13, 278, 141}, true, true},
      {"a little too tall", Size{100, 143}, Rect{102, 13, 278, 155}, true, false},
      {"too tall, then too wide for what is left", Size{180, 143}, Rect{102, 13, 278, 141}, true, true},
  };
  for (const Case& c : cases) {
    pane.set_content_size(c.content);
    EXPECT_EQ(pane.inner_area(), c.inner) << c.what;
    EXPECT_EQ(pane.content.rect(), c.inner) << c.what;
    EXPECT_EQ(pane.vertical_bar().is_visible(), c.vertical) << c.what;
    EXPECT_EQ(pane.horizontal_bar().is_visible(), c.horizontal) << c.what;
    if (c.vertical && c.horizontal) {
      EXPECT_EQ(pane.vertical_bar().rect(), vertical_bar) << c.what;
      EXPECT_EQ(pane.horizontal_bar().rect(), horizontal_bar) << c.what;
    }
  }
  EXPECT_TRUE(pane.vertical_bar().is_vertical());
  EXPECT_FALSE(pane.horizontal_bar().is_vertical());
  EXPECT_FALSE(pane.vertical_bar().wants_focus());

  // Grown with its form by 100 each way, the panel fits the same content
  // without bars; the bars' buttons follow their bars.
  pane.set_content_size(Size{250, 200});
  ASSERT_TRUE(pane.vertical_bar().is_visible() && pane.horizontal_bar().is_visible());
  platform::move_window(form_->window(), 0, 52, 580, 688, true);
  pump();
  EXPECT_EQ(pane.rect(), (Rect{100, 10, 400, 260}));
  EXPECT_EQ(pane.inner_area(), (Rect{102, 13, 396, 255}));
  EXPECT_FALSE(pane.vertical_bar().is_visible());
  EXPECT_FALSE(pane.horizontal_bar().is_visible());
  pane.set_content_size(Size{300, 200});
  EXPECT_EQ(pane.horizontal_bar().rect(), (Rect{103, 242, 395, 254}));
  EXPECT_EQ(pane.horizontal_bar().max_button().rect(), (Rect{385, 242, 395, 254}));
  // The lone bar stretched with the form too, and its thumb with it.
  set(*bar_, 0, 100, 10, 45);
  EXPECT_EQ(bar_->max_button().rect(), (Rect{10, 390, 40, 410}));
  EXPECT_EQ(bar_->thumb().rect(), (Rect{10, 187, 40, 233}));
}

}  // namespace
}  // namespace ui_test
