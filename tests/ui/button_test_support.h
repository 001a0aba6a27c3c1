#pragma once

// What the tests of buttons and simple controls share: one-colour pictures
// to tell the looks apart on the screen, and a listener that notes every
// notification that reaches the top of a control tree.

#include <string>
#include <utility>
#include <vector>

#include "tests/ui/test_form.h"

namespace ui_test {

// A picture of one colour (0xRRGGBB) per name, as archive members; a skin
// names it as `picture NAME "<name>" 0 0 0 0 4 4 4 4 stretch`.
inline std::vector<skinc::ArchiveMember> one_colour_pictures(
    const std::vector<std::pair<std::string, platform::Pixel>>& pictures) {
  std::vector<skinc::ArchiveMember> members;
  for (const auto& [name, pixel] : pictures) members.push_back({name + ".bmp", encode_bmp24(solid(4, 4, pixel))});
  return members;
}

// The skin line of a picture property that stretches a whole 4 x 4 picture.
inline std::string whole_picture(const std::string& property, const std::string& picture) {
  return "picture " + property + " \"" + picture + "\" 0 0 0 0 4 4 4 4 stretch ";
}

// Notes what reaches it, one line each: "<kind> <sender>" and the
// argument that matters.
struct Heard : rirezar::Listener {
  void on_click(Control* sender, bool* double_tap) override {
    lines.push_back("click " + name_of(sender) + (double_tap && *double_tap ? " flagged" : ""));
  }
  void on_state_changed(Control* sender) override { lines.push_back("state " + name_of(sender)); }
  void on_selection_changed(Control* sender) override { lines.push_back("selection " + name_of(sender)); }
  void on_track(Control* sender, double position) override {
    lines.push_back("track " + name_of(sender) + " " + std::to_string(position).substr(0, 4));
  }
  void on_menu_item_click_broadcast(const std::u16string& command) override {
    lines.push_back("command " + platform::to_utf8(command));
  }
  std::vector<std::string> take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;
};

}  // namespace ui_test
