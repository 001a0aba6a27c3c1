// Buttons and check boxes on the headless screen: their looks by state,
// the pointer, Enter and the form's keys, commands of their id, the hit
// rule of their pictures, and the order of what they tell their owner.

#include "tests/ui/button_test_support.h"
#include "tests/ui/form_test_support.h"
#include "ui/control_button.h"
#include "ui/control_check_box.h"

namespace ui_test {
namespace {

using rirezar::ControlButton;
using rirezar::ControlCheckBox;
using rirezar::LookState;

// Each test runs the same path: a skin text and its pictures are packed by write_test_skin and
// loaded, a form is built from that skin, and controls are made on it by the ids the skin gives.
// Pointer and key input is then injected and pump lets the form handle it. Results are read in
// three places: the control's own state, a pixel of the composed screen, and the lines the Heard
// listener collected. The skin has to be loaded before the form is made, and Heard is declared
// before the form so that it outlives it.
const std::string skin_header = "version \"v\"\nresolution 480 640\n";

// n normal, nf normal focus, p pressed, h highlighted, hf highlighted
// focus, d disabled; cn and cp the checked normal and pressed looks; half
// is opaque only in its right half.
const std::vector<std::pair<std::string, platform::Pixel>> look_colours = {
    {"n", 0x202020},  {"nf", 0x2020A0}, {"p", 0xA02020}, {"h", 0x20A020}, {"hf", 0x20A0A0},
    {"d", 0x808080},  {"cn", 0xC0C000}, {"cp", 0xC000C0}, {"half", 0x0000FF}};

// Turns a picture's name into the Colour that shown returns, since the table holds pixels. An
// unknown name gives 0, which no entry of the table has, so a misspelt look fails the comparison.
Colour colour(const std::string& picture) {
  for (const auto& [name, pixel] : look_colours)
    if (name == picture) return platform::colour_of(pixel);
  return 0;
}

// Adds to the plain pictures a mask for "half": columns 0 and 1 are black, the clear part, and
// columns 2 and 3 white, the opaque part. Stretched over a button 100 wide, that puts x = 25 on
// the clear side and x = 75 on the opaque side.
std::vector<skinc::ArchiveMember> button_pictures() {
  std::vector<skinc::ArchiveMember> members = one_colour_pictures(look_colours);
  platform::Bitmap mask = solid(4, 4, 0xFFFFFF);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 2; ++x) mask.set_pixel(x, y, 0);
  members.push_back({"half_1.bmp", encode_bmp24(mask)});
  return members;
}

// The controls differ in what they leave out: "full" has every unchecked look, "sparse" only two,
// "box" no highlighted or disabled look, and "bare" no picture at all. The floor's z-order of -1
// keeps it below the buttons, so it can take what falls through them.
const std::string buttons_skin = skin_header + R"(form "FormButtons" {
  point Size 480 588
  control "floor" { point Position 0 0 point Size 480 588 int ZOrder -1 colour Colour 255 255 255 }
  control "full" { point Position 10 10 point Size 100 40 int TabOrder 1 )" +
                                 whole_picture("Normal", "n") + whole_picture("NormalFocus", "nf") +
                                 whole_picture("Pressed", "p") + whole_picture("Highlighted", "h") +
                                 whole_picture("HighlightedFocus", "hf") + whole_picture("Disabled", "d") + R"( }
  control "sparse" { point Position 10 60 point Size 100 40 int TabOrder 2 )" +
                                 whole_picture("Normal", "n") + whole_picture("Highlighted", "h") + R"( }
  control "box" { point Position 10 110 point Size 100 40 int TabOrder 3 )" +
                                 whole_picture("Normal", "n") + whole_picture("CheckedNormal", "cn") +
                                 whole_picture("CheckedPressed", "cp") + R"( text Text "off" text CheckedText "on" }
  control "shaped" { point Position 200 10 point Size 100 40 )" + whole_picture("Normal", "half") + R"( }
  control "bare" { point Position 200 60 point Size 100 40 text Text "Bare" point BorderMin 4 2 }
}
)";

// Uses the control's position directly as a pointer position; "full" at 10,10 with size 100 x 40
// gives 60,30.
Point centre(const Control& c) { return Point{c.position().x + c.size().width / 2, c.position().y + c.size().height / 2}; }
// Inside, away from any text.
Point corner(const Control& c) { return Point{c.position().x + 3, c.position().y + 3}; }

class ButtonTest : public ControlTreeTest {
 protected:
  void SetUp() override {
    ControlTreeTest::SetUp();
    load(write_test_skin(buttons_skin, button_pictures()));
  }
  // Composes the screen anew on each call, so pump must have run first for a change to be painted.
  Colour shown_at(Point p) { return shown(platform::compose_screen(), p); }
};

// Makes a fresh form for each state and control, so no focus, hover or press carries over from one
// case to the next.
TEST_F(ButtonTest, EachStateShowsItsLookAndAMissingLookFallsBackToItsDefault) {
  struct Case {
    LookState state;
    bool checked;
    const char* full;    // every look in the skin
    const char* sparse;  // only Normal and Highlighted
  } const cases[] = {
      {LookState::normal, false, "n", "n"},
      {LookState::normal_focus, false, "nf", "n"},
      {LookState::pressed, false, "p", "n"},
      {LookState::highlighted, false, "h", "h"},
      {LookState::highlighted_focus, false, "hf", "h"},
      {LookState::disabled, false, "d", "n"},
      // The check box has only the checked Normal and Pressed looks; the
      // rest of the checked set falls back to the checked Normal.
      {LookState::normal, true, "cn", nullptr},
      {LookState::pressed, true, "cp", nullptr},
      {LookState::highlighted, true, "cn", nullptr},
      {LookState::disabled, true, "cn", nullptr},
  };
  for (const Case& c : cases) {
    for (const std::u16string id : {u"full", u"sparse", u"box"}) {
      const bool box = id == u"box";
      // Unchecked cases run on "full" and "sparse", checked ones on "box" alone. That is why the
      // checked cases can leave sparse null: it is never read for them.
      if (box != c.checked) continue;
      const char* expected = id == u"full" ? c.full : id == u"sparse" ? c.sparse : c.full;
      TestForm form(&skin, u"FormButtons");
      Box floor(form, u"floor");
      ControlButton full(form, u"full", PropertySource::own_section),
          sparse(form, u"sparse", PropertySource::own_section);
      ControlCheckBox check_box(form, u"box", PropertySource::own_section);
      check_box.set_checked(c.checked);
      // The casts give both branches one base type, so the reference binds to the control itself
      // and not to a copy.
      rirezar::ControlButtonBase& button = id == u"full" ? static_cast<rirezar::ControlButtonBase&>(full)
                                           : id == u"sparse" ? static_cast<rirezar::ControlButtonBase&>(sparse)
                                                             : check_box;
      const bool focused = c.state == LookState::normal_focus || c.state == LookState::highlighted_focus;
      const bool hovered = c.state == LookState::highlighted || c.state == LookState::highlighted_focus;
      // Only the focus cases activate the form, because an inactive form does not show its focus.
      // Activation itself hands the focus to a control, so the wanted one is set after the pump.
      if (focused) {
        form.activate();
        pump();
        form.set_focus(&button);
      }
      if (hovered) move(centre(button));
      if (c.state == LookState::pressed) press(centre(button));
      if (c.state == LookState::disabled) button.set_enabled(false);
      pump();
      const std::string what = platform::to_utf8(id) + " in state " + std::to_string(static_cast<int>(c.state));
      EXPECT_EQ(button.look_state(), c.state) << what;
      EXPECT_EQ(shown_at(corner(button)), colour(expected)) << what;
      // Lets go before the form is torn down, so the next case does not begin with the pointer
      // down.
      if (c.state == LookState::pressed) release(centre(button));
      pump();
      // Removes the windows of this case, or the next form would share the composed screen with
      // them.
      for (platform::Window w : platform::thread_windows(platform::current_thread_id())) platform::destroy_window(w);
    }
  }
}

// Each press and its release give two state lines whether or not the button clicks; a click adds a
// third line after them. So the length of the list tells a click from a cancelled press.
TEST_F(ButtonTest, APressClicksOnlyWhenReleasedOverAPartOfTheButtonThatShows) {
  struct Case {
    const char* what;
    const char16_t* button;
    Point press, release;  // relative to the button
    std::vector<std::string> heard;
  } const cases[] = {
      {"tap", u"bare", {50, 20}, {50, 20}, {"state bare", "state bare", "click bare"}},
      {"dragged off", u"bare", {50, 20}, {150, 20}, {"state bare", "state bare"}},
      {"dragged off and back", u"bare", {50, 20}, {90, 30}, {"state bare", "state bare", "click bare"}},
      {"on the picture", u"shaped", {75, 20}, {75, 20}, {"state shaped", "state shaped", "click shaped"}},
      {"released where the picture is clear", u"shaped", {75, 20}, {25, 20}, {"state shaped", "state shaped"}},
      // A press where the picture is clear falls through to what is below.
      {"pressed where the picture is clear", u"shaped", {25, 20}, {75, 20}, {}},
  };
  for (const Case& c : cases) {
    Heard heard;
    TestForm form(&skin, u"FormButtons", &heard);
    Box floor(form, u"floor");
    ControlButton button(form, c.button, PropertySource::own_section);
    pump();
    // The offsets of the cases become form positions here: "shaped" lies at 200,10, so a press at
    // 75,20 lands on 275,30.
    const Point at = button.position();
    press(Point{at.x + c.press.x, at.y + c.press.y});
    move(Point{at.x + c.release.x, at.y + c.release.y});
    release(Point{at.x + c.release.x, at.y + c.release.y});
    EXPECT_EQ(heard.take(), c.heard) << c.what;
    EXPECT_FALSE(button.is_pressed()) << c.what;
    platform::destroy_window(form.window());
  }
}

TEST_F(ButtonTest, EnterHeldOnAFocusedButtonShowsItPressedAndClicksOnReleaseUnlessTheFocusGoes) {
  Heard heard;
  TestForm form(&skin, u"FormButtons", &heard);
  ControlButton full(form, u"full", PropertySource::own_section), sparse(form, u"sparse", PropertySource::own_section);
  form.activate();
  pump();
  // The button with TabOrder 1 takes the focus on activation, so Enter goes to it without a
  // set_focus.
  ASSERT_EQ(form.focused_control(), &full);
  platform::input_key_down(platform::VK_RETURN);
  pump();
  EXPECT_TRUE(form.last_key_handled);
  EXPECT_EQ(full.look_state(), LookState::pressed);
  EXPECT_EQ(shown_at(corner(full)), colour("p"));
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"state full"}));
  platform::input_key_up(platform::VK_RETURN);
  pump();
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"state full", "click full"}));

  // Held, then the focus moves on: released without a click, and the
  // release of the key clicks nothing.
  platform::input_key_down(platform::VK_RETURN);
  pump();
  // Losing the focus releases the button within this call, which is why is_pressed is checked
  // without a pump.
  form.set_focus(&sparse);
  EXPECT_FALSE(full.is_pressed());
  // This key up arrives while "sparse" has the focus. It never saw the key go down, so it reports
  // neither a state nor a click.
  platform::input_key_up(platform::VK_RETURN);
  pump();
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"state full", "state full"}));

  // Other keys are not the button's.
  platform::input_key_down('A');
  pump();
  EXPECT_FALSE(form.last_key_handled);
}

// Pointer and key are separate holds on one pressed state. The second hold adds no state line and
// the first release ends nothing, so the whole sequence leaves one pressed line, one released line
// and one click.
TEST_F(ButtonTest, APointerAndAKeyHoldingOneButtonClickItOnceWhenTheLastLetsGo) {
  Heard heard;
  TestForm form(&skin, u"FormButtons", &heard);
  ControlButton full(form, u"full", PropertySource::own_section);
  form.activate();
  pump();
  press(centre(full));
  platform::input_key_down(platform::VK_RETURN);
  pump();
  release(centre(full));  // the key still holds it
  EXPECT_TRUE(full.is_pressed());
  platform::input_key_up(platform::VK_RETURN);
  pump();
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"state full", "state full", "click full"}));
}

// A command equal to the button's id stops at the button even when it is disabled: the third call
// yields neither a click nor a command line. "Record" is no id of this button and reaches the
// listener unchanged.
TEST_F(ButtonTest, ACommandOfTheButtonsIdClicksItWhileItIsEnabledAndOthersClimbOn) {
  Heard heard;
  TestForm form(&skin, u"FormButtons", &heard);
  ControlButton full(form, u"full", PropertySource::own_section);
  full.on_menu_item_click_broadcast(u"full");
  full.on_menu_item_click_broadcast(u"Record");
  full.set_enabled(false);
  full.on_menu_item_click_broadcast(u"full");
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"click full", "command Record"}));
}

// The selection line comes before the click line, so an owner that handles the click already reads
// the new checked state.
TEST_F(ButtonTest, ACheckBoxTurnsOverBeforeItClicksAndShowsTheTextOfItsState) {
  Heard heard;
  TestForm form(&skin, u"FormButtons", &heard);
  ControlCheckBox box(form, u"box", PropertySource::own_section);
  pump();
  EXPECT_FALSE(box.is_checked());
  EXPECT_EQ(box.text(), u"off");
  tap(centre(box));
  EXPECT_TRUE(box.is_checked());
  EXPECT_EQ(box.text(), u"on");
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"state box", "state box", "selection box", "click box"}));
  EXPECT_EQ(shown_at(corner(box)), colour("cn"));

  box.set_checked(true);  // unchanged: nobody hears of it
  // A change made by code reports the selection only; the state and click lines belong to a press.
  box.set_checked(false);
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"selection box"}));
  // Replaces only the checked text. The box is unchecked here, so its visible text stays "off"
  // until it is checked again.
  box.set_state_text(u"yes", true);
  EXPECT_EQ(box.text(), u"off");
  box.set_checked(true);
  EXPECT_EQ(box.text(), u"yes");
  // Sets the text of both states at once: it is given while the box is checked and still shows
  // after it is unchecked.
  box.set_text(u"both");
  box.set_checked(false);
  EXPECT_EQ(box.text(), u"both");
}

TEST_F(ButtonTest, ACheckBoxIsMadeInTheStateItsSkinGivesWithoutTellingAnyone) {
  // Replaces the skin that SetUp loaded; the form below is made from this one.
  load(write_test_skin(skin_header + R"(form "FormChecked" {
  point Size 480 588
  control "on" { point Size 10 10 int Checked 1 text Text "t" }
}
)"));
  Heard heard;
  TestForm form(&skin, u"FormChecked", &heard);
  ControlCheckBox on(form, u"on", PropertySource::own_section);
  EXPECT_TRUE(on.is_checked());
  EXPECT_EQ(on.text(), u"t") << "the checked text defaults to the text";
  EXPECT_TRUE(heard.take().empty());
}

TEST_F(ButtonTest, TheTextIsDrawnInsideTheBordersInTheSkinsDefaultFontWhenNoneIsGiven) {
  TestForm form(&skin, u"FormButtons");
  ControlButton bare(form, u"bare", PropertySource::own_section);
  pump();
  // BorderMin 4 2 is taken from both sides: 200 + 4 and 60 + 2 give the top left, 300 - 4 and 100
  // - 2 the bottom right.
  EXPECT_EQ(bare.text_area(), (Rect{204, 62, 296, 98}));
  // Black text, centred: some pixel of the middle is dark, the borders
  // stay clear.
  const platform::Bitmap screen = platform::compose_screen();
  bool dark = false;
  for (int32_t x = 204; x < 296; ++x)
    for (int32_t y = 62; y < 98; ++y)
      if (shown(screen, Point{x, y}) != form_background) dark = true;
  EXPECT_TRUE(dark);
  // This point is inside the button but outside its text area. No picture and no floor are there,
  // so the form's background must show.
  EXPECT_EQ(shown(screen, Point{201, 61}), form_background);
}

// The form's Enter and Escape press the buttons the form binds to them.
class FormKeysTest : public FormTest {};

// do_modal does not return until the form closes, so the whole scenario is queued as steps
// beforehand. Each step queues the next one from inside itself, which lets the input it injected
// be handled before the next step looks at the result.
TEST_F(FormKeysTest, EscapeShowsTheCancelButtonPressedUntilReleasedAndEnterLeavesAFocusedButtonItsOwn) {
  load(write_test_skin(skin_header + R"(form "FormKeys" {
  point Size 300 200
  control "ok" { point Position 10 10 point Size 100 40 int TabOrder 1 }
  control "cancel" { point Position 150 10 point Size 100 40 int TabOrder 2 }
}
)"));
  Heard heard;
  rirezar::Form form(nullptr, &skin, u"FormKeys", &heard);
  ControlButton ok(form, u"ok", PropertySource::own_section), cancel(form, u"cancel", PropertySource::own_section);
  form.menu_manager().set_default_button(&ok);
  form.menu_manager().set_cancel_button(&cancel);
  form.show(true);
  std::vector<std::string> pressed;
  auto keys = [](uint32_t key) {
    platform::input_key_down(key);
    platform::input_key_up(key);
  };
  Steps steps;
  steps.then([&] {
    platform::set_foreground_window(form.window());
    platform::set_focus(form.window());
    form.set_focus(nullptr);  // the form's own keys, then
    platform::input_key_down(platform::VK_ESCAPE);
    steps.then([&] {
      // Read in a step of its own, after the Escape key down was handled and before its key up is
      // sent.
      pressed.push_back(cancel.is_pressed() ? "cancel held" : "cancel not held");
      platform::input_key_up(platform::VK_ESCAPE);
      // The focused cancel button takes Enter itself: the default button
      // is not pressed.
      steps.then([&] {
        form.set_focus(&cancel);
        keys(platform::VK_RETURN);
        // A disabled default button is shown pressed but does not click.
        steps.then([&] {
          form.set_focus(nullptr);
          ok.set_enabled(false);
          keys(platform::VK_RETURN);
          // Closes in a further step, so the last Enter is still handled by the open form.
          steps.then([&] { form.close(); });
        });
      });
    });
  });
  form.do_modal();
  // Three groups in order: Escape on the cancel button, Enter on the focused cancel button, each
  // two states and a click, and Enter on the disabled default button, two states without a click.
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"state cancel", "state cancel", "click cancel", "state cancel",
                                                    "state cancel", "click cancel", "state ok", "state ok"}));
  EXPECT_EQ(pressed.front(), "cancel held");
}

}  // namespace
}  // namespace ui_test
