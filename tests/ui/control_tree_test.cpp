// Routing, focus and painting on a form of 200 controls in nested panels,
// driven through the device's input and read back from the device screen.

#include <gtest/gtest.h>

#include "platform/gfx/raster.h"
#include "tests/ui/control_tree.h"
#include "tests/ui/test_form.h"

namespace ui_test {
namespace {

namespace tree = control_tree;

class ControlTreeOf200 : public ControlTreeTest {
 protected:
  void SetUp() override {
    ControlTreeTest::SetUp();
    load(write_test_skin(tree::skin_source()));
    form = std::make_unique<TestForm>(&skin, u"FormTree");
    controls = std::make_unique<tree::Tree<Box>>(*form);
    for (int i = 0; i < tree::columns; ++i)
      for (int j = 0; j < tree::rows; ++j)
        for (int k = 0; k < tree::boxes; ++k) box(i, j, k).label = label(i, j, k);
    form->activate();
    pump();
    take_events();
  }
  void TearDown() override {
    controls.reset();
    form.reset();
    ControlTreeTest::TearDown();
  }

  static std::string label(int i, int j, int k) {
    return "c" + std::to_string(i) + "r" + std::to_string(j) + "/box" + std::to_string(k);
  }
  Box& box(int i, int j, int k) { return controls->at(i, j, k); }
  static Point inside(int i, int j, int k, int dx = 2, int dy = 2) {
    const Point p = tree::box_position(i, j, k);
    return Point{p.x + dx, p.y + dy};
  }
  std::string focused() {
    Control* leaf = focused_leaf(*form);
    auto* b = dynamic_cast<Box*>(leaf);
    return b ? b->name() : name_of(leaf);
  }
  // What one control heard, without its label.
  static std::vector<std::string> heard(const std::vector<std::string>& all, const std::string& who) {
    std::vector<std::string> out;
    for (const std::string& line : all)
      if (line.rfind(who + " ", 0) == 0) out.push_back(line.substr(who.size() + 1));
    return out;
  }
  // The leaves in the order Tab visits them, from the first.
  static std::vector<std::string> tab_cycle(int skipped_column = -1) {
    std::vector<int> by_tab(tree::boxes);
    for (int k = 0; k < tree::boxes; ++k) by_tab[tree::tab_order_of_box(k)] = k;
    std::vector<std::string> out;
    for (int i = 0; i < tree::columns; ++i)
      for (int j = 0; j < tree::rows; ++j)
        for (int k : by_tab)
          if (i != skipped_column) out.push_back(label(i, j, k));
    for (int j = 0; j < tree::rows; ++j) out.push_back("under" + std::to_string(j));
    return out;
  }

  std::unique_ptr<TestForm> form;
  std::unique_ptr<tree::Tree<Box>> controls;
};

TEST_F(ControlTreeOf200, APressGoesToTheFrontmostControlAndTheReleaseToTheOneThatTookIt) {
  ASSERT_EQ(controls->size(), 200u);
  // box10 lies over box0 and box1 in every row.
  const Point over = inside(1, 2, 0, 13, 18);
  press(over);
  move(inside(3, 3, 4));
  move(Point{470, 580});
  release(Point{470, 580});
  const std::vector<std::string> all = take_events();
  EXPECT_EQ(heard(all, "c1r2/box10"),
            (std::vector<std::string>{"enter", "focus", "down 133,312", "move 458,443", "move 470,580", "up 470,580"}));
  // The row took the focus first and gave it to its first control, which
  // handed it on to the pressed one.
  EXPECT_EQ(heard(all, "c1r2/box0"), (std::vector<std::string>{"focus", "blur"}));
  EXPECT_TRUE(heard(all, "c3r3/box4").empty());  // no hover while captured
  EXPECT_EQ(form->captured_control(), nullptr);
  EXPECT_EQ(focused(), "c1r2/box10");

  // Released, the pointer hovers again what it is over.
  move(inside(3, 3, 4));
  EXPECT_EQ(take_events(), (std::vector<std::string>{"c1r2/box10 leave", "c3r3/box4 enter", "c3r3/box4 move 458,443"}));

  // A tap on the empty band of a row falls through the panels to the band
  // below them.
  tap(Point{60, 2 * tree::row_height + tree::band_top + 5});
  const std::vector<std::string> band = heard(take_events(), "under2");
  EXPECT_NE(std::find(band.begin(), band.end(), "down 60,411"), band.end());
  EXPECT_NE(std::find(band.begin(), band.end(), "up 60,411"), band.end());
}

TEST_F(ControlTreeOf200, HoverLeavesBeforeItEntersAndShowsTheControlsCursor) {
  move(inside(0, 0, 5));
  move(inside(0, 0, 6));
  move(inside(2, 3, 8));
  EXPECT_EQ(take_events(), (std::vector<std::string>{"c0r0/box5 enter", "c0r0/box5 move 2,57", "c0r0/box5 leave",
                                                      "c0r0/box6 enter", "c0r0/box6 move 26,57", "c0r0/box6 leave",
                                                      "c2r3/box8 enter", "c2r3/box8 move 314,498"}));
  EXPECT_EQ(platform::get_cursor(), platform::load_cursor(platform::IDC_ARROW));
  move(inside(2, 3, 10));
  EXPECT_EQ(platform::get_cursor(), platform::load_cursor(platform::IDC_HAND));
  move(inside(2, 3, 0, 2, 40));
  EXPECT_EQ(platform::get_cursor(), platform::load_cursor(platform::IDC_ARROW));
  take_events();
  // Leaving the form's window ends the hover down the tree.
  form->on_pointer_leave();
  EXPECT_EQ(take_events(), (std::vector<std::string>{"c2r3/box0 leave"}));
}

TEST_F(ControlTreeOf200, KeysReachTheFocusedControlAndFallThroughWhenUnhandled) {
  ASSERT_EQ(focused(), "c0r0/box0");
  box(0, 0, 0).handled_keys = {static_cast<char>(rirezar::key::enter)};
  key(13);  // Enter: the control's own
  EXPECT_TRUE(form->last_key_handled);
  key('A', u'a');  // a letter nobody navigates with, then its text
  EXPECT_FALSE(form->last_key_handled);
  EXPECT_EQ(take_events(), (std::vector<std::string>{"c0r0/box0 key 9", "c0r0/box0 key 20", "c0r0/box0 text a"}));
  EXPECT_EQ(focused(), "c0r0/box0");
  key(40);  // Down, unhandled: the next in tab order
  EXPECT_TRUE(form->last_key_handled);
  EXPECT_EQ(focused(), "c0r0/box8");
  EXPECT_EQ(heard(take_events(), "c0r0/box8"), (std::vector<std::string>{"focus"}));
  key(38);  // Up
  EXPECT_EQ(focused(), "c0r0/box0");
  // Tab with Control held is the form's.
  platform::input_key_down(17);
  key(9);
  platform::input_key_up(17);
  EXPECT_FALSE(form->last_key_handled);
  EXPECT_EQ(focused(), "c0r0/box0");
}

TEST_F(ControlTreeOf200, TabWalksTheTabOrderThroughNestedPanelsAndWraps) {
  const std::vector<std::string> cycle = tab_cycle();
  ASSERT_EQ(focused(), cycle[0]);
  for (size_t step = 1; step <= cycle.size(); ++step) {
    key(9);
    ASSERT_EQ(focused(), cycle[step % cycle.size()]) << "after " << step << " tabs";
  }
  // Backwards out of the first control the focus wraps in every panel up to
  // the form, which goes on from its last control.
  key(38);
  EXPECT_EQ(focused(), "under3");
  platform::input_key_down(16);
  key(9);
  platform::input_key_up(16);
  EXPECT_EQ(focused(), "under2");
  EXPECT_TRUE(form->last_key_handled);
}

TEST_F(ControlTreeOf200, ControlsPaintBackToFrontAndOnlyTheDirtyRectangleAgain) {
  platform::Bitmap screen = platform::compose_screen();
  EXPECT_EQ(shown(screen, inside(0, 0, 0, 13, 18)), tree::box_colour(10));  // box10 over box0
  EXPECT_EQ(shown(screen, inside(0, 0, 0, 3, 3)), tree::box_colour(0));
  EXPECT_EQ(shown(screen, inside(0, 0, 1, 3, 18)), tree::box_colour(10));  // and over box1
  EXPECT_EQ(shown(screen, inside(0, 0, 1, 3, 40)), tree::box_colour(1));
  EXPECT_EQ(shown(screen, inside(3, 3, 9, 19, 49)), tree::box_colour(9));
  EXPECT_EQ(shown(screen, Point{21, 5}), form_background);
  EXPECT_EQ(shown(screen, Point{479, 1 * tree::row_height + tree::band_top}), tree::band_colour(1));

  // Raised above box10, box0 paints over it.
  box(0, 0, 0).set_zorder(2);
  box(0, 0, 0).invalidate();
  pump();
  screen = platform::compose_screen();
  EXPECT_EQ(shown(screen, inside(0, 0, 0, 13, 18)), tree::box_colour(0));
  EXPECT_EQ(shown(screen, inside(0, 0, 1, 3, 18)), tree::box_colour(10));

  // Scribble over the whole window; one box repaints, nothing else.
  const Colour scribble = platform::rgb(1, 2, 3);
  {
    platform::DeviceContext dc(form->window());
    platform::fill_rect(dc, Rect{0, 0, 480, 588}, scribble);
  }
  std::vector<int> paints_before;
  for (Box* b : controls->box) paints_before.push_back(b->paints);
  Box& target = box(2, 1, 7);
  target.invalidate();
  pump();
  EXPECT_EQ(form->last_painted, target.rect());
  screen = platform::compose_screen();
  for (int y = target.rect().top - 3; y < target.rect().bottom + 3; ++y)
    for (int x = target.rect().left - 3; x < target.rect().right + 3; ++x)
      ASSERT_EQ(shown(screen, Point{x, y}), target.rect().contains(Point{x, y}) ? target.colour : scribble)
          << x << "," << y;
  EXPECT_EQ(shown(screen, Point{0, 0}), scribble);
  EXPECT_EQ(shown(screen, Point{479, 587}), scribble);
  for (size_t n = 0; n < controls->box.size(); ++n)
    EXPECT_EQ(controls->box[n]->paints, paints_before[n] + (controls->box[n] == &target ? 1 : 0))
        << controls->box[n]->label;
}

TEST_F(ControlTreeOf200, AHiddenPanelTakesItsControlsOutOfPaintingHitsAndFocus) {
  controls->column[1]->set_visible(false);
  pump();
  platform::Bitmap screen = platform::compose_screen();
  EXPECT_EQ(shown(screen, inside(1, 0, 3)), form_background);
  EXPECT_EQ(shown(screen, inside(0, 0, 3)), tree::box_colour(3));
  EXPECT_FALSE(box(1, 2, 3).is_effectively_visible());
  EXPECT_TRUE(box(1, 2, 3).is_visible());
  tap(inside(1, 2, 3));
  EXPECT_TRUE(take_events().empty());
  const std::vector<std::string> cycle = tab_cycle(1);
  for (size_t step = 1; step <= cycle.size(); ++step) {
    key(9);
    ASSERT_EQ(focused(), cycle[step % cycle.size()]) << "after " << step << " tabs";
  }
  const int painted = box(1, 0, 0).paints;
  form->invalidate(Point{}, Size{480, 588});
  pump();
  EXPECT_EQ(box(1, 0, 0).paints, painted);

  controls->column[1]->set_visible(true);
  pump();
  EXPECT_EQ(shown(platform::compose_screen(), inside(1, 0, 3)), tree::box_colour(3));
  tap(inside(1, 2, 3));
  EXPECT_FALSE(heard(take_events(), "c1r2/box3").empty());
}

TEST_F(ControlTreeOf200, ADisabledPanelTakesNoPointerInputAndNoFocusButIsStillPainted) {
  move(inside(2, 1, 0));
  take_events();
  controls->row_of(2, 2).set_enabled(false);
  EXPECT_FALSE(box(2, 2, 4).is_effectively_enabled());
  move(inside(2, 2, 4));
  EXPECT_EQ(take_events(), (std::vector<std::string>{"c2r1/box0 leave"}));
  // The tap still gives the focus to the enabled column around the row.
  tap(inside(2, 2, 4));
  for (const std::string& line : take_events()) EXPECT_NE(line.rfind("c2r2/", 0), 0u) << line;
  form->invalidate(Point{}, Size{480, 588});
  pump();
  EXPECT_EQ(shown(platform::compose_screen(), inside(2, 2, 4)), tree::box_colour(4));
  for (size_t step = 0; step < tab_cycle().size(); ++step) {
    key(9);
    ASSERT_NE(focused().rfind("c2r2/", 0), 0u) << "after " << step << " tabs";
  }

  // Disabling a panel under a held press releases it where it was pressed;
  // the focus leaves for the first control that takes it.
  press(inside(3, 0, 2));
  take_events();
  controls->column[3]->set_enabled(false);
  release(inside(3, 0, 2, 5, 5));
  EXPECT_EQ(take_events(), (std::vector<std::string>{"c3r0/box2 up 410,2", "c3r0/box2 leave", "c3r0/box2 blur",
                                                      "c0r0/box0 focus"}));
}

}  // namespace
}  // namespace ui_test
