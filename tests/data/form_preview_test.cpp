// Every variant of the shipped skins, on every screen they are drawn for
// and on both device kinds: the resolution rule takes each skin at the
// scale meant for the screen, each form finds the variant drawn for it, and
// every form opens headless as the screens will open it, each control
// inside its form, kept as a screenshot (under the build folder's test
// artefacts) for a person to look at.

#include <gtest/gtest.h>

#include <string>

#include "base/string_translator.h"
#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
#include "platform/shell/menu_bar.h"
#include "platform/window/message_queue.h"
#include "platform/window/activation.h"
#include "tests/data/form_preview.h"
#include "tests/support/test_environment.h"

namespace data_test {
namespace {

using platform::to_utf8;

std::string artefact(const std::string& name) {
  const std::string folder = std::string(SONALIN_TEST_ARTEFACTS) + "/data";
  sonalin_test::run_command("mkdir -p '" + folder + "'");
  return folder + "/" + name;
}

// A screen, the scale its skins are taken at there, and the variant each
// form is drawn as.
struct Screen {
  int width, height, scale;
  const char16_t* main;             // the variant of FormMain on a Pocket PC
  const char16_t* main_smartphone;  // on a Smartphone
  const char16_t* properties;       // of FormProperties
  const char16_t* buttons;          // of FormButtons
};
const Screen screens[] = {
    {240, 320, 1, u"FormMain", u"FormMain_sp", u"FormProperties", u"FormButtons"},
    {320, 240, 1, u"FormMain_landscape", u"FormMain_landscape", u"FormProperties_landscape", u"FormButtons_landscape"},
    {480, 640, 2, u"FormMain", u"FormMain_sp", u"FormProperties", u"FormButtons"},
    {480, 800, 2, u"FormMain_tall", u"FormMain_tall_sp", u"FormProperties_tall", u"FormButtons_tall"},
    {720, 1440, 2, u"FormMain_phone", u"FormMain_phone", u"FormProperties_phone", u"FormButtons_phone"},
};
const char16_t* const device_kinds[] = {u"PocketPC", u"SmartPhone"};

class SkinVariantTest : public DeviceTest, public testing::WithParamInterface<std::tuple<Screen, const char16_t*>> {
 protected:
  // A skin of the shipped ones, loaded for the screen with the English
  // texts, and what skinc reads of it.
  struct Loaded {
    rirezar::Properties skin;
    skinc::Skin model;
  };

  void SetUp() override {
    DeviceTest::SetUp();
    as_device(kind(), screen().width, screen().height);
  }
  static const Screen& screen() { return std::get<0>(GetParam()); }
  static const char16_t* kind() { return std::get<1>(GetParam()); }
  static const char16_t* main_variant() {
    return std::u16string(kind()) == u"SmartPhone" ? screen().main_smartphone : screen().main;
  }
  static std::string name_of_case() {
    return std::to_string(screen().width) + "x" + std::to_string(screen().height) + "-" + to_utf8(kind());
  }

  void load(Loaded& loaded, const char* name) {
    const rirezar::Size size{screen().width, screen().height};
    for (const ShippedSkin& shipped : shipped_skins()) {
      if (std::string(shipped.name) != name) continue;
      loaded.skin.load(skin_path(shipped), size);
      ASSERT_TRUE(loaded.skin.impl()->valid()) << name;
      EXPECT_TRUE(loaded.skin.check_version(u"Sonalin_1.01", size)) << name;
      EXPECT_EQ(loaded.skin.scale(), screen().scale) << name;
      ASSERT_TRUE(loaded.skin.set_language(platform::from_utf8(app_folder() + "/English.lng")));
      loaded.model = decompiled(shipped);
    }
  }

  // The form the skin finds for the name is the variant drawn for this
  // screen: its size is that variant's.
  static void expect_variant(Loaded& loaded, const char16_t* form, const char16_t* variant) {
    const skinc::Form* drawn = find_form(loaded.model, variant);
    ASSERT_NE(drawn, nullptr) << to_utf8(variant);
    skinc::PointValue size;
    for (const skinc::Property& p : drawn->properties)
      if (p.name == u"Size") size = std::get<skinc::PointValue>(p.value);
    const rirezar::Point found = loaded.skin.form_point(form, u"Size", rirezar::Point{});
    EXPECT_EQ(found.x, size.x * screen().scale) << to_utf8(form) << " is not " << to_utf8(variant);
    EXPECT_EQ(found.y, size.y * screen().scale) << to_utf8(form) << " is not " << to_utf8(variant);
  }

  static void show(rirezar::Form& form) {
    form.show(true);
    platform::set_foreground_window(form.window());
    form.set_active(true);
    platform::testing_support::pump();
  }

  // Every control shown lies inside the container that holds it: nothing
  // is cut off by its form or panel. (A button that stands for a soft key
  // is not drawn, and lies beyond a Smartphone's form.)
  static void expect_inside(const FormPreview& form, const std::string& where) {
    for (const auto& [path, control] : form.controls()) {
      if (!control->is_effectively_visible()) continue;
      if (auto* button = dynamic_cast<const rirezar::ControlButtonBase*>(control); button && !button->impl().drawn())
        continue;
      const rirezar::Container& holder = control->get_container();
      const rirezar::Point at = control->position(), origin = holder.position();
      const rirezar::Size size = control->size(), room = holder.size();
      EXPECT_TRUE(at.x >= origin.x && at.y >= origin.y && at.x + size.width <= origin.x + room.width &&
                  at.y + size.height <= origin.y + room.height)
          << where << ": " << to_utf8(path) << " at " << at.x << "," << at.y << " size " << size.width << "x"
          << size.height << " outside " << origin.x << "," << origin.y << " " << room.width << "x" << room.height;
    }
  }

  static void keep_screen(const std::string& name) {
    EXPECT_TRUE(platform::write_png(platform::compose_screen(), artefact(name_of_case() + "-" + name + ".png")))
        << name;
  }
};

// The main screen in its three layouts: the list alone while idle, and
// above the playback or the recording panel.
TEST_P(SkinVariantTest, TheMainScreenInEachLayout) {
  Loaded loaded;
  load(loaded, "default");
  expect_variant(loaded, u"FormMain", main_variant());
  FormPreview main(nullptr, loaded.skin, loaded.model, main_variant());
  main.add_idle_soft_keys();
  struct Layout {
    const char* name;
    const char16_t* list_place;
    const char16_t* panel;
    const char16_t* hidden_check;
  } const layouts[] = {{"idle", u"lstFiles_bigsize", nullptr, nullptr},
                       {"playing", u"lstFiles_playsize", u"panelPlay", u"panelPlay/panelLevels/chkVAS"},
                       {"recording", u"lstFiles_recordsize", u"panelRecord", u"panelRecord/panelLevels/chkVolume"}};
  for (const Layout& layout : layouts) {
    rirezar::Control* list = main.at(u"lstFiles");
    const rirezar::Control* place = main.at(layout.list_place);
    ASSERT_TRUE(list && place) << layout.name;
    list->set_rect(place->position(), place->size());
    for (const char16_t* panel : {u"panelPlay", u"panelRecord"})
      main.at(panel)->set_visible(layout.panel && std::u16string(panel) == layout.panel);
    if (layout.hidden_check) main.at(layout.hidden_check)->set_visible(false);
    show(main);
    expect_inside(main, layout.name);
    keep_screen(std::string("main-") + layout.name);
  }
}

// The settings screens and the small boxes, each over the main screen as
// the program opens them.
TEST_P(SkinVariantTest, TheSettingsScreensAndTheBoxesOverTheMainScreen) {
  Loaded main_skin, settings, dialogs;
  load(main_skin, "default");
  load(settings, "settings");
  load(dialogs, "dialogs");
  expect_variant(settings, u"FormProperties", screen().properties);
  expect_variant(settings, u"FormButtons", screen().buttons);
  FormPreview main(nullptr, main_skin.skin, main_skin.model, main_variant());
  main.add_idle_soft_keys();
  show(main);
  struct Shown {
    Loaded* skin;
    const char16_t* form;
    const char16_t* text;  // into "frmText", when the screen sets one
  } const shown[] = {
      {&settings, screen().properties, nullptr},
      {&settings, screen().buttons, nullptr},
      {&dialogs, u"MessageOk", u"The note could not be moved:\n\"Note Tuesday, December 15, 2026.mp3\""},
      {&dialogs, u"MessageYesNo", u"Delete this note for good?\n\"Note Tuesday, December 15, 2026.mp3\"?"},
      {&dialogs, u"FormAbout", u"Tarn Sonalin v1.3"},
  };
  for (const Shown& form_shown : shown) {
    const std::string name = to_utf8(form_shown.form);
    FormPreview form(&main, form_shown.skin->skin, form_shown.skin->model, form_shown.form);
    if (form_shown.text) {
      auto* text = dynamic_cast<rirezar::ControlFrame*>(form.at(u"frmText"));
      ASSERT_NE(text, nullptr) << name;
      text->set_text(form_shown.text);
    }
    show(form);
    expect_inside(form, name);
    keep_screen(name);
  }
}

// Switching the language while a screen is open redraws it in the new
// language: every shipped language, in turn, over the settings skin.
TEST_P(SkinVariantTest, SwitchingTheLanguageRedrawsAnOpenScreenInIt) {
  Loaded settings;
  load(settings, "settings");
  FormPreview form(nullptr, settings.skin, settings.model, screen().buttons);
  show(form);
  auto* cancel = dynamic_cast<rirezar::ControlButtonBase*>(form.at(u"btnCancel"));
  ASSERT_NE(cancel, nullptr);
  for (const char* language : {"German", "French", "Spanish", "Russian", "English"}) {
    const std::u16string file = platform::from_utf8(app_folder() + "/" + language + ".lng");
    ASSERT_TRUE(settings.skin.set_language(file)) << language;
    platform::testing_support::pump();
    liba::StringTranslator table;
    ASSERT_TRUE(table.load(file)) << language;
    EXPECT_EQ(cancel->text(), table.translate(u"Button_Cancel", u"")) << language;
    // The soft key the button stands for too, on the shell's bar.
    const platform::Window bar = platform::menu_bar_of(form.window());
    ASSERT_TRUE(bar);
    ASSERT_EQ(platform::send_message(bar, platform::TB_BUTTONCOUNT, 0, 0), 2);
    platform::ToolbarButton right;
    platform::send_message(bar, platform::TB_GETBUTTON, 1, reinterpret_cast<platform::LParam>(&right));
    EXPECT_EQ(right.text, table.translate(u"Button_Cancel", u"")) << language;
    keep_screen(std::string("FormButtons-") + language);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreenAndDevice, SkinVariantTest,
                         testing::Combine(testing::ValuesIn(screens), testing::ValuesIn(device_kinds)),
                         [](const testing::TestParamInfo<std::tuple<Screen, const char16_t*>>& info) {
                           const Screen& s = std::get<0>(info.param);
                           return "Screen" + std::to_string(s.width) + "x" + std::to_string(s.height) + "On" +
                                  to_utf8(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace data_test
