// Pictures, labels and progress bars: how a picture fits its control, how
// a label splits, sizes and draws its text, how a progress bar reads the
// pointer and draws its value; and every simple control laid out again when
// its form is resized.

#include "tests/ui/button_test_support.h"
#include "ui/control_button.h"
#include "ui/control_cyclobox.h"
#include "ui/control_frame.h"
#include "ui/control_picture.h"
#include "ui/control_progress.h"
#include "ui/frame_lines.h"
#include "ui/text_output.h"

namespace ui_test {
namespace {

using rirezar::ControlFrame;
using rirezar::ControlPicture;
using rirezar::ControlProgress;
using rirezar::FontHandle;

// Goes in front of each skin text below. A case then adds only its forms, and any pictures go
// alongside as separate files.
const std::string skin_header = "version \"v\"\nresolution 480 640\n";
using Lines = std::vector<std::u16string>;

// Every character 10 pixels wide.
int32_t ten_each(std::u16string_view text) { return static_cast<int32_t>(text.size()) * 10; }

// Needs no skin, window or font, hence a plain TEST. With ten_each as the measure, a width of 50
// holds five characters. A line exactly as wide as the limit still fits: "aaa bbb" measures 70 and
// stays whole at 70, while adding " ccc" makes 110 and sends "ccc" to the next line.
TEST(FrameLines, WrappingBreaksAtBlanksLineFeedsAndTheMarker) {
  struct Case {
    const char16_t* text;
    bool wrap;
    // Has no effect when wrap is false: "one two three" measures 130 and stays one line at a width
    // of 30.
    int32_t width;
    Lines lines;
  } const cases[] = {
      // Without wrapping the text is one line, marker and all.
      {u"one\\ntwo", false, 30, {u"one\\ntwo"}},
      {u"one two three", false, 30, {u"one two three"}},
      {u"one\\ntwo", true, 1000, {u"one", u"two"}},
      {u"one\ntwo\n", true, 1000, {u"one", u"two", u""}},
      {u"a\\b\\", true, 1000, {u"a\\b\\"}},  // a backslash alone is text
      // A line too wide ends at its last blank, which is dropped.
      {u"aaa bbb ccc", true, 70, {u"aaa bbb", u"ccc"}},
      {u"aaa bbb ccc ddd", true, 70, {u"aaa bbb", u"ccc ddd"}},
      // The last word of a line wraps like any other.
      {u"aaa bbb", true, 50, {u"aaa", u"bbb"}},
      {u"aaa bbb\\nc", true, 50, {u"aaa", u"bbb", u"c"}},
      // A word wider than the line stays whole.
      {u"abcdefghij k", true, 50, {u"abcdefghij", u"k"}},
      // Tabs and zero-width spaces are break opportunities too.
      {u"aaa\tbbb", true, 50, {u"aaa", u"bbb"}},
      {u"aaa\u200Bbbb", true, 50, {u"aaa", u"bbb"}},
      {u"", true, 50, {u""}},
  };
  // The measuring function is passed in, so the expected breaks do not depend on the fonts
  // installed.
  for (const Case& c : cases)
    EXPECT_EQ(rirezar::split_frame_text(c.text, c.wrap, c.width, &ten_each), c.lines)
        << platform::to_utf8(c.text) << " in " << c.width;
}

class SimpleControls : public ControlTreeTest {
 protected:
  // Composes the whole screen on each call, which suits a few single points. Loops over many
  // pixels compose once and read that bitmap instead.
  Colour shown_at(Point p) { return shown(platform::compose_screen(), p); }
  // The rows of the form (client coordinates) where the screen shows
  // anything but the form's background between two columns.
  std::vector<int32_t> inked_rows(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    // One snapshot serves the whole scan. The left and top bounds are included, the right and
    // bottom ones are not.
    const platform::Bitmap screen_now = platform::compose_screen();
    // Filled from top to bottom, so front() is the highest inked row and back() the lowest. It
    // stays empty when nothing was drawn, so callers must check for that before using either.
    std::vector<int32_t> rows;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x)
        if (shown(screen_now, Point{x, y}) != form_background) {
          rows.push_back(y);
          // One inked pixel is enough. Leaving the row here keeps it from being listed twice.
          break;
        }
    return rows;
  }
};

TEST_F(SimpleControls, AWrappedLabelStacksItsLinesByItsAlignmentAndCutsThemAtItsBottom) {
  // The text is a raw string, so the skin holds two backslashes before the n. Reading the skin
  // leaves one, which gives the marker that wrapping breaks at, as the lines checked below show.
  load(write_test_skin(skin_header + R"(form "FormLabels" {
  point Size 480 588
  control "top" { point Position 0 0 point Size 200 120 int Wrap 1 text VAlignment "TOP" point BorderMin 0 10 text Text "one\\ntwo" }
  control "bottom" { point Position 0 200 point Size 200 120 int Wrap 1 text VAlignment "BOTTOM" point BorderMin 0 10 text Text "one\\ntwo" }
  control "cut" { point Position 0 400 point Size 200 30 int Wrap 1 int Ellipsis 1 text VAlignment "TOP" text Text "first\\nsecond line" }
  control "sized" { point Position 300 0 point Size 10 10 int Wrap 1 int AutoSize 1 point BorderMin 3 4 text Text "a\\nbb" }
  control "plain" { point Position 300 100 point Size 10 10 text Text "a\\nbb" }
}
)"));
  TestForm form(&skin, u"FormLabels");
  ControlFrame top(form, u"top", PropertySource::own_section), bottom(form, u"bottom", PropertySource::own_section),
      cut(form, u"cut", PropertySource::own_section), sized(form, u"sized", PropertySource::own_section),
      plain(form, u"plain", PropertySource::own_section);
  // The labels have to be drawn before the screen is read. The checks on lines() and the sizes
  // need no drawing.
  pump();
  EXPECT_EQ(top.lines(), (Lines{u"one", u"two"}));
  // Without Wrap the marker stays in the text as a backslash and an n, and the label keeps a
  // single line.
  EXPECT_EQ(plain.lines(), (Lines{u"a\\nbb"}));
  // The skin names no font for these labels, so the expected places are worked out from
  // measurements of the default font rather than from fixed pixel counts.
  const FontHandle font(rirezar::default_font_description(1));
  const int32_t line = rirezar::measure_text(font, u"one").height;

  // This label covers rows 0 to 120 with a border of 10, so its two lines must lie between row 10
  // and row 10 + 2 * line.
  const std::vector<int32_t> top_rows = inked_rows(0, 200, 0, 120);
  ASSERT_FALSE(top_rows.empty());
  EXPECT_GE(top_rows.front(), 10);
  EXPECT_LT(top_rows.back(), 10 + 2 * line);
  // The same two lines counted from the other end: the label ends at row 320, the border takes 10,
  // and the ink must lie in the 2 * line rows above 310.
  const std::vector<int32_t> bottom_rows = inked_rows(0, 200, 200, 320);
  ASSERT_FALSE(bottom_rows.empty());
  EXPECT_GE(bottom_rows.front(), 320 - 10 - 2 * line);
  EXPECT_LT(bottom_rows.back(), 320 - 10);

  // Only the first line fits: in the second line's place an ellipsis,
  // narrower than the line would have been.
  int32_t rightmost = 0;
  const platform::Bitmap screen_now = platform::compose_screen();
  // Scans the rows of the label below its first line, from 400 + line to its bottom at 430, and
  // keeps the rightmost inked column. It stays 0 if that strip is blank.
  for (int32_t y = 400 + line; y < 430; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (shown(screen_now, Point{x, y}) != form_background) rightmost = std::max(rightmost, x);
  EXPECT_GT(rightmost, 0) << "the ellipsis is drawn";
  // The label starts at column 0, so a column is also a distance from its left edge and can be
  // compared with a text width directly.
  EXPECT_LT(rightmost, rirezar::measure_text(font, u"…").width + 1);

  // AutoSize asks for room for every line within the borders; without it
  // the borders alone.
  EXPECT_EQ(sized.natural_size(),
            (Size{3 + 3 + rirezar::measure_text(font, u"bb").width, 4 + 4 + 2 * line}));
  // The measured size replaces the 10 x 10 given in the skin. The label without AutoSize keeps its
  // 10 x 10.
  EXPECT_EQ(sized.get_design_size(), sized.natural_size());
  EXPECT_EQ(plain.get_design_size(), (Size{10, 10}));
}

TEST_F(SimpleControls, AOneLineLabelIsPlacedByBothAlignmentsAndEndsInAnEllipsisWhenItDoesNotFit) {
  load(write_test_skin(skin_header + R"(form "FormLabel" {
  point Size 480 588
  control "right" { point Position 0 0 point Size 300 40 text HAlignment "RIGHT" text Text "abc" }
  control "long" { point Position 0 100 point Size 60 40 int Ellipsis 1 text HAlignment "LEFT" text Text "a rather long text" }
  control "grey" { point Position 0 200 point Size 300 40 colour Normal 0 0 0 colour Disabled 0 200 0 text Text "WWW" }
}
)"));
  TestForm form(&skin, u"FormLabel");
  ControlFrame right(form, u"right", PropertySource::own_section), longer(form, u"long", PropertySource::own_section),
      grey(form, u"grey", PropertySource::own_section);
  // Disabled before the first drawing, so the only text colour this label should show is its
  // Disabled one.
  grey.set_enabled(false);
  pump();
  // The three labels stand 100 rows apart, so one pass over 40 rows reads them all from a single
  // snapshot by adding 0, 100 or 200 to y.
  const platform::Bitmap screen_now = platform::compose_screen();
  int32_t leftmost = 300, last = 0;
  bool green = false;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 300; ++x) {
      if (shown(screen_now, Point{x, y}) != form_background) leftmost = std::min(leftmost, x);
      // Columns up to 299 are read although this label is only 60 wide, so text running out of its
      // box would be noticed.
      if (shown(screen_now, Point{x, y + 100}) != form_background) last = std::max(last, x);
      const Colour c = shown(screen_now, Point{x, y + 200});
      // Bounds rather than an exact 0 200 0, since the edges of drawn letters can be blends with
      // the background.
      if (platform::green_of(c) > 150 && platform::red_of(c) < 100) green = true;
    }
  // Text set against the right edge at 300 starts about its own width before it. Two pixels of
  // leeway are allowed.
  EXPECT_GT(leftmost, 300 - rirezar::measure_text(FontHandle(rirezar::default_font_description(1)), u"abc").width - 2);
  EXPECT_LT(last, 60) << "cut to the box";
  EXPECT_TRUE(green) << "the disabled colour";
  EXPECT_FALSE(right.wants_focus());
}

// The picture is 20 x 20 and its scale is the smaller of the two ratios, at most 1. In a 10 x 40
// control that is 0.5, giving 10 x 10 with (40 - 10) / 2 = 15 above it. In 40 x 5 it is 0.25,
// giving 5 x 5, and the 17.5 left of it is cut to 17.
TEST_F(SimpleControls, APictureShrinksToFitKeepingItsShapeNeverGrowsAndIsNeverHit) {
  struct Case {
    const char* align;
    Size control;
    Rect placed;  // relative to the control
  } const cases[] = {
      {"", {40, 40}, {10, 10, 30, 30}},                                         // 20 x 20 centred
      {"text PictureHAlignment \"LEFT\" text PictureVAlignment \"TOP\"", {40, 40}, {0, 0, 20, 20}},
      {"text PictureHAlignment \"RIGHT\" text PictureVAlignment \"BOTTOM\"", {40, 40}, {20, 20, 40, 40}},
      {"", {10, 40}, {0, 15, 10, 25}},  // half as wide: half the size
      {"", {40, 5}, {17, 0, 22, 5}},
      {"text PictureHAlignment \"middle\"", {40, 40}, {10, 10, 30, 30}},  // unknown names keep the default
  };
  for (const Case& c : cases) {
    // The floor covers the whole form at a lower ZOrder than the picture, so a tap that the
    // picture lets through has a control to land on.
    load(write_test_skin(skin_header + "form \"FormPicture\" {\n  point Size 480 588\n"
                                       "  control \"floor\" { point Size 480 588 int ZOrder -1 }\n"
                                       "  control \"pic\" { point Position 100 100 point Size " +
                             std::to_string(c.control.width) + " " + std::to_string(c.control.height) + " " +
                             "picture Picture \"p\" 0 0 0 0 20 20 20 20 stretch " + c.align + " }\n}\n",
                         {{"p.bmp", encode_bmp24(solid(20, 20, 0x00FF00))}}));
    TestForm form(&skin, u"FormPicture");
    Box floor(form, u"floor");
    ControlPicture picture(form, u"pic", PropertySource::own_section);
    pump();
    const Rect placed = picture.picture_rect();
    EXPECT_EQ(placed, (Rect{100 + c.placed.left, 100 + c.placed.top, 100 + c.placed.right, 100 + c.placed.bottom}))
        << c.align << " in " << c.control.width << "x" << c.control.height;
    EXPECT_EQ(shown_at(Point{placed.left, placed.top}), platform::rgb(0, 255, 0));
    // Drops what was noted while the form was built and drawn, so that only the tap's events are
    // searched.
    take_events();
    // Taps a pixel just seen to be green, so the picture is passed over even where it is visibly
    // drawn.
    tap(Point{placed.left, placed.top});
    const std::vector<std::string> floor_heard = take_events();
    EXPECT_NE(std::find(floor_heard.begin(), floor_heard.end(),
                        "floor down " + std::to_string(placed.left) + "," + std::to_string(placed.top)),
              floor_heard.end())
        << "the floor below got the tap";
    EXPECT_FALSE(picture.wants_focus());
    platform::destroy_window(form.window());
  }
}

TEST_F(SimpleControls, APointOfAProgressBarStandsForAValueAlongItInsideHalfTheTrack) {
  struct Case {
    int orientation;
    int32_t track;
    Size size;
    Point point;  // relative to the bar
    double value;
  } const cases[] = {
      {3, 10, {110, 20}, {55, 5}, 0.5},  {3, 10, {110, 20}, {5, 5}, 0.0},     {3, 10, {110, 20}, {105, 5}, 1.0},
      {3, 10, {110, 20}, {-40, 5}, 0.0}, {3, 10, {110, 20}, {400, 5}, 1.0},   {1, 10, {110, 20}, {30, 5}, 0.75},
      {0, 10, {20, 110}, {5, 30}, 0.25}, {2, 10, {20, 110}, {5, 30}, 0.75},   {3, 0, {100, 20}, {25, 5}, 0.25},
      {3, 11, {111, 20}, {55, 5}, 0.5},  // half the track truncated
      {3, 20, {20, 20}, {10, 5}, 0.0},   // no room to travel: always 0
  };
  for (const Case& c : cases) {
    load(write_test_skin(skin_header + "form \"FormBar\" {\n  point Size 480 588\n  control \"bar\" { point Position 7 9 point Size " +
                              std::to_string(c.size.width) + " " + std::to_string(c.size.height) +
                              " int Orientation " + std::to_string(c.orientation) + " int TrackSize " +
                              std::to_string(c.track) + " }\n}\n"));
    TestForm form(&skin, u"FormBar");
    ControlProgress bar(form, u"bar", PropertySource::own_section);
    // value_at takes form coordinates, so the bar's position of 7, 9 is added. No pump is needed
    // before it, as it depends on the layout and not on drawing.
    EXPECT_DOUBLE_EQ(bar.value_at(Point{7 + c.point.x, 9 + c.point.y}), c.value)
        << "orientation " << c.orientation << " at " << c.point.x << "," << c.point.y;
    platform::destroy_window(form.window());
  }
}

TEST_F(SimpleControls, DraggingAProgressBarTellsWhereTheValueWouldBeAndLeavesTheValueToItsOwner) {
  load(write_test_skin(skin_header + R"(form "FormBar" {
  point Size 480 588
  control "bar" { point Position 0 0 point Size 110 20 int TrackSize 10 }
}
)"));
  Heard heard;
  TestForm form(&skin, u"FormBar", &heard);
  ControlProgress bar(form, u"bar", PropertySource::own_section);
  pump();
  // With 100 pixels of travel and half a track of 5, the press at 55 reports 0.50 and the move to
  // 80 reports 0.75. The release adds no report.
  press(Point{55, 10});
  move(Point{80, 10});
  release(Point{80, 10});
  move(Point{30, 10});  // no longer tracking
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"track bar 0.50", "track bar 0.75"}));
  // Tracking only reports. The value changes when the owner calls set_value.
  EXPECT_EQ(bar.get_value(), 0.0);
  EXPECT_FALSE(bar.is_tracking());
  // A double tap does not start tracking.
  platform::advance_tick_count(1000);
  // The clock was moved on so that this press counts as a fresh one. No time passes before the
  // next press, which makes that one the double tap.
  press(Point{55, 10});
  release(Point{55, 10});
  // Throws away the report of the first press, leaving only what the double tap might add.
  heard.take();
  press(Point{55, 10});
  move(Point{80, 10});
  release(Point{80, 10});
  platform::advance_tick_count(1000);
  EXPECT_EQ(heard.take(), (std::vector<std::string>{})) << "the second press came as a double tap";

  bar.set_value(0.3);
  bar.set_value(0.3);
  bar.set_value(7);
  bar.set_value(-1);
  // Four calls but three reports, since setting 0.3 again changes nothing. The -1 ends up as 0,
  // the low end of the range.
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"state bar", "state bar", "state bar"}));
  EXPECT_EQ(bar.get_value(), 0.0);
}

TEST_F(SimpleControls, AProgressBarFillsFromItsStartAndDrawsItsTrackWhereTheFillEnds) {
  // Background blue, progress green, track red; 100 x 100 with a 10 pixel
  // track at a value of 0.25, so the fill ends 22 pixels in.
  struct Case {
    int orientation;
    // The track covers 22 to 32 pixels from the start of the fill, so 5 lies in the fill, 25 on
    // the track and 60 beyond it. Counted from the far side the track is 68 to 78, hence the 72
    // for orientations 1 and 2.
    Point filled, empty, track;  // relative to the bar
  } const cases[] = {
      {3, {5, 50}, {60, 50}, {25, 50}},
      {1, {95, 50}, {30, 50}, {72, 50}},
      {0, {50, 5}, {50, 60}, {50, 25}},
      {2, {50, 95}, {50, 30}, {50, 72}},
  };
  for (const Case& c : cases) {
    load(write_test_skin(skin_header + "form \"FormBar\" {\n  point Size 480 588\n  control \"bar\" { point Position 10 10 "
                                       "point Size 100 100 int TrackSize 10 int Orientation " +
                             std::to_string(c.orientation) + " " + whole_picture("Background", "b") +
                             whole_picture("Progress", "g") + whole_picture("Track", "r") +
                             whole_picture("TrackDisabled", "d") + " }\n}\n",
                         one_colour_pictures({{"b", 0x0000FF}, {"g", 0x00FF00}, {"r", 0xFF0000}, {"d", 0x808080}})));
    TestForm form(&skin, u"FormBar");
    ControlProgress bar(form, u"bar", PropertySource::own_section);
    bar.set_value(0.25);
    pump();
    // Turns a point of the bar into one of the form by adding the bar's position, and takes a new
    // snapshot each time, so it also sees the redrawing after the bar is disabled.
    auto at = [&](Point p) { return shown_at(Point{10 + p.x, 10 + p.y}); };
    const std::string what = "orientation " + std::to_string(c.orientation);
    EXPECT_EQ(at(c.filled), platform::rgb(0, 255, 0)) << what;
    EXPECT_EQ(at(c.empty), platform::rgb(0, 0, 255)) << what;
    EXPECT_EQ(at(c.track), platform::rgb(255, 0, 0)) << what;
    // Disabling swaps the track's picture for TrackDisabled, and the pump lets the bar be redrawn
    // before the same point is read again.
    bar.set_enabled(false);
    pump();
    EXPECT_EQ(at(c.track), platform::rgb(128, 128, 128)) << what;
    platform::destroy_window(form.window());
  }
}

// Every control made here is laid out by its anchors when its form grows,
// and what it lays out inside itself follows.
TEST_F(SimpleControls, EveryControlFollowsAResizeOfItsForm) {
  // The form grows from 200 to 400 wide and keeps its height, so only AnchorX matters: BOTH_SIDE
  // adds the 200 to a control's width, MAX_SIDE moves it 200 to the right. The form "Choice" is
  // the template from which the cyclobox takes its three buttons.
  load(write_test_skin(skin_header + R"(form "FormGrow" {
  point Size 200 300
  control "button" { point Position 10 10 point Size 100 30 text AnchorX "BOTH_SIDE" point BorderMin 5 5 }
  control "label" { point Position 10 50 point Size 100 60 text AnchorX "BOTH_SIDE" int Wrap 1 text Text "aaa bbb ccc ddd eee fff" }
  control "picture" { point Position 10 120 point Size 40 40 text AnchorX "MAX_SIDE" picture Picture "p" 0 0 0 0 20 20 20 20 stretch }
  control "bar" { point Position 10 170 point Size 110 20 int TrackSize 10 text AnchorX "BOTH_SIDE" }
  control "choice" { point Position 10 200 point Size 100 30 text AnchorX "BOTH_SIDE" text FormTemplate "Choice" }
}
form "Choice" {
  point Size 100 30
  control "btnLeft" { point Position 0 0 point Size 20 30 }
  control "btnItem" { point Position 20 0 point Size 60 30 text AnchorX "BOTH_SIDE" }
  control "btnRight" { point Position 80 0 point Size 20 30 text AnchorX "MAX_SIDE" }
}
)",
                       {{"p.bmp", encode_bmp24(solid(20, 20, 0x00FF00))}}));
  TestForm form(&skin, u"FormGrow", nullptr, Size{200, 300});
  rirezar::ControlButton button(form, u"button", PropertySource::own_section);
  ControlFrame label(form, u"label", PropertySource::own_section);
  ControlPicture picture(form, u"picture", PropertySource::own_section);
  ControlProgress bar(form, u"bar", PropertySource::own_section);
  rirezar::ControlCyclobox choice(form, u"choice", PropertySource::own_section);
  // The number of lines depends on the font, so it is compared before and after rather than fixed.
  // It must start above one for a drop to be possible.
  const size_t narrow_lines = label.lines().size();
  EXPECT_GT(narrow_lines, 1u);

  platform::move_window(form.window(), 0, 52, 400, 300, true);
  pump();
  // The button now spans 10 to 310, and its border of 5 leaves 15 to 305.
  EXPECT_EQ(button.text_area(), (Rect{15, 15, 305, 35}));
  EXPECT_LT(label.lines().size(), narrow_lines) << "split again for the new width";
  // The control moved from x 10 to 210 and stays 40 wide, so the 20 pixel picture centred in it
  // starts at 220.
  EXPECT_EQ(picture.picture_rect(), (Rect{220, 130, 240, 150}));
  // The bar is now 310 long with 300 to travel, so 155 along it is (155 - 5) / 300 = 0.5. With the
  // old length the same point would be past the end.
  EXPECT_DOUBLE_EQ(bar.value_at(Point{10 + 155, 175}), 0.5);
  // The anchors inside the template act on the cyclobox's own new width: the right button keeps
  // its 20 pixels at the end, 290 to 310, and the item button takes up all the growth between the
  // two arrows.
  EXPECT_EQ(choice.right_button().rect(), (Rect{290, 200, 310, 230}));
  EXPECT_EQ(choice.item_button().rect(), (Rect{30, 200, 290, 230}));
}

}  // namespace
}  // namespace ui_test
