// Anchor layout, the size a container needs, and the key codes.

#include <gtest/gtest.h>

#include "tests/ui/test_form.h"
#include "ui/anchors.h"
#include "ui/key_codes.h"

namespace ui_test {
namespace {

using rirezar::Anchor;
using rirezar::anchor_axis;
using rirezar::AxisPlacement;

// Checks the arithmetic of anchor_axis from a table of plain numbers, with no form or skin; the
// resizing test further down sees the same rules at work on controls.
TEST(AnchorAxis, EveryKindAlongOneAxis) {
  struct Case {
    Anchor anchor;
    // The five inputs of one axis. With 300 now and 200 designed, the container has grown by 100:
    // MAX_SIDE adds that to the offset (50 to 150), BOTH_SIDE to the length (20 to 120). CENTER
    // scales the control's middle, 60 to 90, and keeps the size, hence 80.
    int32_t origin, extent, design, offset, size;
    // The length under RATIO is the scaled far edge less the scaled near edge, not the scaled
    // size. For 50 and 21 at 150/200 the edges are 37 and 53, so the length is 16, where scaling
    // 21 alone would give 15. A length may be negative: BOTH_SIDE does not clamp 20 - 50 = -30.
    int32_t position, length;
  };
  // A control at 50, 20 wide, in a container designed 200 wide and now 300.
  const Case cases[] = {
      {Anchor::min_side, 0, 300, 200, 50, 20, 50, 20},
      {Anchor::both_side, 0, 300, 200, 50, 20, 50, 120},
      {Anchor::max_side, 0, 300, 200, 50, 20, 150, 20},
      {Anchor::ratio, 0, 300, 200, 50, 20, 75, 30},
      {Anchor::center, 0, 300, 200, 50, 20, 80, 20},
      // The container's origin moves them all.
      {Anchor::min_side, 7, 300, 200, 50, 20, 57, 20},
      {Anchor::both_side, 7, 300, 200, 50, 20, 57, 120},
      {Anchor::max_side, 7, 300, 200, 50, 20, 157, 20},
      {Anchor::ratio, 7, 300, 200, 50, 20, 82, 30},
      {Anchor::center, 7, 300, 200, 50, 20, 87, 20},
      // Shrinking, an odd size, a negative offset: truncating division.
      {Anchor::both_side, 0, 150, 200, 50, 20, 50, -30},
      {Anchor::ratio, 0, 150, 200, 50, 21, 37, 16},
      {Anchor::center, 0, 300, 200, 50, 21, 80, 21},
      {Anchor::ratio, 0, 300, 200, -5, 20, -7, 29},
      {Anchor::ratio, 0, 200, 100, 10, 30, 20, 60},
      // Designed 0 wide: RATIO and CENTER keep the near offset.
      {Anchor::ratio, 3, 300, 0, 50, 20, 53, 20},
      {Anchor::center, 3, 300, 0, 50, 20, 53, 20},
      // Coordinates whose products pass 32 bits.
      {Anchor::ratio, 0, 60000, 40000, 40000, 10000, 60000, 15000},
  };
  // The large row needs 64-bit products: 40000 * 60000 is 2,400,000,000, more than a signed 32-bit
  // number holds, and the far edge needs 50000 * 60000.
  for (const Case& c : cases) {
    const AxisPlacement placed = anchor_axis(c.anchor, c.origin, c.extent, c.design, c.offset, c.size);
    EXPECT_EQ(placed.position, c.position) << static_cast<int>(c.anchor) << " at " << c.offset;
    EXPECT_EQ(placed.extent, c.length) << static_cast<int>(c.anchor) << " at " << c.offset;
  }
}

// Names match exactly, and whatever does not match, the empty name included, falls back to
// min_side instead of failing.
TEST(AnchorAxis, NamesAreTheUpperCaseWords) {
  EXPECT_EQ(rirezar::anchor_by_name(u"MIN_SIDE"), Anchor::min_side);
  EXPECT_EQ(rirezar::anchor_by_name(u"BOTH_SIDE"), Anchor::both_side);
  EXPECT_EQ(rirezar::anchor_by_name(u"MAX_SIDE"), Anchor::max_side);
  EXPECT_EQ(rirezar::anchor_by_name(u"RATIO"), Anchor::ratio);
  EXPECT_EQ(rirezar::anchor_by_name(u"CENTER"), Anchor::center);
  EXPECT_EQ(rirezar::anchor_by_name(u"ratio"), Anchor::min_side);
  EXPECT_EQ(rirezar::anchor_by_name(u"CENTRE"), Anchor::min_side);
  EXPECT_EQ(rirezar::anchor_by_name(u""), Anchor::min_side);
}

class AnchorLayout : public ControlTreeTest {};

TEST_F(AnchorLayout, ResizingTheFormLaysOutBothAxesAndNestedPanels) {
  // Six controls share one place and size, so that only the anchor tells their results apart.
  // "lower" spells its anchors in lower case and so behaves as MIN_SIDE. "pane" is 100 x 50 but
  // shows a section designed 160 x 70.
  load(write_test_skin(R"(version "v"
resolution 480 640
form "FormAnchors" {
  point Size 200 100
  control "min" { point Position 50 20 point Size 20 10 text AnchorX "MIN_SIDE" text AnchorY "MIN_SIDE" }
  control "both" { point Position 50 20 point Size 20 10 text AnchorX "BOTH_SIDE" text AnchorY "BOTH_SIDE" }
  control "max" { point Position 50 20 point Size 20 10 text AnchorX "MAX_SIDE" text AnchorY "MAX_SIDE" }
  control "ratio" { point Position 50 20 point Size 20 10 text AnchorX "RATIO" text AnchorY "RATIO" }
  control "center" { point Position 50 20 point Size 20 10 text AnchorX "CENTER" text AnchorY "CENTER" }
  control "lower" { point Position 50 20 point Size 20 10 text AnchorX "ratio" text AnchorY "center" }
  control "pane" {
    point Position 100 50 point Size 100 50
    text AnchorX "BOTH_SIDE" text AnchorY "BOTH_SIDE"
    text FormTemplate "Pane"
  }
}
form "Pane" {
  point Size 160 70
  control "inner" { point Position 80 40 point Size 10 5 text AnchorX "MAX_SIDE" text AnchorY "MAX_SIDE" }
}
)"));
  // The form starts at its designed size, so no anchor moves anything yet. It is declared before
  // its controls and therefore destroyed after them.
  TestForm form(&skin, u"FormAnchors", nullptr, Size{200, 100});
  Box min(form, u"min"), both(form, u"both"), max(form, u"max"), ratio(form, u"ratio"), center(form, u"center"),
      lower(form, u"lower");
  ControlPanel pane(form, u"pane", PropertySource::own_section);
  // The control is registered with the panel's container, not the form, so its anchors follow the
  // panel's size.
  Box inner(*pane.get_panel_container(), u"inner");
  // As designed until the form is resized; the panel's container is
  // designed larger than the panel itself.
  EXPECT_EQ(ratio.rect(), (Rect{50, 20, 70, 30}));
  // MAX_SIDE counts from the far edge even where the container is smaller than designed: 100 + 80
  // + (100 - 160) = 120 across and 50 + 40 + (50 - 70) = 70 down.
  EXPECT_EQ(inner.rect(), (Rect{120, 70, 130, 75}));
  // The form needs its own designed size plus what the panel falls short of its section: 60 more
  // across and 20 more down, 260 x 120.
  EXPECT_EQ(form.required_size(), (Size{200 + 160 - 100, 100 + 70 - 50}));

  // Grows the form by 100 across and 50 down. The window's own offset of 52 must not show up in
  // the rectangles below, which are relative to the form.
  platform::move_window(form.window(), 0, 52, 300, 150, true);
  pump();
  EXPECT_EQ(min.rect(), (Rect{50, 20, 70, 30}));
  EXPECT_EQ(both.rect(), (Rect{50, 20, 170, 80}));
  EXPECT_EQ(max.rect(), (Rect{150, 70, 170, 80}));
  EXPECT_EQ(ratio.rect(), (Rect{75, 30, 105, 45}));
  // Down the form the middle, 25 of 100, scales to 37.5 of 150; less half the height that is 32.5,
  // cut to 32.
  EXPECT_EQ(center.rect(), (Rect{80, 32, 100, 42}));
  EXPECT_EQ(lower.rect(), (Rect{50, 20, 70, 30}));
  EXPECT_EQ(pane.rect(), (Rect{100, 50, 300, 150}));
  // The layout goes down two levels: the panel is now 200 x 100, so the control inside lies at 100
  // + 80 + (200 - 160) = 220 and 50 + 40 + (100 - 70) = 120.
  EXPECT_EQ(inner.rect(), (Rect{220, 120, 230, 125}));

  // The moved controls were repainted where they are now and where they
  // were.
  EXPECT_EQ(form.last_painted, (Rect{0, 0, 300, 150}));
}

TEST(KeyCodes, VirtualKeysBecomeTheFrameworksCodes) {
  using namespace rirezar;
  // Letters run on from key::a, so 66 is one past it. The keys expected to give none include the
  // neighbours of the ranges: 64 and 91 around the letters, 58 after the digits. 0x1FF lies beyond
  // 255 and must give none too.
  const std::pair<uint32_t, KeyCode> table[] = {
      {16, key::shift},     {17, key::control},   {18, key::alt},     {37, key::left},    {39, key::right},
      {38, key::up},        {40, key::down},      {27, key::escape},  {13, key::enter},   {32, key::space},
      {8, key::backspace},  {46, key::del},       {45, key::insert},  {36, key::home},    {35, key::end},
      {34, key::page_down}, {33, key::page_up},   {9, key::tab},      {93, key::application},
      {65, key::a},         {66, 21},             {90, key::z},       {48, key::digit_0}, {57, key::digit_9},
      {114, key::f3},       {115, key::f4},       {0, key::none},     {112, key::none},   {64, key::none},
      {91, key::none},      {58, key::none},      {97, key::none},    {0x1FF, key::none}};
  for (const auto& [virtual_key, code] : table) EXPECT_EQ(key_code_of(virtual_key), code) << virtual_key;
}

// The modifiers held are those the keys taken from the queue so far left
// down: a key is handled with the modifiers of its own time.
TEST_F(AnchorLayout, ModifiersAreReadFromTheKeysTakenSoFar) {
  using namespace rirezar;
  // A bare window is enough here: the modifiers are followed without a form or a control.
  platform::testing_support::make_window(platform::WS_POPUP | platform::WS_VISIBLE);
  platform::input_key_down(17);
  EXPECT_FALSE(modifier_held(key::control));  // not taken yet
  pump();
  EXPECT_TRUE(modifier_held(key::control));
  EXPECT_FALSE(modifier_held(key::shift));
  EXPECT_FALSE(modifier_held(key::alt));
  // Three key events wait in the queue and one pump takes them all, so the checks see the state
  // after the last: control up again, shift and alt down.
  platform::input_key_down(16);
  platform::input_key_down(18);
  platform::input_key_up(17);
  pump();
  EXPECT_FALSE(modifier_held(key::control));
  EXPECT_TRUE(modifier_held(key::shift));
  EXPECT_TRUE(modifier_held(key::alt));
  EXPECT_FALSE(modifier_held(key::tab));  // not a modifier
  // Shift was never released, so only the reset can have cleared it.
  platform::reset_input_state();
  EXPECT_FALSE(modifier_held(key::shift));
}

}  // namespace
}  // namespace ui_test
