// The container's own rules: registration and z-order, focus and state
// flags, the pointer buttons and capture, timers, reload with the automatic
// controls, and notifications climbing the tree.

#include <gtest/gtest.h>

#include <set>

#include "platform/window/timers.h"
#include "tests/ui/test_form.h"

namespace ui_test {
namespace {

// The tests build a form from a small skin, put Box controls and panels on it, and drive it either
// by calling the form's own methods or by posting messages and pumping them. The boxes write what
// happens to them into one common list. take_events empties that list, so each expectation covers
// only what happened since the last call. Top stands at the other end and records what climbs out
// of the form to its listener. Paint order is checked through pixels of the composed screen, which
// needs a pump first.
const std::string skin_header = "version \"v\"\nresolution 480 640\n";

// Counts what reaches the top of the tree.
struct Top : rirezar::Listener {
  // The flag is optional: a sender may pass null, so the pointer is tested before it is read.
  void on_click(Control* sender, bool* double_tap) override {
    heard.push_back("click " + name_of(sender) + (double_tap && *double_tap ? " double" : ""));
  }
  void on_menu_item_click_broadcast(const std::u16string& command) override {
    heard.push_back("command " + platform::to_utf8(command));
  }
  void on_selection_changed(Control* sender) override { heard.push_back("selection " + name_of(sender)); }
  void on_focus_request() override { heard.push_back("focus request"); }
  std::vector<std::string> heard;
};

// A panel that keeps selection changes of its controls to itself.
class SelectionPanel : public ControlPanel {
 public:
  using ControlPanel::ControlPanel;
  // Does not call the base class, and that is what ends the climb here: nothing above this panel
  // hears of the change.
  void on_selection_changed(Control* sender) override { kept.push_back(name_of(sender)); }
  std::vector<std::string> kept;
};

class ContainerRules : public ControlTreeTest {};

TEST_F(ContainerRules, ControlsStayInZOrderRegistrationOrderAmongEquals) {
  load(write_test_skin(skin_header + R"(form "FormZ" {
  point Size 480 588
  control "a" { point Position 10 10 point Size 50 50 colour Colour 255 0 0 }
  control "b" { point Position 30 30 point Size 50 50 colour Colour 0 255 0 }
  control "c" { point Position 0 0 point Size 100 100 colour Colour 0 0 255 int ZOrder -1 }
}
)"));
  TestForm form(&skin, u"FormZ");
  Box a(form, u"a"), b(form, u"b"), c(form, u"c");
  // Empty ids are exempt from the rule that an id is unique in its container, so two of them can
  // be registered side by side.
  Box unnamed1(form, u"", PropertySource::none), unnamed2(form, u"", PropertySource::none);  // no clash
  // Writes the container's order from bottom to top as one string, with "-" for a control without
  // an id.
  auto order = [&] {
    std::string out;
    for (const Control* control : form.controls()) out += control->id().empty() ? "-" : name_of(control);
    return out;
  };
  // "c" was registered third but comes first because of its z-order of -1; the others are equal
  // and keep the order they were made in.
  EXPECT_EQ(order(), "cab--");
  pump();
  // Equal z-orders: the later one is painted over the earlier.
  EXPECT_EQ(shown(platform::compose_screen(), Point{40, 40}), platform::rgb(0, 255, 0));
  EXPECT_EQ(shown(platform::compose_screen(), Point{5, 5}), platform::rgb(0, 0, 255));

  // Invalidates the whole form first, so the pixel at 40,40, which all three named boxes cover,
  // tells the paint order whether or not set_zorder repaints anything itself.
  auto top_at_overlap = [&] {
    form.invalidate(Point{}, Size{480, 588});
    pump();
    return shown(platform::compose_screen(), Point{40, 40});
  };
  a.set_zorder(1);
  EXPECT_EQ(order(), "cb--a");
  EXPECT_EQ(top_at_overlap(), platform::rgb(255, 0, 0));
  b.set_zorder(1);
  EXPECT_EQ(order(), "c--ba");  // stable: among equals b stays before a
  EXPECT_EQ(top_at_overlap(), platform::rgb(255, 0, 0));
  b.set_zorder(2);
  EXPECT_EQ(order(), "c--ab");
  EXPECT_EQ(top_at_overlap(), platform::rgb(0, 255, 0));
  EXPECT_EQ(form.find_control(u"b"), &b);
  EXPECT_EQ(form.find_control(u"z"), nullptr);

  // A second control with the id of a registered one is a fatal error, not a replacement.
  EXPECT_EQ(fatal_message([&] { Box again(form, u"b"); }),
            "Gluck: control with id {b} already exists in container @ Container::register_control\n");
  // Makes fatal errors abort again, so one that nobody expects in the rest of the run is not
  // passed over.
  os::set_process_end_handler(&abort_on_fatal_error);
  // The refused control left no trace in the list.
  EXPECT_EQ(order(), "c--ab");
}

TEST_F(ContainerRules, FocusFollowsVisibilityEnabledStateWishAndActivation) {
  load(write_test_skin(skin_header + R"(form "FormFocus" {
  point Size 480 588
  control "x" { point Size 10 10 int TabOrder 1 }
  control "y" { point Size 10 10 int TabOrder 2 }
}
)"));
  TestForm form(&skin, u"FormFocus");
  Box x(form, u"x"), y(form, u"y");
  form.activate();
  pump();
  EXPECT_EQ(form.focused_control(), &x);
  EXPECT_TRUE(form.is_focused(&x));
  x.set_visible(false);  // hiding the focused control moves the focus on
  EXPECT_EQ(form.focused_control(), &y);
  y.set_visible(false);  // nothing left to take it
  EXPECT_EQ(form.focused_control(), nullptr);
  x.set_visible(true);  // shown into a container without focus, it takes it
  EXPECT_EQ(form.focused_control(), &x);
  y.set_visible(true);
  EXPECT_EQ(form.focused_control(), &x);
  x.set_enabled(false);
  EXPECT_EQ(form.focused_control(), &y);
  // The trace: activation focuses x, hiding x moves the focus to y, hiding y only blurs it,
  // showing x focuses it, showing y changes nothing because x holds the focus, and disabling x
  // moves it to y.
  EXPECT_EQ(take_events(), (std::vector<std::string>{"x focus", "x blur", "y focus", "y blur", "x focus", "x blur",
                                                      "y focus"}));
  // Enabling x again does not take the focus back from y; it moves only when y stops wanting it.
  x.set_enabled(true);
  y.set_want_focus(false);
  EXPECT_EQ(form.focused_control(), &x);
  take_events();

  // An inactive container remembers its focus without showing it.
  form.set_active(false);
  EXPECT_FALSE(form.is_focused(&x));
  EXPECT_EQ(form.focused_control(), &x);
  form.set_focus(&y);
  form.set_active(true);
  // The blur comes from set_active(false). Moving the focus to y while inactive is silent, and y
  // hears of it only when the container becomes active.
  EXPECT_EQ(take_events(), (std::vector<std::string>{"x blur", "y focus"}));
}

// The first button that goes down on a control captures it, and the capture lasts until the last
// button is up. Until then events go to "pad" wherever they happen, such as the alternative press
// at 300,300, far outside its 100 to 150 square.
TEST_F(ContainerRules, ThePointerButtonsShareOneCapture) {
  load(write_test_skin(skin_header + R"(form "FormButtons" {
  point Size 480 588
  control "pad" { point Position 100 100 point Size 50 50 }
  control "off" { point Position 200 100 point Size 50 50 }
}
)"));
  TestForm form(&skin, u"FormButtons");
  Box pad(form, u"pad"), off(form, u"off");
  off.set_enabled(false);
  form.on_pointer_down(Point{110, 110}, true);
  form.on_alternative_down(Point{300, 300}, false);
  form.on_pointer_up(Point{300, 310}, false);
  EXPECT_EQ(form.captured_control(), &pad);  // the alternative button is still down
  // The position is over the disabled "off", yet "pad" gets the event because it still holds the
  // capture. This is the last button up, so the capture ends.
  form.on_alternative_up(Point{210, 110}, true);
  EXPECT_EQ(form.captured_control(), nullptr);
  form.on_second_down(Point{120, 120}, false);
  form.on_second_up(Point{120, 120}, false);
  form.on_alternative_up(Point{120, 120}, false);  // no capture: dropped
  EXPECT_EQ(form.focused_control(), &pad);
  EXPECT_EQ(take_events(), (std::vector<std::string>{"pad enter", "pad double 110,110",
                                                      "pad alt-down 300,300", "pad up 300,310", "pad alt-up! 210,110"}));
  EXPECT_EQ(form.captured_control(), nullptr);

  // A disabled control is never captured and ends the hover.
  form.on_pointer_down(Point{210, 110}, false);
  EXPECT_EQ(form.captured_control(), nullptr);
  EXPECT_EQ(form.hovered_control(), nullptr);
  form.on_pointer_up(Point{210, 110}, false);
  // "pad" had been hovered since the first press, so its leave is reported only now, when the
  // pointer comes down on the disabled control.
  EXPECT_EQ(take_events(), (std::vector<std::string>{"pad leave"}));
  // A press on nothing is dropped, and so is what it would release.
  form.on_pointer_down(Point{400, 400}, false);
  form.on_pointer_up(Point{400, 400}, false);
  EXPECT_TRUE(take_events().empty());
}

TEST_F(ContainerRules, PanelsAreHitThroughTheirControlsOrWhereTheirBackgroundIsOpaque) {
  load(write_test_skin(skin_header + R"(form "FormPanels" {
  point Size 480 588
  control "floor" { point Position 0 0 point Size 480 588 int ZOrder -1 }
  control "bare" { point Position 0 0 point Size 100 100 text FormTemplate "Pane" }
  control "backed" {
    point Position 200 0 point Size 100 100 text FormTemplate "Pane"
    picture Background "solid" 0 0 2 2 6 6 8 8 stretch
  }
}
form "Pane" {
  point Size 100 100
  control "inner" { point Position 10 10 point Size 20 20 }
}
)",
                       {{"solid.bmp", encode_bmp24(solid(8, 8, 0x123456))}}));
  TestForm form(&skin, u"FormPanels");
  Box floor(form, u"floor");
  ControlPanel bare(form, u"bare", PropertySource::own_section), backed(form, u"backed", PropertySource::own_section);
  Box in_bare(*bare.get_panel_container(), u"inner");
  // Both panels use the same template, so both boxes have the id "inner"; the labels keep their
  // lines apart.
  in_bare.label = "bare/inner";
  Box in_backed(*backed.get_panel_container(), u"inner");
  in_backed.label = "backed/inner";
  in_backed.set_gestures(true);
  pump();
  tap(Point{50, 50});   // the bare panel's empty part: through to the floor
  tap(Point{250, 50});  // the backed panel's: the panel's own
  tap(Point{215, 15});
  std::vector<std::string> heard;
  // Keeps only the presses; what else the taps cause, such as enter and leave lines, is not the
  // point here.
  for (const std::string& line : take_events())
    if (line.find(" down ") != std::string::npos) heard.push_back(line);
  // The tap at 250,50 is missing from the list because the panel itself took it: it reached
  // neither the floor nor the inner box.
  EXPECT_EQ(heard, (std::vector<std::string>{"floor down 50,50", "backed/inner down 215,15"}));
  EXPECT_EQ(shown(platform::compose_screen(), Point{250, 50}), platform::colour_of(0x123456));
  // Whether a tap-and-hold is a gesture is the panel's control's to say.
  EXPECT_TRUE(backed.wants_gestures(Point{215, 15}));
  EXPECT_FALSE(backed.wants_gestures(Point{250, 50}));
  // The inner box of the bare panel was never set to want gestures, so a point on it answers false
  // as well.
  EXPECT_FALSE(bare.wants_gestures(Point{15, 15}));
}

TEST_F(ContainerRules, TimerIdsAreNeverHandedOutTwiceAndStaleOnesReachNobody) {
  load(write_test_skin(skin_header + R"(form "FormTimers" {
  point Size 480 588
  control "pane" { point Size 100 100 text FormTemplate "Pane" }
}
form "Pane" {
  point Size 100 100
  control "inner" { point Size 20 20 }
}
)"));
  TestForm form(&skin, u"FormTimers");
  Box a(form, u"a", PropertySource::none), b(form, u"b", PropertySource::none);
  ControlPanel pane(form, u"pane", PropertySource::own_section);
  Box inner(*pane.get_panel_container(), u"inner");
  a.start_timer(0.1);
  b.start_timer(0.25);
  inner.start_timer(0.1);
  platform::advance_tick_count(100);
  pump();
  // After 100 ms the two timers of 0.1 s are due and the one of 0.25 s is not. The timer of
  // "inner" arrives although it sits in a panel.
  EXPECT_EQ(take_events(), (std::vector<std::string>{"a timer", "inner timer"}));
  platform::advance_tick_count(150);
  pump();
  // At 250 ms in all, a and inner have passed their second time at 200 ms and fire once, and b is
  // due for the first time. The timers repeat without being started again.
  EXPECT_EQ(take_events(), (std::vector<std::string>{"a timer", "b timer", "inner timer"}));

  // Restarting takes a new id; the old one is stopped and late messages
  // with it go nowhere.
  const int32_t first = a.timer_id();
  a.start_timer(0.1);
  EXPECT_NE(a.timer_id(), first);
  // False means the window has no timer of that id any more, so restarting had already stopped it.
  EXPECT_FALSE(platform::kill_timer(form.window(), static_cast<uintptr_t>(first)));
  // Posts by hand the message a stopped timer could have left in the queue; its old id must not
  // reach the new timer of "a".
  platform::post_message(form.window(), platform::WM_TIMER, static_cast<platform::WParam>(first), 0);
  pump();
  EXPECT_TRUE(take_events().empty());

  // A destroyed control's timer stops with it.
  auto gone = std::make_unique<Box>(form, u"gone", PropertySource::none);
  gone->start_timer(0.05);
  // Taken before the reset, since the control cannot be asked afterwards.
  const int32_t gone_id = gone->timer_id();
  gone.reset();
  EXPECT_FALSE(platform::kill_timer(form.window(), static_cast<uintptr_t>(gone_id)));
  platform::post_message(form.window(), platform::WM_TIMER, static_cast<platform::WParam>(gone_id), 0);
  pump();
  EXPECT_TRUE(take_events().empty());

  // The five ids so far, from the form, from the panel inside it and from a destroyed control,
  // have to differ among themselves too. With the 50 restarts below that makes 55.
  std::set<int32_t> ids{first, a.timer_id(), b.timer_id(), inner.timer_id(), gone_id};
  for (int i = 0; i < 50; ++i) {
    Box& which = i % 2 ? a : inner;
    which.start_timer(1);
    ids.insert(which.timer_id());
    // Stops every third one, so a new id is asked for both after a stopped timer and over a
    // running one.
    if (i % 3 == 0) which.stop_timer();
  }
  EXPECT_EQ(ids.size(), 55u);
  // The set is sorted, so its first element is the smallest id. Zero has to stay free because it
  // means that no timer runs.
  EXPECT_GT(*ids.begin(), 0);
  inner.stop_timer();
  EXPECT_EQ(inner.timer_id(), 0);
}

TEST_F(ContainerRules, ReloadMakesTheAutomaticControlsAgainAndRereadsEverything) {
  const std::string pane = R"(form "Pane" {
  point Size 100 100
  auto "sub" "Auto.Panel"
  control "sub" { point Position 5 5 point Size 10 10 }
}
)";
  const std::u16string first = write_test_skin(skin_header + R"(form "FormAuto" {
  point Size 480 588
  auto "pane" "Auto.Panel"
  auto "knob" "Auto.Unknown"
  control "pane" { point Position 100 100 point Size 100 100 text FormTemplate "Pane" }
  control "a" { point Position 10 10 point Size 20 20 }
  control "b" { point Position 40 10 point Size 20 20 }
}
)" + pane);
  const std::u16string second = write_test_skin(skin_header + R"(form "FormAuto" {
  point Size 400 500
  point SizeNoButtons 400 450
  int Style 7
  text Title "Notes"
  auto "pane" "Auto.Panel"
  control "pane" { point Position 50 60 point Size 100 100 text FormTemplate "Pane" }
  control "a" { point Position 20 20 point Size 20 20 int ZOrder 3 }
  control "b" { point Position 40 10 point Size 20 20 }
}
)" + pane);
  load(first);
  TestForm form(&skin, u"FormAuto");
  Box a(form, u"a"), b(form, u"b");
  // Nobody in the test made "pane": the form made it from the skin's auto line. The cast gives
  // null for a missing control or one of another class, and the assertion below stops the test
  // then.
  auto* made = dynamic_cast<ControlPanel*>(form.find_control(u"pane"));
  ASSERT_NE(made, nullptr);
  // An auto line whose class is not known makes no control and is no fatal error.
  EXPECT_EQ(form.find_control(u"knob"), nullptr);
  EXPECT_EQ(made->rect(), (Rect{100, 100, 200, 200}));
  Control* sub = made->get_panel_container()->find_control(u"sub");
  ASSERT_NE(sub, nullptr);
  // The panel lies at 100,100 and "sub" at 5,5 inside it, so its corner is at 105,105.
  EXPECT_EQ(sub->rect(), (Rect{105, 105, 115, 115}));

  load(second);
  form.reload();
  // Lays the form out at its new size, so that the rectangles read below follow the new skin.
  form.set_rect(Point{}, form.size());
  // Looked up again because reload makes the automatic controls anew; the old pointer must not be
  // used after it.
  made = dynamic_cast<ControlPanel*>(form.find_control(u"pane"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->design_position(), (Point{50, 60}));
  EXPECT_EQ(form.design_size(), (Size{400, 500}));
  EXPECT_EQ(form.form_int(u"Style", 0), 7);
  EXPECT_EQ(form.form_text(u"Title", u""), u"Notes");
  EXPECT_EQ(form.form_text(u"Caption", u"none"), u"none");
  EXPECT_EQ(form.form_point(u"Size", Point{}), (Point{400, 500}));
  EXPECT_EQ(a.design_position(), (Point{20, 20}));
  EXPECT_EQ(form.controls().back(), &a);  // re-sorted by its new z-order
  // Still three: the old "pane" was replaced, not joined by a second one, while a and b are the
  // same objects as before.
  EXPECT_EQ(form.controls().size(), 3u);
  EXPECT_EQ(made->get_panel_container()->find_control(u"sub")->rect(), (Rect{55, 65, 65, 75}));

  // Without a menu bar of buttons a Smartphone screen takes the other size.
  as_device(u"SmartPhone");
  form.reload();
  // SizeNoButtons from the second skin is chosen in place of Size, and only once reload reads the
  // skin again.
  EXPECT_EQ(form.design_size(), (Size{400, 450}));
}

TEST_F(ContainerRules, TheFocusedControlShowsItsFocusPictureWhileTheContainerIsActive) {
  load(write_test_skin(skin_header + R"(form "FormRing" {
  point Size 480 588
  control "ring" { point Position 10 10 point Size 40 40 picture Focus "solid" 0 0 2 2 6 6 8 8 stretch }
}
)",
                       {{"solid.bmp", encode_bmp24(solid(8, 8, 0x00FF00))}}));
  TestForm form(&skin, u"FormRing");
  Box ring(form, u"ring");
  // The box's own blue is the sign that no focus picture lies over it; the opaque green picture
  // hides it at 30,30.
  ring.colour = platform::rgb(0, 0, 255);
  pump();
  EXPECT_EQ(shown(platform::compose_screen(), Point{30, 30}), platform::rgb(0, 0, 255));
  form.activate();  // the container's focus lands on the ring
  pump();
  EXPECT_EQ(shown(platform::compose_screen(), Point{30, 30}), platform::rgb(0, 255, 0));
  form.set_active(false);
  pump();
  EXPECT_EQ(shown(platform::compose_screen(), Point{30, 30}), platform::rgb(0, 0, 255));
}

TEST_F(ContainerRules, NotificationsClimbUntilAClassHandlesThem) {
  load(write_test_skin(skin_header + R"(form "FormNotes" {
  point Size 480 588
  control "outer" { point Size 200 200 text FormTemplate "Outer" }
  control "first" { point Position 300 0 point Size 10 10 }
}
form "Outer" {
  point Size 200 200
  control "inner" { point Size 100 100 text FormTemplate "Inner" }
  control "spare" { point Position 150 150 point Size 10 10 }
}
form "Inner" {
  point Size 100 100
  control "leaf" { point Size 10 10 }
}
)"));
  Top top;
  TestForm form(&skin, u"FormNotes", &top);
  Box first(form, u"first");
  // Moves "first" to the front of the order. The assertion below makes sure the focus starts
  // there, so that reaching the leaf later is a real change.
  first.set_zorder(-1);
  ControlPanel outer(form, u"outer", PropertySource::own_section);
  Box spare(*outer.get_panel_container(), u"spare");
  SelectionPanel inner(*outer.get_panel_container(), u"inner", PropertySource::own_section);
  Box leaf(*inner.get_panel_container(), u"leaf");
  form.activate();
  pump();
  ASSERT_EQ(focused_leaf(form), &first);

  bool double_tap = true;
  // Called on the leaf directly, the click passes inner, outer and the form before it reaches top,
  // with the sender and the flag unchanged.
  leaf.on_click(&leaf, &double_tap);
  leaf.on_menu_item_click_broadcast(u"Record");
  leaf.on_selection_changed(&leaf);
  // "spare" is a neighbour of "inner" and not inside it, so its change does not meet the panel
  // that keeps such lines and climbs to the top.
  spare.on_selection_changed(&spare);
  EXPECT_EQ(top.heard, (std::vector<std::string>{"click leaf double", "command Record", "selection spare"}));
  EXPECT_EQ(inner.kept, (std::vector<std::string>{"leaf"}));

  // A control asking for the focus gets it through every panel up to the
  // form.
  top.heard.clear();
  // Sets the focus in the leaf's own container only. The request that follows makes each container
  // above focus the panel the request came through.
  leaf.get_container().set_focus(&leaf);
  leaf.on_focus_request();
  EXPECT_EQ(top.heard, (std::vector<std::string>{"focus request"}));
  EXPECT_EQ(focused_leaf(form), &leaf);

  // Without a listener a notification ends at the container.
  TestForm quiet(&skin, u"FormNotes");
  Box alone(quiet, u"first");
  alone.on_click(&alone, nullptr);
  // The one line is the earlier focus request; the click on the form without a listener did not
  // reach top.
  EXPECT_EQ(top.heard.size(), 1u);
}

}  // namespace
}  // namespace ui_test
