#pragma once

// The screens over the shipped skins, headless: the program's folder of the
// test sandbox holds the skins and language files the build laid out, a
// document with the default skin and English, and a main form for the
// screens to open over. Steps run inside a screen's modal loop as the user
// acts; screenshots are kept under the build folder's test artefacts.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/paths.h"
#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
#include "platform/text/utf.h"
#include "platform/window/activation.h"
#include "recorder/core/document.h"
#include "tests/support/test_environment.h"
#include "tests/ui/form_test_support.h"
#include "ui/control_frame.h"
#include "ui/form.h"

namespace screens_test {

// The shipped skins and languages, reached from the sandbox's program
// folder as the program reaches them beside itself.
inline void lay_out_program_folder() {
  namespace fs = std::filesystem;
  const fs::path built = SONALIN_APP_FOLDER;
  const fs::path app = platform::to_utf8(os::expand_path(u"%app_path%"));
  fs::create_directories(app);
  for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
    const fs::path name = entry.path().filename();
    if (name != "skins" && entry.path().extension() != ".lng") continue;
    if (!fs::exists(fs::symlink_status(app / name))) fs::create_symlink(entry.path(), app / name);
  }
}

// The program's skins are gone from its folder (an empty "skins/settings"
// stands there) until the end of the scope.
class SkinsMissing {
 public:
  SkinsMissing()
      : skins_(platform::to_utf8(os::expand_path(u"%app_path%/skins"))), target_(std::filesystem::read_symlink(skins_)) {
    std::filesystem::remove(skins_);
    std::filesystem::create_directories(skins_ / "settings");
  }
  ~SkinsMissing() {
    std::filesystem::remove_all(skins_);
    std::filesystem::create_symlink(target_, skins_);
  }
  SkinsMissing(const SkinsMissing&) = delete;
  SkinsMissing& operator=(const SkinsMissing&) = delete;

 private:
  std::filesystem::path skins_;
  std::filesystem::path target_;
};

class ScreensTest : public ui_test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    lay_out_program_folder();
    document_ = std::make_unique<Document>();
    document_->skin.load(os::expand_path(u"%app_path%/skins/default/default.skin"), rirezar::Size{480, 640});
    ASSERT_TRUE(document_->skin.set_language(u"English"));
    main_ = std::make_unique<rirezar::Form>(nullptr, &document_->skin, u"FormMain", nullptr);
    main_->show(true);
    platform::set_foreground_window(main_->window());
    pump();
  }
  void TearDown() override {
    main_.reset();
    document_.reset();
    FormTest::TearDown();
  }

  Document& document() { return *document_; }
  rirezar::Form& main_form() { return *main_; }

  // The screen running its modal loop now, as the user sees it.
  static rirezar::Form& current() {
    rirezar::Form* form = rirezar::Form::current_modal_form();
    EXPECT_NE(form, nullptr);
    return *form;
  }
  static std::u16string frame_text(const rirezar::Form& form, const std::u16string& id) {
    auto* frame = dynamic_cast<rirezar::ControlFrame*>(form.find_control(id));
    EXPECT_NE(frame, nullptr) << platform::to_utf8(id);
    return frame ? frame->text() : u"";
  }
  // Taps the control of the screen where the user sees it.
  static void tap_control(const rirezar::Form& form, const std::u16string& id) {
    const rirezar::Control* control = form.find_control(id);
    ASSERT_NE(control, nullptr) << platform::to_utf8(id);
    tap_screen(on_screen(form, *control));
  }
  // Keeps what the screen shows now, painted, for a person to look at.
  static void keep_screen(const std::string& name) {
    platform::Message m;
    while (platform::peek_message(m, {}, platform::WM_PAINT, platform::WM_PAINT, platform::PeekMode::remove))
      platform::dispatch_message(m);
    const std::string folder = std::string(SONALIN_TEST_ARTEFACTS) + "/screens";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::write_png(platform::compose_screen(), folder + "/" + name + ".png")) << name;
  }

 private:
  std::unique_ptr<Document> document_;
  std::unique_ptr<rirezar::Form> main_;
};

}  // namespace screens_test
