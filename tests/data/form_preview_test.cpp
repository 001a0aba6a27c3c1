// Every form of the shipped skins opened headless as the screens will open
// it, each control inside its form, and kept as a screenshot (under the
// build folder's test artefacts) for a person to look at.

#include <gtest/gtest.h>

#include <string>

#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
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

class FormPreviewTest : public DeviceTest {
 protected:
  // A skin of the shipped ones, loaded for the screen with the English
  // texts, and what skinc reads of it.
  struct Loaded {
    rirezar::Properties skin;
    skinc::Skin model;
  };
  static void load(Loaded& loaded, const char* name, rirezar::Size screen) {
    for (const ShippedSkin& shipped : shipped_skins()) {
      if (std::string(shipped.name) != name) continue;
      loaded.skin.load(skin_path(shipped), screen);
      ASSERT_TRUE(loaded.skin.impl()->valid()) << name;
      ASSERT_TRUE(loaded.skin.set_language(platform::from_utf8(app_folder() + "/English.lng")));
      loaded.model = decompiled(shipped);
    }
  }

  static void show(rirezar::Form& form) {
    form.show(true);
    platform::set_foreground_window(form.window());
    form.set_active(true);
    platform::testing_support::pump();
  }

  // Every visible control lies inside the container that holds it: nothing
  // is cut off by its form or panel.
  static void expect_inside(const FormPreview& form, const std::string& where) {
    for (const auto& [path, control] : form.controls()) {
      if (!control->is_effectively_visible()) continue;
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
    EXPECT_TRUE(platform::write_png(platform::compose_screen(), artefact(name + ".png"))) << name;
  }
};

// The main screen in its three layouts: the list alone while idle, and
// above the playback or the recording panel.
TEST_F(FormPreviewTest, TheMainScreenInEachLayout) {
  as_device(u"PocketPC", 480, 640);
  Loaded loaded;
  load(loaded, "default", rirezar::Size{480, 640});
  FormPreview main(nullptr, loaded.skin, loaded.model, u"FormMain");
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
TEST_F(FormPreviewTest, TheSettingsScreensAndTheBoxesOverTheMainScreen) {
  as_device(u"PocketPC", 480, 640);
  Loaded main_skin, settings, dialogs;
  load(main_skin, "default", rirezar::Size{480, 640});
  load(settings, "settings", rirezar::Size{480, 640});
  load(dialogs, "dialogs", rirezar::Size{480, 640});
  FormPreview main(nullptr, main_skin.skin, main_skin.model, u"FormMain");
  main.add_idle_soft_keys();
  show(main);
  struct Screen {
    Loaded* skin;
    const char16_t* form;
    const char16_t* text;  // into "frmText", when the screen sets one
  } const screens[] = {
      {&settings, u"FormProperties", nullptr},
      {&settings, u"FormButtons", nullptr},
      {&dialogs, u"MessageOk", u"The note could not be moved:\n\"Note Tuesday, December 15, 2026.mp3\""},
      {&dialogs, u"MessageYesNo", u"Delete this note for good?\n\"Note Tuesday, December 15, 2026.mp3\"?"},
      {&dialogs, u"FormAbout", u"Tarn Sonalin v1.3"},
  };
  for (const Screen& screen : screens) {
    const std::string name = to_utf8(screen.form);
    FormPreview form(&main, screen.skin->skin, screen.skin->model, screen.form);
    if (screen.text) {
      auto* text = dynamic_cast<rirezar::ControlFrame*>(form.at(u"frmText"));
      ASSERT_NE(text, nullptr) << name;
      text->set_text(screen.text);
    }
    show(form);
    expect_inside(form, name);
    keep_screen("settings-" + name);
  }
}

}  // namespace
}  // namespace data_test
