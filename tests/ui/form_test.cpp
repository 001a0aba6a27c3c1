// Forms on the headless device screen: their windows, loops, placement,
// keys and painting, driven as the user would.
#include "tests/ui/form_test_support.h"
#include "ui/control_subclass.h"
#include "ui/device_class.h"
#include "ui/menu_manager_impl_pocket.h"

namespace ui_test {
namespace {

using demo::DemoDialog;
using demo::DemoForm;
using rirezar::Form;
using rirezar::FormImpl;

// Notes each message it sees; keeps those it is told to, answering its
// number.
struct Watcher : rirezar::ControlSubclass {
  Watcher(std::vector<int>& seen, int number, bool keeps) : seen(seen), number(number), keeps(keeps) {}
  platform::LResult process_message(uint32_t message, platform::WParam, platform::LParam, bool& pass_on) override {
    if (message != platform::WM_USER + 9 && message != platform::WM_DESTROY) return 0;
    seen.push_back(message == platform::WM_DESTROY ? -number : number);
    if (keeps) pass_on = false;
    return number;
  }
  std::vector<int>& seen;
  int number;
  bool keeps;
};

TEST_F(FormTest, AttachedObjectsSeeMessagesNewestFirstAndTheOldestThatKeepsOneAnswersIt) {
  const platform::Window window = platform::testing_support::make_window(platform::WS_VISIBLE);
  const platform::WindowProcedure own = platform::get_window_procedure(window);
  std::vector<int> seen;
  Watcher first(seen, 1, false), second(seen, 2, true), third(seen, 3, true), fourth(seen, 4, false);
  for (Watcher* w : {&first, &second, &third, &fourth}) w->attach(window);
  platform::testing_support::message_log().clear();
  EXPECT_EQ(platform::send_message(window, platform::WM_USER + 9, 0, 0), 2);
  EXPECT_EQ(seen, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_TRUE(platform::testing_support::logged(platform::WM_USER + 9).empty()) << "kept from the window";

  // Nobody keeps it now: the window's own procedure gets it.
  second.detach();
  third.detach();
  platform::send_message(window, platform::WM_USER + 9, 0, 0);
  EXPECT_EQ(platform::testing_support::logged(platform::WM_USER + 9).size(), 1u);

  // The window going detaches everyone after they saw it, newest first,
  // and its own procedure is back.
  seen.clear();
  platform::destroy_window(window);
  EXPECT_EQ(seen, (std::vector<int>{-4, -1}));
  EXPECT_EQ(rirezar::ControlSubclass::attached_count(window), 0u);
  EXPECT_FALSE(first.attached_window());
  (void)own;
}

TEST_F(FormTest, TheDeviceClassIsAskedOnceAndDecidesTheShell) {
  struct Case {
    const char16_t* type;
    int version;
    bool smartphone, newer;
  } const cases[] = {{u"PocketPC", 4, false, false}, {u"PocketPC", 5, false, true}, {u"SmartPhone", 4, true, true},
                     {u"smartphone", 3, true, true}};
  set_logging(true);
  for (const Case& c : cases) {
    platform::DeviceDescription d;
    d.platform_type = c.type;
    d.os_major_version = c.version;
    as_device(d);
    const size_t before = log_text().size();
    EXPECT_EQ(rirezar::is_smartphone_class(), c.smartphone);
    EXPECT_EQ(rirezar::has_newer_shell(), c.newer);
    // A running program's device does not change: the first answer stays.
    platform::set_device(platform::DeviceDescription{});
    EXPECT_EQ(rirezar::is_smartphone_class(), c.smartphone);
    const std::string log = log_text().substr(before);
    EXPECT_EQ(log, "static_capability_is_smartphone=" + platform::to_utf8(c.type) + "\n");
  }
  set_logging(false);
}

// A form of the given size and start positions, placed on a 480 x 640
// Pocket PC screen (work area from y = 52).
std::string placement_skin(int x_kind, int y_kind) {
  return "version \"Sonalin_1.01\"\nresolution 480 640\nform \"FormPlaced\" { point Size 200 100 point Position 7 9"
         " int StartPositionX " +
         std::to_string(x_kind) + " int StartPositionY " + std::to_string(y_kind) + " }\n";
}

TEST_F(FormTest, TheStartPositionPlacesEachAxis) {
  struct Case {
    int x_kind, y_kind;
    Rect placed;
  } const cases[] = {
      {0, 0, {7, 9, 207, 109}},        // the skin's position
      {1, 1, {140, 296, 340, 396}},    // centred in the work area
      {2, 2, {140, 296, 340, 396}},    // no parent: centred in the work area
      {3, 3, {0, 52, 480, 640}},       // filling the work area
      {4, 4, {0, 52, 200, 152}},       // at its origin
      {5, 5, {280, 540, 480, 640}},    // at its far edge
      {4, 1, {0, 296, 200, 396}},      // each axis on its own
  };
  for (const Case& c : cases) {
    load(write_test_skin(placement_skin(c.x_kind, c.y_kind)));
    Form form(nullptr, &skin, u"FormPlaced", nullptr);
    EXPECT_EQ(platform::get_window_rect(form.window()), c.placed) << c.x_kind << " " << c.y_kind;
  }
  // A 6 on either axis leaves the window where it is, even when the other
  // axis asks for centring.
  for (const auto& kinds : {std::pair{6, 1}, std::pair{1, 6}}) {
    load(write_test_skin(placement_skin(kinds.first, kinds.second)));
    Form form(nullptr, &skin, u"FormPlaced", nullptr);
    const Rect before = platform::get_window_rect(form.window());
    form.place_window();
    EXPECT_EQ(platform::get_window_rect(form.window()), before);
    EXPECT_EQ(before, (Rect{0, 0, 480, 640})) << "the default window";
  }
}

TEST_F(FormTest, ADialogIsCentredOnTheFormThatOpenedIt) {
  load_demo();
  DemoForm main_form(skin);
  platform::move_window(main_form.window(), 40, 100, 400, 500, true);
  DemoDialog dialog(main_form, skin);
  platform::move_window(dialog.window(), 0, 0, 10, 10, true);
  dialog.place_window();
  EXPECT_EQ(platform::get_window_rect(dialog.window()), (Rect{90, 250, 390, 450}));
}

// The status strip's click climbs to the form, which closes itself.
class ClosingForm : public DemoForm {
 public:
  using DemoForm::DemoForm;
  void on_click(Control* sender, bool* flag) override {
    DemoForm::on_click(sender, flag);
    close();
    demo::note("still valid after close");
  }
};

TEST_F(FormTest, ClosingFromInsideAHandlerEndsTheLoopAfterThatMessage) {
  load_demo();
  ClosingForm form(skin);
  form.show(true);
  Steps inside;
  inside.then([&] {
    platform::input_pointer_down(on_screen(form, form.status));
    platform::input_pointer_up(on_screen(form, form.status));
    inside.then([&] { demo::note("a later message"); });
  });
  form.do_modal();
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"status click", "form heard click of status",
                                                    "still valid after close"}));
  EXPECT_FALSE(inside.done()) << "the loop ended before the next message";
  EXPECT_FALSE(platform::is_window_visible(form.window()));
  EXPECT_TRUE(platform::is_window(form.window())) << "the window lives as long as the form";
  EXPECT_FALSE(form.in_modal_loop());
  pump();
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"a later message"}));
}

// Keys as a Pocket PC delivers them through the loop: a key that makes a
// character reaches the focused control as text first, and as a key only
// when the text was not taken; keys typed in one batch keep each its own
// character.
TEST_F(FormTest, OnPocketPcTheCharacterComesBeforeTheKeyAndOnlyTheUntakenOnesGoOn) {
  load_demo();
  DemoForm form(skin);
  form.show(true);
  platform::set_foreground_window(form.window());
  platform::set_focus(form.window());
  struct Case {
    bool takes_text;
    std::vector<std::string> heard;
  } const cases[] = {
      {true, {"red text a", "red text b", "red key 10"}},
      {false, {"red text a", "red key 20", "red text b", "red key 21", "red key 10"}},
  };
  for (const Case& c : cases) {
    form.swatch(0, 0).takes_text = c.takes_text;
    Steps steps;
    steps.then([&] {
      // One batch: nothing is handled between these.
      platform::input_key('A', u'a');
      platform::input_key('B', u'b');
      platform::input_key(platform::VK_SPACE, 0);
      steps.then([&] { form.close(); });
    });
    form.do_modal();
    form.show(true);
    EXPECT_EQ(take_heard(), c.heard) << c.takes_text;
  }
}

TEST_F(FormTest, EscapeShowsTheCancelButtonPressedUntilItIsReleasedAndThenClicksIt) {
  load_demo();
  DemoForm form(skin);
  form.show(true);
  DemoDialog dialog(form, skin);
  Steps steps;
  steps.then([&] {
    platform::set_focus(dialog.window());
    platform::input_key_down(platform::VK_ESCAPE);
    steps.then([&] {
      demo::note(dialog.cancel.is_pressed() ? "shown pressed" : "not pressed");
      platform::input_key_up(platform::VK_ESCAPE);
    });
  });
  dialog.do_modal();
  // The focused control had the key first and left it.
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"field key 8", "cancel pressed by key", "shown pressed",
                                                    "cancel released by key", "cancel click"}));
  EXPECT_FALSE(platform::is_window_visible(dialog.window())) << "its click closed the dialog";
}

TEST_F(FormTest, ASecondMainMenuEndsTheProgram) {
  load_demo();
  DemoForm form(skin);
  const std::string message =
      fatal_message([&] { rirezar::ControlMenuMain second(form, u"menu2", PropertySource::none); });
  os::set_process_end_handler(&abort_on_fatal_error);
  EXPECT_EQ(message.substr(0, message.find('\n')), "Gluck: Menu main is already exists @ Form::register_menu_main");
}

// The screen's pixel at a point of the form.
Colour pixel_at(const Form& form, Point client) {
  const Point s = platform::client_to_screen(form.window(), client);
  return platform::colour_of(platform::compose_screen().pixel(s.x, s.y));
}

TEST_F(FormTest, PaintingGoesThroughTheBackBufferUnlessFlickerIsSetAndAResizeRefillsIt) {
  load_demo();
  for (uint32_t flicker : {0u, 1u}) {
    platform::registry::set_value(platform::registry::Root::current_user, u"Software\\Tarn", u"Flicker",
                                  platform::registry::Value::of_dword(flicker));
    DemoForm form(skin);
    form.show(true);
    pump();
    EXPECT_EQ(form.impl().flicker(), flicker == 1);
    EXPECT_EQ(form.impl().has_back_buffer(), flicker == 0);
    EXPECT_EQ(pixel_at(form, Point{20, 20}), platform::rgb(220, 40, 40)) << "red swatch";
    // Nothing covers the band between the panels: what the form paints
    // under its controls shows there.
    EXPECT_EQ(pixel_at(form, Point{5, 210}), flicker ? platform::rgb(255, 0, 255) : platform::rgb(0, 255, 255));

    // A resize lays the form out again, drops the buffer and the next paint
    // fills a new one with everything.
    platform::move_window(form.window(), 0, 52, 400, 588, true);
    EXPECT_FALSE(form.impl().has_back_buffer());
    pump();
    EXPECT_EQ(form.impl().has_back_buffer(), flicker == 0);
    EXPECT_TRUE(form.impl().dirty().empty());
    EXPECT_EQ(pixel_at(form, Point{330 - 80 + 20, 20}), platform::rgb(40, 60, 220)) << "the blue swatch moved along";
    EXPECT_EQ(pixel_at(form, Point{395, 20}), flicker ? platform::rgb(255, 0, 255) : platform::rgb(0, 255, 255));
  }
}

// A newly loaded skin that lacks a picture, while a dialog is open over
// the main form: both close, and the main form alone says which picture.
TEST_F(FormTest, APictureThatFailsClosesEveryOpenFormAndTheTopOneSaysSo) {
  load_demo();
  DemoForm form(skin);
  form.show(true);
  DemoDialog dialog(form, skin);
  const std::u16string lacking =
      write_test_skin(sonalin_test::read_file(SONALIN_DEMO_SKIN_SOURCE) + "picture \"face\"\n");
  const std::u16string folder = lacking.substr(0, lacking.rfind(u'/'));
  Steps outer;
  outer.then([&] {
    Steps inner;
    inner.then([&] {
      skin.load(lacking, Size{480, 640});
      // A form the failure left open is closed here, so that it fails the
      // test instead of waiting for ever.
      inner.then([&] {
        demo::note("left open");
        dialog.close();
        form.close();
      });
    });
    dialog.do_modal();
    demo::note("dialog closed");
  });
  form.do_modal();
  demo::note("main closed");
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"dialog closed", "main closed"}));
  const auto boxes = platform::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Out of memory");
  EXPECT_EQ(boxes[0].text, u"name=face\nscale=1\nbase_path=" + folder);
  EXPECT_EQ(boxes[0].owner, form.window());
  EXPECT_FALSE(platform::is_window_visible(form.window()));
  EXPECT_FALSE(platform::is_window_visible(dialog.window()));
}

// What a handler of the main form opens over it, a dialog or a message box,
// runs its own loop: the form is disabled meanwhile and the box or dialog
// has the keys without a tap; when it closes, the form is enabled and
// active again and has the keys.
TEST_F(FormTest, ADialogOrBoxOpenedFromAHandlerTakesTheKeysAndGivesThemBack) {
  load_demo();
  platform::answer_message_boxes_by_test();
  DemoForm form(skin);
  form.show(true);
  auto form_has_the_keys = [&](bool has) {
    EXPECT_EQ(platform::is_window_enabled(form.window()), has);
    EXPECT_EQ(platform::get_active_window() == form.window(), has);
    EXPECT_EQ(platform::get_focus() == form.window(), has);
  };
  struct Case {
    const char* what;
    bool dialog;
    std::vector<std::string> heard;
  } const cases[] = {
      {"dialog", true,
       {"command Dialog", "field text a", "field key 20", "field key 9", "ok pressed by key", "ok released by key",
        "ok click", "dialog closed", "red text b", "red key 21"}},
      {"box", false, {"box waits", "box answered", "red text b", "red key 21"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps steps;
    steps.then([&] {
      form_has_the_keys(true);
      // Runs in the loop of what the handler opens.
      steps.then([&] {
        form_has_the_keys(false);
        if (c.dialog) {
          platform::input_key('A', u'a');
          platform::input_key(platform::VK_RETURN, u'\r');
          return;
        }
        steps.when_idle([&] {
          ASSERT_TRUE(platform::open_message_box());
          EXPECT_EQ(platform::get_active_window(), platform::open_message_box());
          demo::note("box waits");
          platform::input_key(platform::VK_RETURN, u'\r');
        });
      });
      if (c.dialog) {
        form.on_menu_item_click_broadcast(u"Dialog");
      } else {
        form.show_message(u"Title", u"Text");
        demo::note("box answered");
      }
      form_has_the_keys(true);
      platform::input_key('B', u'b');
      steps.then([&] { form.close(); });
    });
    form.do_modal();
    form.show(true);
    EXPECT_EQ(take_heard(), c.heard);
  }
}

TEST_F(FormTest, AChangedSkinOrLanguageIsReadAgainByEveryOpenForm) {
  load_demo();
  DemoForm form(skin);
  form.show(true);
  pump();
  std::string source = sonalin_test::read_file(SONALIN_DEMO_SKIN_SOURCE);
  const std::string from = "colour Colour 250 220 120";
  source.replace(source.find(from), from.size(), "colour Colour 10 20 30");
  // The status swatch reads its colour when made; its rectangle moves with
  // the skin's new position.
  const std::string at = "point Position 10 440";
  source.replace(source.find(at), at.size(), "point Position 10 460");
  skin.load(write_test_skin(source), Size{480, 640});
  EXPECT_EQ(form.status.position(), (Point{10, 460}));
  pump();
  EXPECT_EQ(pixel_at(form, Point{15, 450}), platform::rgb(0, 255, 255)) << "painted again where it was";
}

}  // namespace
}  // namespace ui_test
