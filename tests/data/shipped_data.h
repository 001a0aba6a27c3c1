#pragma once

// What the build lays out beside the programs, as the tests of the shipped
// data find it: the skins, the language files, and the skins' sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/device_screen.h"
#include "platform/shell/device.h"
#include "platform/shell/message_box.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"
#include "tests/ui/test_form.h"
#include "tools/skinc/skin_model.h"
#include "tools/skinc/skin_reader.h"
#include "ui/properties.h"

namespace data_test {

inline std::string app_folder() { return SONALIN_APP_FOLDER; }
inline std::string source_folder() { return SONALIN_SOURCE_DIR; }

struct ShippedSkin {
  const char* name;    // as the tests call it
  const char* file;    // below the program's folder
  const char* source;  // below the tree
};

inline const std::vector<ShippedSkin>& shipped_skins() {
  static const std::vector<ShippedSkin> skins = {
      {"default", "skins/default/default.skin", "data/skins/default/default.skinsrc"},
      {"settings", "skins/settings/settings.skin", "data/skins/settings/settings.skinsrc"},
      {"dialogs", "skins/settings/dialogs.skin", "data/skins/settings/dialogs.skinsrc"},
  };
  return skins;
}

inline std::u16string skin_path(const ShippedSkin& skin) {
  return platform::from_utf8(app_folder() + "/" + skin.file);
}

// The shipped skin as skinc reads it back: forms, controls, kinds and
// their properties.
inline skinc::Skin decompiled(const ShippedSkin& skin) {
  auto bytes = skinc::read_skin_file(skin_path(skin));
  EXPECT_TRUE(bytes.ok()) << skin.name << ": " << platform::to_utf8(bytes.reason());
  auto model = skinc::decompile_skin(bytes.value());
  EXPECT_TRUE(model.ok()) << skin.name << ": " << platform::to_utf8(model.reason());
  return std::move(model).value();
}

inline const skinc::Form* find_form(const skinc::Skin& skin, std::u16string_view name) {
  for (const skinc::Form& form : skin.forms)
    if (form.name == name) return &form;
  return nullptr;
}

// The headless device screen on the test clock, with message boxes
// answered at once; each test chooses its device.
class DeviceTest : public ui_test::ControlTreeTest {
 protected:
  void SetUp() override {
    ControlTreeTest::SetUp();
    platform::answer_message_boxes_at_once(platform::IDOK);
  }

  // The program runs as that device from now on, on a fresh headless screen.
  static void as_device(const char16_t* type, int width, int height) {
    platform::DeviceDescription d;
    d.platform_type = type;
    d.screen_width = width;
    d.screen_height = height;
    d.density = std::min(width, height) >= 480 ? 192 : 96;
    platform::stop_display();
    ui_test::as_device(d);
    platform::start_display(platform::DisplayKind::headless);
  }
};

}  // namespace data_test
