#include "ui/menu_bar_resources.h"

#include <map>

#include "platform/shell/menu_bar.h"

namespace rirezar {
namespace {

// An older-shell bar starts with one text button over a menu; a newer-shell
// bar with a plain soft button and a drop-down one. Both are emptied and
// filled again whenever the form's menu changes.
platform::MenuBarTemplate older_shell_bar() {
  platform::MenuBarTemplate bar;
  bar.layout = platform::MenuBarTemplate::Layout::toolbar;
  bar.buttons.push_back({platform::ToolbarButton{-2, 40011, platform::TBSTATE_ENABLED, platform::TBSTYLE_AUTOSIZE, 0,
                                                 u"Empty"},
                         {{u"Empty", 40011}}});
  return bar;
}

platform::MenuBarTemplate newer_shell_bar() {
  platform::MenuBarTemplate bar;
  bar.layout = platform::MenuBarTemplate::Layout::soft_keys;
  bar.buttons.push_back(
      {platform::ToolbarButton{-2, left_soft_button, platform::TBSTATE_ENABLED, platform::TBSTYLE_BUTTON, 0, u""}, {}});
  bar.buttons.push_back({platform::ToolbarButton{-2, right_soft_button, platform::TBSTATE_ENABLED,
                                                 platform::TBSTYLE_DROPDOWN, 0, u"Menu"},
                         {{u"New", 40002}}});
  return bar;
}

struct Pools {
  std::vector<uint32_t> older{117, 118, 119, 120, 121};
  std::vector<uint32_t> newer{1117, 1118, 1119, 1120, 1121};

  Pools() {
    for (uint32_t id : older) platform::register_menu_bar_template(platform::program_module(), id, older_shell_bar());
    for (uint32_t id : newer) platform::register_menu_bar_template(platform::program_module(), id, newer_shell_bar());
  }
};

// Touched only by the user-interface thread.
Pools& pools() {
  static auto* p = new Pools;
  return *p;
}

std::map<uint32_t, platform::Bitmap>& toolbar_bitmaps() {
  static auto* b = new std::map<uint32_t, platform::Bitmap>;
  return *b;
}

}  // namespace

std::vector<uint32_t>& toolbar_id_pool(bool newer_shell) { return newer_shell ? pools().newer : pools().older; }

void register_toolbar_bitmap(uint32_t id, platform::Bitmap strip) { toolbar_bitmaps()[id] = std::move(strip); }

void forget_toolbar_bitmaps() { toolbar_bitmaps().clear(); }

const platform::Bitmap* load_toolbar_bitmap(uint32_t id) {
  auto it = toolbar_bitmaps().find(id);
  return it == toolbar_bitmaps().end() ? nullptr : &it->second;
}

}  // namespace rirezar
