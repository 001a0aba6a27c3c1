// The grid: columns of fixed and flexible widths, its layout after a resize,
// which rows it paints, where a tap lands, the single-row and multi-row
// selection rules with the pointer and keys, Enter held and the
// application key, editing a cell in place, and rows removed under a
// selection. Timings run on the test clock.

#include <set>

#include "base/active_scheduler.h"
#include "tests/ui/button_test_support.h"
#include "ui/control_grid.h"
#include "ui/control_list_generic.h"
#include "ui/grid_selection_multi_row.h"
#include "ui/grid_selection_single_row.h"

namespace ui_test {
namespace {

using rirezar::CellEvent;
using rirezar::ControlGrid;
using rirezar::EditResult;
using rirezar::GridSelectionStrategyMultiRowCE;
using rirezar::GridSelectionStrategySingleRow;
using rirezar::HeaderEvent;
namespace key = rirezar::key;

constexpr uint32_t vk_page_up = 0x21, vk_page_down = 0x22, vk_end = 0x23, vk_home = 0x24, vk_apps = 0x5D;

// A grid of 300 x 230 at (20, 20) that grows with its form, rows 20 high,
// bars 20 wide; a box before it and one after it in the tab order.
const std::string grid_skin = R"(version "v"
resolution 480 640
form "FormGrid" {
  point Size 480 588
  control "before" { point Position 0 0 point Size 10 10 int TabOrder 1 }
  control "grid" {
    point Position 20 20 point Size 300 230 text AnchorX "BOTH_SIDE" text AnchorY "BOTH_SIDE" int TabOrder 2
    text KindScroll "VBar" text KindHScroll "HBar" int ScrollWidth 20 int ItemHeight 20
  }
  control "after" { point Position 0 560 point Size 10 10 int TabOrder 3 }
}
kind "Up" { }
kind "Down" { }
kind "Space" { }
kind "Thumb" { }
kind "Editor" { colour Colour 0 0 255 }
kind "VBar" { text KindMin "Up" text KindMax "Down" text KindSpace "Space" text KindTrack "Thumb" int MinButtonSize 20 int MaxButtonSize 20 int Vertical 1 }
kind "HBar" { text KindMin "Up" text KindMax "Down" text KindSpace "Space" text KindTrack "Thumb" int MinButtonSize 20 int MaxButtonSize 20 }
)";

std::string cell_text(const CellEvent& e) {
  return std::to_string(e.column) + "," + std::to_string(e.row) + " +" + std::to_string(e.offset.x) + "," +
         std::to_string(e.offset.y) + " @" + std::to_string(e.point.x) + "," + std::to_string(e.point.y) +
         (e.double_tap ? " double" : "");
}

// Everything a grid tells its owner, one line each.
struct GridHeard : Heard {
  void on_item_click_broadcast(Control*, const CellEvent& e) override { lines.push_back("item " + cell_text(e)); }
  void on_item_alternative_click_broadcast(Control*, const CellEvent& e) override {
    lines.push_back("alt-item " + cell_text(e));
  }
  void on_header_click(Control*, const HeaderEvent& e) override {
    lines.push_back("header " + std::to_string(e.column) + " +" + std::to_string(e.offset.x) + "," +
                    std::to_string(e.offset.y));
  }
  void on_header_alternative_click(Control*, const HeaderEvent& e) override {
    lines.push_back("alt-header " + std::to_string(e.column));
  }
  void on_item_edited(Control*, const EditResult& r) override {
    lines.push_back("edited " + std::to_string(r.column) + "," + std::to_string(r.row) +
                    (r.accepted ? " accepted" : " cancelled"));
  }
  void on_highlight_changed(Control*) override { lines.push_back("highlight"); }
  // Only what the grid itself says: the buttons' states are left out.
  std::vector<std::string> grid_lines() {
    std::vector<std::string> kept;
    for (std::string& line : take())
      if (line.rfind("state", 0) != 0 && line.rfind("changed", 0) != 0) kept.push_back(std::move(line));
    return kept;
  }
};

// A grid of the test's own: its columns and rows as the test sets them,
// cells filled with one colour per state, and every row it paints counted.
template <typename Strategy>
class TestGrid : public ControlGrid, public Strategy {
 public:
  TestGrid(Container& container, std::vector<int32_t> widths, int32_t items, int32_t header = 0)
      : ControlGrid(container, u"grid", PropertySource::own_section),
        widths_(std::move(widths)),
        items_(items),
        header_(header) {
    refresh();
  }

  int32_t get_item_count() const override { return items_; }
  int32_t get_column_count() const override { return static_cast<int32_t>(widths_.size()); }
  int32_t get_column_width(int32_t column) const override { return widths_.at(static_cast<size_t>(column)); }
  int32_t get_header_height() const override { return header_; }

  void paint_cell(int32_t, int32_t row, Canvas canvas, Point position, Size size, bool selected,
                  bool highlighted) override {
    ++cell_paints;
    painted_rows.insert(row);
    canvas->fill_rect(position, size, colour_of(selected, highlighted));
  }
  void paint_header_cell(int32_t, Canvas canvas, Point position, Size size) override {
    ++header_paints;
    canvas->fill_rect(position, size, header_colour);
  }

  void set_items(int32_t items, std::vector<int32_t> widths) {
    items_ = items;
    widths_ = std::move(widths);
  }
  void forget_paints() {
    cell_paints = header_paints = 0;
    painted_rows.clear();
  }
  static Colour colour_of(bool selected, bool highlighted) {
    return platform::rgb(selected ? 200 : 20, highlighted ? 200 : 20, 100);
  }

  static constexpr Colour header_colour = platform::rgb(90, 90, 90);
  int cell_paints = 0, header_paints = 0;
  std::set<int32_t> painted_rows;

 private:
  std::vector<int32_t> widths_;
  int32_t items_;
  int32_t header_;
};

using MultiGrid = TestGrid<GridSelectionStrategyMultiRowCE>;
using SingleGrid = TestGrid<GridSelectionStrategySingleRow>;

// A list over a vector of numbers, one row each.
class NumberList : public rirezar::ControlListGeneric<int>, public GridSelectionStrategySingleRow {
 public:
  explicit NumberList(Container& container) : ControlListGeneric(container, u"grid", PropertySource::own_section) {
    refresh();
  }
  int32_t get_column_count() const override { return 1; }
  void paint_cell(int32_t, int32_t, Canvas, Point, Size, bool, bool) override {}
};
class NumberListMulti : public rirezar::ControlListGeneric<int>, public GridSelectionStrategyMultiRowCE {
 public:
  explicit NumberListMulti(Container& container)
      : ControlListGeneric(container, u"grid", PropertySource::own_section) {
    refresh();
  }
  int32_t get_column_count() const override { return 1; }
  void paint_cell(int32_t, int32_t, Canvas, Point, Size, bool, bool) override {}
};

class GridTest : public ControlTreeTest {
 public:
  void SetUp() override {
    ControlTreeTest::SetUp();
    // Enter held runs on the program's timers.
    scheduler_ = std::make_unique<CActiveScheduler>();
    load(write_test_skin(grid_skin));
    form_ = std::make_unique<TestForm>(&skin, u"FormGrid", &heard);
    before_ = std::make_unique<Box>(*form_, u"before");
    after_ = std::make_unique<Box>(*form_, u"after");
  }
  void TearDown() override {
    after_.reset();
    before_.reset();
    form_.reset();
    scheduler_.reset();
    ControlTreeTest::TearDown();
  }

  // The grid focused in the active form.
  void focus(Control& grid) {
    form_->activate();
    form_->set_focus(&grid);
    pump();
    heard.take();
  }
  bool key_down(rirezar::KeyCode key) { return form_->handle(rirezar::event::KeyDown{key}); }
  void alternative_tap(Point p) {
    form_->handle(rirezar::event::PointerDown{rirezar::PointerButton::alternative, p, false});
    form_->handle(rirezar::event::PointerUp{rirezar::PointerButton::alternative, p, false});
  }
  // Paints the whole form again.
  void repaint() {
    form_->invalidate(Point{}, form_->size());
    pump();
  }
  // A point inside row `row` of those shown (0 the first shown), column at x.
  static Point row_point(const ControlGrid& grid, int32_t shown_row, int32_t x = 50, int32_t header = 0) {
    return Point{grid.painter().position().x + x, grid.painter().position().y + header + shown_row * 20 + 5};
  }
  static std::set<int32_t> selection(const GridSelectionStrategyMultiRowCE& grid) {
    return {grid.selected_rows().begin(), grid.selected_rows().end()};
  }

  GridHeard heard;
  std::unique_ptr<CActiveScheduler> scheduler_;
  std::unique_ptr<TestForm> form_;
  std::unique_ptr<Box> before_, after_;
};

TEST_F(GridTest, FlexibleColumnsShareWhatTheFixedOnesLeaveByWeightAndTheLastTakesTheRest) {
  struct Case {
    const char* what;
    std::vector<int32_t> widths;
    int32_t items;
    std::vector<int32_t> positions;
    bool vertical, horizontal;
  } const cases[] = {
      {"two equal shares", {40, -1, -1}, 5, {0, 40, 120, 200}, false, false},
      {"weights 1 and 2, truncated", {40, -1, -2}, 5, {0, 40, 93, 200}, false, false},
      {"a fixed column between", {-1, 30, -1}, 5, {0, 85, 115, 200}, false, false},
      {"flexible only", {-3, -1}, 5, {0, 150, 200}, false, false},
      {"less room beside a vertical bar", {40, -1, -1}, 100, {0, 40, 110, 180}, true, false},
      {"fixed wider than the grid", {150, -1, 100}, 5, {0, 150, 150, 250}, false, true},
      {"no columns", {}, 5, {0}, false, false},
  };
  MultiGrid grid(*form_, {40, -1, -1}, 5);
  for (const Case& c : cases) {
    grid.set_items(c.items, c.widths);
    grid.set_rect(Point{20, 20}, Size{200, 230});
    EXPECT_EQ(grid.column_positions(), c.positions) << c.what;
    EXPECT_EQ(grid.vertical_bar().is_visible(), c.vertical) << c.what;
    EXPECT_EQ(grid.horizontal_bar().is_visible(), c.horizontal) << c.what;
  }
  // The horizontal bar runs over the columns' pixels a painter's width at a
  // time.
  grid.set_items(5, {150, -1, 100});
  grid.set_rect(Point{20, 20}, Size{200, 230});
  EXPECT_EQ(grid.horizontal_bar().get_maximum(), 250);
  EXPECT_EQ(grid.horizontal_bar().get_page(), 200);
}

TEST_F(GridTest, AResizedGridLaysOutItsColumnsPageAndBarsAgain) {
  MultiGrid grid(*form_, {40, -1, -1}, 15, 30);
  // 15 rows of 20 below a header of 30 need 330: a bar of 20 takes its
  // width.
  EXPECT_EQ(grid.painter().rect(), (Rect{20, 20, 300, 250}));
  EXPECT_EQ(grid.column_positions(), (std::vector<int32_t>{0, 40, 160, 280}));
  EXPECT_EQ(grid.visible_row_count(), 10);
  EXPECT_EQ(grid.vertical_bar().rect(), (Rect{300, 20, 320, 250}));
  EXPECT_EQ(grid.vertical_bar().get_maximum(), 15);

  platform::move_window(form_->window(), 0, 52, 580, 788, true);
  pump();
  // Now 400 x 430: everything fits, the bar goes and the columns widen.
  EXPECT_EQ(grid.rect(), (Rect{20, 20, 420, 450}));
  EXPECT_EQ(grid.painter().rect(), (Rect{20, 20, 420, 450}));
  EXPECT_FALSE(grid.vertical_bar().is_visible());
  EXPECT_EQ(grid.column_positions(), (std::vector<int32_t>{0, 40, 220, 400}));
  // Room for 20 rows; the page is no longer than the 15 there are.
  EXPECT_EQ(grid.visible_row_count(), 15);
}

TEST_F(GridTest, TenThousandRowsScrollAndSelectAndOnlyTheRowsInSightArePainted) {
  MultiGrid grid(*form_, {40, -1, -1}, 10000);
  focus(grid);
  // 230 high: eleven whole rows and a part of the twelfth show.
  ASSERT_EQ(grid.visible_row_count(), 11);
  grid.forget_paints();
  repaint();
  EXPECT_EQ(grid.painted_rows, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(grid.cell_paints, 36);

  // A tap on the space below the thumb scrolls a page; a tap on a row shown
  // selects the row that is there now.
  grid.forget_paints();
  tap(Point{310, 200});
  EXPECT_EQ(grid.first_visible_row(), 11);
  pump();
  EXPECT_EQ(*grid.painted_rows.begin(), 11);
  EXPECT_EQ(*grid.painted_rows.rbegin(), 22);
  tap(row_point(grid, 5));
  EXPECT_EQ(selection(grid), (std::set<int32_t>{16}));

  // The thumb dragged to the bottom shows the last rows; the last of them
  // is selected by a tap, and Down keeps it.
  const Rect thumb = grid.vertical_bar().thumb().rect();
  press(Point{310, thumb.top});
  move(Point{310, 2000});
  release(Point{310, 2000});
  EXPECT_EQ(grid.first_visible_row(), 10000 - 11);
  grid.forget_paints();
  repaint();
  EXPECT_EQ(grid.painted_rows.size(), 11u) << "nothing below the last row";
  EXPECT_EQ(*grid.painted_rows.rbegin(), 9999);
  tap(row_point(grid, 10));
  EXPECT_EQ(selection(grid), (std::set<int32_t>{9999}));
  EXPECT_TRUE(key_down(key::down));
  EXPECT_EQ(selection(grid), (std::set<int32_t>{9999}));

  // Keys scroll what they select into view, either way.
  grid.clear_selection();
  EXPECT_TRUE(key_down(key::up));
  EXPECT_EQ(grid.first_visible_row(), 0);
  grid.set_selected(5000, true);
  EXPECT_TRUE(key_down(key::page_down));
  EXPECT_EQ(selection(grid), (std::set<int32_t>{5001}));
  EXPECT_EQ(grid.first_visible_row(), 5001 - 10) << "the new row at the bottom";
  grid.forget_paints();
  pump();
  EXPECT_EQ(*grid.painted_rows.begin(), 4991);
  EXPECT_LE(grid.painted_rows.size(), 12u);
}

TEST_F(GridTest, ATapIsAClickOnlyWhereItWasPressedAndBelowTheLastRowNothingIsClicked) {
  MultiGrid grid(*form_, {40, -1, -1}, 5, 30);
  // Columns 0, 40, 170, 300 from x 20; the header over y 20..50, then row r
  // over 50 + 20 r .. 70 + 20 r.
  struct Case {
    const char* what;
    std::set<int32_t> before;
    Point down, up;
    std::vector<std::string> told;
    std::set<int32_t> selected;
  } const cases[] = {
      {"in the header", {}, {70, 30}, {75, 35}, {"header 1 +15,15"}, {}},
      {"from the header to the items", {}, {70, 30}, {70, 60}, {}, {}},
      {"on a row", {}, {70, 95}, {70, 95}, {"selection grid", "item 1,2 +10,5 @70,95"}, {2}},
      {"pressed on one row, let go on another",
       {},
       {30, 55},
       {230, 135},
       {"selection grid", "selection grid", "item 2,4 +40,5 @230,135"},
       {0, 1, 2, 3, 4}},
      {"from the items to the header", {}, {70, 95}, {70, 30}, {"selection grid"}, {2}},
      {"below the last row", {1}, {70, 170}, {70, 170}, {"selection grid"}, {}},
  };
  for (const Case& c : cases) {
    grid.clear_selection();
    for (int32_t row : c.before) grid.set_selected(row, true);
    heard.take();
    press(c.down);
    if (c.up != c.down) move(c.up);
    release(c.up);
    std::vector<std::string> told;
    for (std::string& line : heard.grid_lines())
      if (line != "highlight") told.push_back(line);
    EXPECT_EQ(told, c.told) << c.what;
    EXPECT_EQ(selection(grid), c.selected) << c.what;
    platform::advance_tick_count(1000);
  }

  // A tap-and-hold on the header is the header's; a second quick tap on a
  // row completes a double tap.
  grid.clear_selection();
  heard.take();
  alternative_tap(Point{70, 30});
  press(Point{70, 95});
  release(Point{70, 95});
  press(Point{70, 95});
  release(Point{70, 95});
  platform::advance_tick_count(1000);
  std::vector<std::string> told;
  for (std::string& line : heard.grid_lines())
    if (line != "highlight") told.push_back(line);
  EXPECT_EQ(told, (std::vector<std::string>{"alt-header 1", "selection grid", "item 1,2 +10,5 @70,95",
                                            "item 1,2 +10,5 @70,95 double"}));

  // The pointer over a row highlights it; off the rows nothing is.
  move(Point{70, 95});
  EXPECT_EQ(grid.get_highlight_row(), 2);
  EXPECT_EQ(grid.get_highlight_column(), 1);
  move(Point{70, 25});
  EXPECT_EQ(grid.get_highlight_row(), -1);
  move(Point{70, 95});
  move(Point{400, 400});
  EXPECT_EQ(grid.get_highlight_row(), -1) << "left the grid";

  // Painted: the header over its 30 pixels, a selected row in its colour.
  grid.clear_selection();
  grid.set_selected(1, true);
  grid.forget_paints();
  repaint();
  const platform::Bitmap screen_now = platform::compose_screen();
  EXPECT_EQ(shown(screen_now, Point{100, 30}), MultiGrid::header_colour);
  EXPECT_EQ(shown(screen_now, Point{100, 75}), MultiGrid::colour_of(true, false));
  EXPECT_EQ(shown(screen_now, Point{100, 95}), MultiGrid::colour_of(false, false));
  EXPECT_EQ(grid.header_paints, 3);
}

TEST_F(GridTest, MultiRowSelectionFollowsPressDragTapAndHoldAndKeys) {
  MultiGrid grid(*form_, {-1}, 10);
  focus(grid);
  // Pressed on row 3, dragged up to row 1.
  press(row_point(grid, 3));
  move(row_point(grid, 2));
  move(row_point(grid, 1));
  release(row_point(grid, 1));
  EXPECT_EQ(selection(grid), (std::set<int32_t>{1, 2, 3}));
  // Held on one of them, the whole selection stays for its menu; held
  // elsewhere, that row alone is selected.
  heard.take();
  alternative_tap(row_point(grid, 2));
  EXPECT_EQ(selection(grid), (std::set<int32_t>{1, 2, 3}));
  EXPECT_EQ(heard.grid_lines(), (std::vector<std::string>{"alt-item 0,2 +50,5 @70,65"}));
  alternative_tap(row_point(grid, 6));
  EXPECT_EQ(selection(grid), (std::set<int32_t>{6}));

  struct Case {
    const char* what;
    std::set<int32_t> from;
    rirezar::KeyCode key;
    bool handled;
    std::set<int32_t> to;
  } const cases[] = {
      {"down past two rows", {2, 5}, key::down, true, {6}},
      {"up from none", {}, key::up, true, {0}},
      {"down from none", {}, key::down, true, {9}},
      {"up at the top", {0}, key::up, true, {0}},
      {"page down at the bottom", {9}, key::page_down, true, {9}},
      {"page up before the first", {3, 4}, key::page_up, true, {2}},
      {"home is not the multi-row's", {3}, key::home, false, {3}},
  };
  for (const Case& c : cases) {
    grid.clear_selection();
    for (int32_t row : c.from) grid.set_selected(row, true);
    EXPECT_EQ(key_down(c.key), c.handled) << c.what;
    EXPECT_EQ(selection(grid), c.to) << c.what;
  }
  // Selecting what is selected tells nothing.
  heard.take();
  grid.set_selected(3, true);
  grid.set_selected(42, true);
  grid.set_selected(4, false);
  EXPECT_TRUE(heard.grid_lines().empty());
}

TEST_F(GridTest, SingleRowSelectionStepsByKeysAndLeavesTheEndsToTheForm) {
  SingleGrid grid(*form_, {-1}, 10);
  focus(grid);
  struct Case {
    const char* what;
    int32_t from;
    uint32_t virtual_key;
    int32_t to;
    bool handled;       // by the grid or by the focus moving on
    const char* focus;  // afterwards
  } const cases[] = {
      {"up from none", -1, platform::VK_UP, 0, true, "grid"},
      {"down from none", -1, platform::VK_DOWN, 0, true, "grid"},
      {"down", 3, platform::VK_DOWN, 4, true, "grid"},
      {"page up", 3, vk_page_up, 2, true, "grid"},
      {"page down", 3, vk_page_down, 4, true, "grid"},
      {"home", 3, vk_home, 0, true, "grid"},
      {"end", 3, vk_end, 9, true, "grid"},
      {"down at the last row", 9, platform::VK_DOWN, 9, true, "after"},
      {"page down at the last row", 9, vk_page_down, 9, false, "grid"},
      {"up at the first row", 0, platform::VK_UP, 0, true, "before"},
  };
  for (const Case& c : cases) {
    grid.select_row(c.from);
    form_->set_focus(&grid);
    key(c.virtual_key);
    EXPECT_EQ(grid.get_selected_row(), c.to) << c.what;
    EXPECT_EQ(form_->last_key_handled, c.handled) << c.what;
    EXPECT_EQ(name_of(form_->focused_control()), c.focus) << c.what;
  }
  // A press, a drag and a hold select; off the items nothing changes.
  press(row_point(grid, 2));
  move(row_point(grid, 4));
  release(row_point(grid, 4));
  EXPECT_EQ(grid.get_selected_row(), 4);
  tap(Point{100, 245});  // where row 11 would be
  EXPECT_EQ(grid.get_selected_row(), 4);
  alternative_tap(row_point(grid, 7));
  EXPECT_EQ(grid.get_selected_row(), 7);

  // An empty grid takes no key.
  grid.set_items(0, {-1});
  grid.refresh();
  form_->set_focus(&grid);
  EXPECT_FALSE(key_down(key::end));
}

TEST_F(GridTest, EnterHeldHalfASecondOrTheApplicationKeyIsATapAndHoldOnTheCurrentItem) {
  MultiGrid grid(*form_, {40, -1, -1}, 30);
  focus(grid);
  // What a tap-and-hold on row 2 tells, for comparison.
  alternative_tap(Point{20, 60});
  ASSERT_EQ(heard.grid_lines(), (std::vector<std::string>{"selection grid", "alt-item 0,2 +0,0 @20,60"}));
  grid.vertical_bar().set_position(1);

  struct Case {
    const char* what;
    uint32_t held_ms;
    bool told;
  } const cases[] = {{"let go sooner", 499, false}, {"held half a second", 500, true}};
  for (const Case& c : cases) {
    heard.take();
    platform::input_key_down(platform::VK_RETURN);
    pump();
    EXPECT_FALSE(form_->last_key_handled) << "Enter stays the form's too";
    platform::advance_tick_count(c.held_ms);
    pump();
    platform::input_key_up(platform::VK_RETURN);
    pump();
    platform::advance_tick_count(1000);
    pump();
    // The current item's cell: its column is none, so a fifth into the
    // grid's width; its row 2 lies one row up now.
    EXPECT_EQ(heard.grid_lines(),
              c.told ? std::vector<std::string>{"alt-item -1,2 +0,0 @76,40"} : std::vector<std::string>{})
        << c.what;
  }
  // The application key needs no holding; with nothing selected the point
  // lies a fifth down the grid too.
  key(vk_apps);
  EXPECT_TRUE(form_->last_key_handled);
  EXPECT_EQ(heard.grid_lines(), (std::vector<std::string>{"alt-item -1,2 +0,0 @76,40"}));
  grid.clear_selection();
  heard.take();
  key(vk_apps);
  EXPECT_EQ(heard.grid_lines(), (std::vector<std::string>{"alt-item -1,-1 +0,0 @76,66"}));
}

TEST_F(GridTest, AnEditInPlaceCoversItsCellAndEndsByEnterEscapeTapsElsewhereFocusOrDisabling) {
  MultiGrid grid(*form_, {40, -1, -1}, 100);
  Box editor(*grid.get_panel_container(), u"Editor", PropertySource::kind_template);
  editor.set_visible(false);
  focus(grid);

  // Row 50 is out of sight: the edit scrolls it to the bottom of the view.
  grid.start_inplace_edit(&editor, 2, 50);
  EXPECT_EQ(grid.first_visible_row(), 40);
  EXPECT_EQ(editor.rect(), (Rect{180, 220, 300, 240}));
  EXPECT_TRUE(editor.is_visible());
  EXPECT_EQ(focused_leaf(*form_), &editor);
  pump();
  EXPECT_EQ(shown(platform::compose_screen(), Point{200, 230}), platform::rgb(0, 0, 255));

  struct Case {
    const char* what;
    void (*end)(GridTest&, MultiGrid&);
    std::string told;
  } const cases[] = {
      {"Enter", [](GridTest& t, MultiGrid&) { t.key_down(key::enter); }, "edited 2,50 accepted"},
      {"Escape", [](GridTest& t, MultiGrid&) { t.key_down(key::escape); }, "edited 2,50 cancelled"},
      {"a tap on another row", [](GridTest&, MultiGrid& g) { tap(row_point(g, 0)); }, "edited 2,50 accepted"},
      {"the focus going elsewhere", [](GridTest& t, MultiGrid&) { t.form_->set_focus(t.after_.get()); },
       "edited 2,50 accepted"},
      {"the grid disabled", [](GridTest&, MultiGrid& g) { g.set_enabled(false); }, "edited 2,50 cancelled"},
      {"another edit", [](GridTest&, MultiGrid& g) { g.start_inplace_edit(nullptr, 0, 0); }, "edited 2,50 accepted"},
  };
  for (const Case& c : cases) {
    grid.set_enabled(true);
    form_->set_focus(&grid);
    grid.start_inplace_edit(&editor, 2, 50);
    // Keys and a tap on the editor itself are the editor's.
    take_events();
    key_down(key::a);
    const std::string y = std::to_string(editor.position().y + 5);
    tap(Point{200, editor.position().y + 5});
    std::vector<std::string> input;
    for (std::string& line : take_events())
      if (line.find(" key ") != std::string::npos || line.find(" down ") != std::string::npos ||
          line.find(" up ") != std::string::npos)
        input.push_back(std::move(line));
    EXPECT_EQ(input, (std::vector<std::string>{"Editor key 20", "Editor down 200," + y, "Editor up 200," + y}))
        << c.what;
    ASSERT_EQ(grid.inplace_control(), &editor) << c.what;
    heard.take();
    c.end(*this, grid);
    std::vector<std::string> edited;
    for (const std::string& line : heard.grid_lines())
      if (line.rfind("edited", 0) == 0) edited.push_back(line);
    EXPECT_EQ(edited, std::vector<std::string>{c.told}) << c.what;
    EXPECT_FALSE(editor.is_visible()) << c.what;
    EXPECT_EQ(grid.inplace_control(), nullptr) << c.what;
    EXPECT_EQ(grid.get_panel_container()->focused_control(), nullptr) << c.what;
  }
  // Ended, Escape is no edit's any more.
  grid.set_enabled(true);
  form_->set_focus(&grid);
  heard.take();
  EXPECT_FALSE(key_down(key::escape));
  EXPECT_TRUE(heard.grid_lines().empty());
}

TEST_F(GridTest, AControlOutsideTheGridOrPaintingWithoutARefreshEndsTheProgram) {
  MultiGrid grid(*form_, {-1, -1}, 5);
  EXPECT_EQ(fatal_message([&] { grid.start_inplace_edit(after_.get(), 0, 0); }),
            "Gluck: inplace_control->get_container() != get_panel_container() @ ControlGrid::start_inplace_edit\n");
  grid.set_items(5, {-1, -1, -1});
  platform::Bitmap bitmap(480, 588);
  platform::DeviceContext dc;
  dc.select_bitmap(&bitmap);
  rirezar::CanvasImpl canvas(dc, Point{}, Size{480, 588});
  EXPECT_EQ(fatal_message([&] { grid.painter().paint(&canvas, Point{}, Size{480, 588}); }),
            "Gluck: Number of items in grid grid had changed, but no refresh was called @ "
            "ControlGrid::Painter::paint\n");
  os::set_process_end_handler(&abort_on_fatal_error);
  grid.refresh();
  repaint();
}

TEST_F(GridTest, RemovedRowsLeaveTheSelectionOnTheSameItemsWithOneNotification) {
  {
    NumberListMulti list(*form_);
    list.set_items({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    struct Case {
      const char* what;
      std::set<int32_t> from;
      int32_t at, count;
      std::set<int32_t> to;
      size_t told;
    } const cases[] = {
        {"a selected row among the removed", {2, 5, 8}, 4, 2, {2, 6}, 1},
        {"all before the selection", {2, 5}, 0, 2, {0, 3}, 1},
        {"all after the selection", {2, 5}, 6, 3, {2, 5}, 0},
        {"beyond the items", {2, 5}, 8, 50, {2, 5}, 0},
    };
    for (const Case& c : cases) {
      list.set_items({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
      for (int32_t row : c.from) list.set_selected(row, true);
      heard.take();
      list.remove_items(c.at, c.count);
      std::set<int32_t> now(list.selected_rows().begin(), list.selected_rows().end());
      EXPECT_EQ(now, c.to) << c.what;
      std::vector<std::string> told = heard.grid_lines();
      EXPECT_EQ(told.size(), c.told) << c.what;
    }
    // Inserted rows push the selection along with its items.
    list.set_items({0, 1, 2, 3});
    list.set_selected(1, true);
    list.set_selected(3, true);
    list.insert_items(1, {7, 8});
    EXPECT_EQ(std::set<int32_t>(list.selected_rows().begin(), list.selected_rows().end()),
              (std::set<int32_t>{3, 5}));
    EXPECT_EQ(list.item(3), 1);
  }
  NumberList list(*form_);
  struct Case {
    const char* what;
    int32_t from, at, count, to;
  } const cases[] = {
      {"removed before", 5, 1, 2, 3},
      {"removed ending just before", 5, 3, 2, 3},
      {"the selected row removed", 5, 4, 3, -1},
      {"removed after", 5, 6, 3, 5},
  };
  for (const Case& c : cases) {
    list.set_items({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    list.select_row(c.from);
    list.remove_items(c.at, c.count);
    EXPECT_EQ(list.get_selected_row(), c.to) << c.what;
    EXPECT_EQ(list.get_item_count(), 10 - c.count) << c.what;
  }
  list.select_row(2);
  list.insert_items(2, {42});
  EXPECT_EQ(list.get_selected_row(), 3);
  EXPECT_EQ(list.item(3), 2);
}

}  // namespace
}  // namespace ui_test
