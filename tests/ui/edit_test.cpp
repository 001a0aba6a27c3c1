// The edit control on both kinds of device, driven through the device's
// keys and pointer inside its form's loop: drawn by the framework on a
// Pocket PC, the system's edit window over it on a Smartphone.
#include <functional>

#include "platform/gfx/text.h"
#include "platform/shell/clipboard.h"
#include "platform/shell/edit_text.h"
#include "platform/shell/edit_window.h"
#include "platform/shell/gesture.h"
#include "tests/ui/button_test_support.h"
#include "tests/ui/form_test_support.h"
#include "ui/control_edit.h"
#include "ui/control_menu_main.h"
#include "ui/text_output.h"

namespace ui_test {
namespace {

using rirezar::ControlEdit;
using rirezar::Form;

constexpr uint32_t VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_END = 0x23, VK_HOME = 0x24, VK_APPS = 0x5D;

// Three edits with the same looks. "name" starts with text, and "narrow" is 60 wide instead of 220
// so that a short text already overflows it. The pictures n, f and s named here must be among
// those play() hands to write_test_skin.
std::string edit_skin() {
  auto edit = [](const std::string& id, int y, int width, int tab, const std::string& text) {
    return "  control \"" + id + "\" { point Position 10 " + std::to_string(y) + " point Size " +
           std::to_string(width) + " 30 int TabOrder " + std::to_string(tab) + " point BorderMin 3 3 text Text \"" +
           text + "\" " + whole_picture("Normal", "n") + whole_picture("NormalFocused", "f") +
           whole_picture("Selection", "s") + "colour Normal 0 0 0 colour SelectionFocused 255 255 255 }\n";
  };
  return "version \"v\"\nresolution 480 640\nform \"FormEdit\" {\n  point Size 480 500\n  int StartPosition 4\n"
         "  control \"menu\" { }\n" +
         edit("name", 10, 220, 1, "hello world") + edit("other", 60, 220, 2, "") + edit("narrow", 110, 60, 3, "") +
         "}\n";
}

// Notes every text change and click that reaches the form.
struct Changes : rirezar::Listener {
  void on_text_changed(rirezar::Control* sender) override { lines.push_back("changed " + platform::to_utf8(sender->id())); }
  // The flag may be null, so it is tested before it is read.
  void on_click(rirezar::Control* sender, bool* double_tap) override {
    lines.push_back("click " + platform::to_utf8(sender->id()) + (double_tap && *double_tap ? " double" : ""));
  }
  std::vector<std::string> lines;
};

class EditForm : public Form {
 public:
  EditForm(rirezar::Properties& skin, rirezar::Listener* listener)
      : Form(nullptr, &skin, u"FormEdit", listener),
        menu(*this, u"menu", PropertySource::own_section),
        name(*this, u"name", PropertySource::own_section),
        other(*this, u"other", PropertySource::own_section),
        narrow(*this, u"narrow", PropertySource::own_section) {}
  rirezar::ControlMenuMain menu;
  ControlEdit name, other, narrow;
};

enum class Kind { pocket, smartphone };
const char* kind_name(Kind k) { return k == Kind::pocket ? "Pocket PC" : "Smartphone"; }

// A test calls play() to put up the form on one kind of device and then run() with its steps. The
// helpers below hide where the state lives: in the control on a Pocket PC, in the system's edit
// window on a Smartphone.
class EditTest : public FormTest {
 protected:
  void play(Kind kind) {
    kind_ = kind;
    // The device is set before the form is made, so that its edits are built for that kind. A test
    // that plays both kinds resets the form in between.
    as_device(kind == Kind::smartphone ? u"SmartPhone" : u"PocketPC");
    skin.load(write_test_skin(edit_skin(), one_colour_pictures({{"n", 0xFFFFFF}, {"f", 0xFFFFE0}, {"s", 0x3050A0}})),
              Size{480, 640});
    form = std::make_unique<EditForm>(skin, &changes);
    form->show(true);
    platform::set_foreground_window(form->window());
    pump();
  }
  void TearDown() override {
    // The form goes first, while the skin and the listener it was given still exist.
    form.reset();
    FormTest::TearDown();
  }

  // Runs the steps inside the form's loop, each after the input of the one
  // before was handled; the form closes after the last.
  void run(std::vector<std::function<void()>> steps) {
    // Closing the loop before hid the form.
    form->show(true);
    platform::set_foreground_window(form->window());
    Steps inside;
    // Each step queues its successor only after it has run, so the input it made is already
    // waiting ahead of that successor. With three steps, the call for i = 3 finds none left and
    // closes the form. Capturing by reference works because do_modal() below returns only once the
    // form is closed, while these locals are still alive.
    std::function<void(size_t)> next = [&](size_t i) {
      inside.then([&, i] {
        if (i == steps.size()) {
          form->close();
          return;
        }
        steps[i]();
        next(i + 1);
      });
    };
    next(0);
    form->do_modal();
  }

  // `c` is the character the key types, 0 for keys that type none. Backspace and the Control
  // shortcuts pass their control characters: 8, 0x16 for V, 0x18 for X.
  static void key(uint32_t vk, char16_t c = 0) { platform::input_key(vk, c); }
  static void with(uint32_t modifier, const std::function<void()>& keys) {
    platform::input_key_down(modifier);
    keys();
    platform::input_key_up(modifier);
  }
  // A letter's key code is its capital, so 'a' is sent as key 0x41 with the character 'a'. This
  // suits letters, digits and spaces; punctuation has other key codes.
  static void type(const std::u16string& text) {
    for (char16_t c : text) key(c == u' ' ? platform::VK_SPACE : static_cast<uint32_t>(std::toupper(c)), c);
  }

  // Gives an empty window when the edit is drawn by the framework.
  platform::Window native_window(ControlEdit& edit) const {
    auto* native = dynamic_cast<rirezar::ControlEditNativeImpl*>(&edit.impl());
    return native ? native->window() : platform::Window{};
  }
  // Anchor and caret where the editing happens.
  std::pair<int32_t, int32_t> selection(ControlEdit& edit) const {
    if (kind_ == Kind::pocket) return {edit.anchor(), edit.caret()};
    const platform::EditView view = platform::edit_view(native_window(edit));
    return {view.anchor, view.caret};
  }
  int32_t scroll(ControlEdit& edit) const {
    if (kind_ == Kind::pocket) {
      platform::update_window(form->window());  // the scroll is corrected as it paints
      return edit.scroll();
    }
    return platform::edit_view(native_window(edit)).scroll;
  }
  // How wide a text is in the font it is shown in.
  int32_t width(const std::u16string& text) const {
    // The two kinds show their text in different fonts, so widths must be measured in the one in
    // use.
    if (kind_ == Kind::smartphone) return platform::measure_text(nullptr, text).width;
    return rirezar::measure_text(rirezar::FontHandle(rirezar::default_font_description(1)), text).width;
  }
  // A screen point in the middle of the character of the edit.
  Point on_character(ControlEdit& edit, const std::u16string& text, int32_t index) const {
    // Halfway between the character's left and right edges: for index 5 of "one two", the mean of
    // the widths of "one t" and "one tw". The 3 added below is the skin's border and the 15 half
    // the edit's height. Scrolling is not counted, so the text must stand at its start.
    const int32_t x = (width(text.substr(0, static_cast<size_t>(index))) +
                       width(text.substr(0, static_cast<size_t>(index) + 1))) / 2;
    return platform::client_to_screen(form->window(), Point{edit.position().x + 3 + x, edit.position().y + 15});
  }

  Kind kind_ = Kind::pocket;
  Changes changes;
  std::unique_ptr<EditForm> form;
};

// Each case begins with "hello world" and the caret at 11, and is played on both kinds of device,
// which must agree on text, anchor and caret.
TEST_F(EditTest, KeysEditTheTextOnBothKindsOfDevice) {
  struct Case {
    const char* what;
    std::function<void()> keys;
    std::u16string text;
    int32_t anchor, caret;
  } const cases[] = {
      {"typing replaces the selection",
       [] {
         // Five steps left from 11 select "world". The first letter typed replaces it and the
         // other four follow, ending at 6 + 5 = 11.
         with(VK_SHIFT, [] { for (int i = 0; i < 5; ++i) key(platform::VK_LEFT); });
         type(u"there");
       },
       u"hello there", 11, 11},
      {"Backspace takes a selection made leftward",
       [] {
         with(VK_SHIFT, [] { for (int i = 0; i < 5; ++i) key(platform::VK_LEFT); });
         key(platform::VK_BACK, 8);
       },
       u"hello ", 6, 6},
      {"Backspace takes a selection made rightward",
       [] {
         key(VK_HOME);
         with(VK_SHIFT, [] { for (int i = 0; i < 6; ++i) key(platform::VK_RIGHT); });
         key(platform::VK_BACK, 8);
       },
       u"world", 0, 0},
      {"Shift and Left at the start keep the selection",
       [] { with(VK_SHIFT, [] { key(VK_HOME); key(platform::VK_LEFT); }); },
       u"hello world", 11, 0},
      {"Control, Shift and Left select the word before",
       [] {
         // The word before the caret runs from 6 to 11, so the x that replaces it leaves the caret
         // at 7.
         with(VK_CONTROL, [] { with(VK_SHIFT, [] { key(platform::VK_LEFT); }); });
         type(u"x");
       },
       u"hello x", 7, 7},
      {"a paste leaves out line breaks and tabs",
       [] {
         // Only a, b and c arrive, which moves the caret from 11 to 14.
         platform::copy_text_to_clipboard(platform::Window{}, u"a\tb\r\nc");
         with(VK_CONTROL, [] { key('V', 0x16); });
       },
       u"hello worldabc", 14, 14},
      {"cut and paste move a word",
       [] {
         // Cutting "hello" leaves the six characters of " world"; pasting five at the end puts the
         // caret at 11.
         key(VK_HOME);
         with(VK_SHIFT, [] { for (int i = 0; i < 5; ++i) key(platform::VK_RIGHT); });
         with(VK_CONTROL, [] { key('X', 0x18); });
         key(VK_END);
         with(VK_CONTROL, [] { key('V', 0x16); });
       },
       u" worldhello", 11, 11},
  };
  for (Kind kind : {Kind::pocket, Kind::smartphone}) {
    play(kind);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + ": " + c.what);
      // Clearing the changes is a step of its own, so that whatever set_text and the End key
      // caused has been handled and is not counted against the case.
      run({[&] {
             form->name.set_text(u"hello world");
             key(VK_END);
           },
           [&] { changes.lines.clear(); },
           c.keys});
      EXPECT_EQ(form->name.get_text(), c.text);
      EXPECT_EQ(selection(form->name), std::make_pair(c.anchor, c.caret));
      // Where the text ends as it began, as with Shift and Left at the start, no change may be
      // told at all.
      const bool changed = c.text != u"hello world";
      EXPECT_EQ(!changes.lines.empty(), changed) << "on_text_changed";
      for (const std::string& line : changes.lines) EXPECT_EQ(line, "changed name");
    }
    form.reset();
  }
}

// A text wider than its box scrolls so the caret stays in sight; deleting
// from its end scrolls back, leaving no empty room at the right while the
// text is still wider than the box.
TEST_F(EditTest, TheTextScrollsToKeepTheCaretInSightAndBackAsItIsDeleted) {
  for (Kind kind : {Kind::pocket, Kind::smartphone}) {
    SCOPED_TRACE(kind_name(kind));
    play(kind);
    const std::u16string long_text = u"abcdefghijklmnopqrstuvwxyz";
    // The steps capture this by reference, because its value is known only once the long text has
    // been typed.
    int32_t room = 0;
    std::vector<std::function<void()>> steps{
        [&] { form->set_focus(&form->narrow); },
        [&] { type(long_text); },
        [&] {
          // With the caret at the end, the scroll plus the text's width is where the text ends in
          // the box. A text 260 wide scrolled to -210, say, gives a room of 50.
          room = scroll(form->narrow) + width(long_text);
          EXPECT_LT(scroll(form->narrow), 0);
          EXPECT_GT(room, 0);
          EXPECT_LT(room, width(long_text));
          key(VK_HOME);
        },
        [&] {
          EXPECT_EQ(scroll(form->narrow), 0) << "the caret at the start";
          key(VK_END);
        }};
    // Each step checks the text as it stands and then deletes one character for the next step,
    // down to the last. `left` is captured by value, since the loop is over before the first step
    // runs.
    for (size_t left = long_text.size(); left > 0; --left)
      steps.push_back([&, left] {
        // With a room of 50, a text still 80 wide must stand at -30, its end at the right edge,
        // while one of 40 fits and stands at 0.
        EXPECT_EQ(scroll(form->narrow), std::min(0, room - width(long_text.substr(0, left)))) << left;
        key(platform::VK_BACK, 8);
      });
    run(steps);
    EXPECT_EQ(form->narrow.get_text(), u"");
    form.reset();
  }
}

TEST_F(EditTest, ADoubleTapSelectsAWordAndKeysInTheEditStillMoveTheFormsFocus) {
  for (Kind kind : {Kind::pocket, Kind::smartphone}) {
    SCOPED_TRACE(kind_name(kind));
    play(kind);
    const std::u16string text = u"one two  three";
    run({[&] { form->name.set_text(text); },
         [&] {
           // Index 5 is the w of "two". Both taps come at the same point with the clock standing
           // still, which makes them a double tap.
           const Point w = on_character(form->name, text, 5);
           platform::input_pointer_down(w);
           platform::input_pointer_up(w);
           platform::input_pointer_down(w);
           platform::input_pointer_up(w);
         },
         [&] {
           // The word starts at 4, and the two spaces after it are selected with it, so the caret
           // is at 9.
           EXPECT_EQ(selection(form->name), std::make_pair(4, 9));
           changes.lines.clear();
           key(platform::VK_DOWN);
         },
         [&] {
           EXPECT_TRUE(form->is_focused(&form->other));
           if (kind == Kind::smartphone) {
             // The system's focus has to follow the form's, or the letters typed next would go to
             // the wrong edit window.
             EXPECT_EQ(platform::get_focus(), native_window(form->other));
           }
           type(u"ok");
         }});
    EXPECT_EQ(form->other.get_text(), u"ok");
    EXPECT_EQ(form->name.get_text(), text);
    // One change for each letter typed, and none from the first edit since the lines were cleared.
    EXPECT_EQ(changes.lines, (std::vector<std::string>{"changed other", "changed other"}));
    form.reset();
  }
}

TEST_F(EditTest, TheCaretBlinksOnTheTestClockOnlyInTheFocusedEdit) {
  play(Kind::pocket);
  std::vector<bool> name_shown, other_shown;
  // Only the focused box keeps a timer: one left waiting wakes nobody.
  std::vector<bool> timers;
  // Adds a pair each time, first name and then other. The two calls, before and after the focus
  // moves, give the four values expected below.
  auto note_timers = [&] {
    timers.push_back(form->name.timer_id() != 0);
    timers.push_back(form->other.timer_id() != 0);
  };
  run({[&] { form->set_focus(&form->name); },
       [&] {
         note_timers();
         // Samples are taken before the clock moves, at 0, 50 and so on to 950 ms: five shown up
         // to 200, five hidden from 250 to 450, and the same once more.
         for (int tick = 0; tick < 20; ++tick) {
           name_shown.push_back(form->name.caret_shown());
           other_shown.push_back(form->other.caret_shown());
           platform::advance_tick_count(50);
           pump();
         }
         form->set_focus(&form->other);
         note_timers();
       }});
  EXPECT_EQ(timers, (std::vector<bool>{true, false, false, true}));
  // A quarter of a second shown, a quarter hidden.
  const std::vector<bool> expected{true, true, true, true, true, false, false, false, false, false,
                                   true, true, true, true, true, false, false, false, false, false};
  EXPECT_EQ(name_shown, expected);
  EXPECT_EQ(other_shown, std::vector<bool>(20, false));
}

TEST_F(EditTest, TheEditMenuCutsAndPastesAtTheCaretAndOnTapAndHold) {
  play(Kind::pocket);
  Steps steps;
  auto choose = [](int position) { choose_popup_entry(position); };
  steps.then([&] {
    form->set_focus(&form->name);
    // The anchor is at the end and the caret at 6, so "world" is selected leftward and Cut must
    // take it all the same.
    form->name.set_selection(11, 6);
    key(VK_APPS);
    // Queued from inside this step, so that the choice is made while the menu opened by the key is
    // still up. The steps after it nest for the same reason.
    steps.when_idle([&] {
      choose(0);  // Cut
      steps.then([&] {
        EXPECT_EQ(form->name.get_text(), u"hello ");
        platform::advance_tick_count(1000);
        // The pointer goes down on the e and stays down while the hold time passes. The paste
        // still lands at the caret at 6 and gives "hello world"; at index 1 it would give
        // "hworldello ".
        platform::input_pointer_down(on_character(form->name, u"hello ", 1));
        platform::advance_tick_count(platform::tap_and_hold_ms);
        steps.when_idle([&] {
          choose(2);  // Paste
          steps.then([&] { form->close(); });
        });
      });
    });
  });
  form->do_modal();
  EXPECT_EQ(form->name.get_text(), u"hello world");
  // Steps that never ran would otherwise pass unnoticed.
  EXPECT_TRUE(steps.done());
}

// The form with its edits kept as a picture for a person to look at.
TEST_F(EditTest, TheFormWithItsEditsIsKeptAsAPicture) {
  for (Kind kind : {Kind::pocket, Kind::smartphone}) {
    play(kind);
    run({[&] {
           form->other.set_text(u"A second line");
           form->narrow.set_text(u"Too long for its box");
           form->set_focus(&form->name);
           form->name.set_selection(6, 11);
         },
         [&] {
           // The form, then the edit windows over it.
           platform::Message m;
           // The step runs before the waiting paints are handled, so they are taken out and
           // dispatched here; otherwise the picture would miss the texts just set.
           while (platform::peek_message(m, {}, platform::WM_PAINT, platform::WM_PAINT, platform::PeekMode::remove))
             platform::dispatch_message(m);
           // Each kind of device has its own file name, so the second picture does not replace the
           // first.
           const std::string file = artefact(std::string("edit-") + (kind == Kind::pocket ? "pocket" : "smartphone") + ".png");
           EXPECT_TRUE(platform::write_png(platform::compose_screen(), file));
         }});
    form.reset();
  }
}

}  // namespace
}  // namespace ui_test
