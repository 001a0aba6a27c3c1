/*
 * Opens pop-up menus, acts on them as a user would with keys and pointer, and checks the result
 * returned, the messages the owner gets and where the menu stands. Since track_popup_menu_ex
 * returns only when the menu has closed, the steps are queued first with act_inside_next_loop and
 * run while the menu is up. The last test works on menus alone, without a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/menu.h"
#include "tests/platform/screen_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

class PopupMenu : public DeviceScreenTest {
 protected:
  void SetUp() override {
    DeviceScreenTest::SetUp();
    owner = make_form(Rect{0, 52, 480, 640});
    // Open (1), a greyed Print (2), a separator, Send cascading to Mail (31)
    // and Beam (32), Checked (4).
    menu = create_popup_menu();
    send = create_popup_menu();
    append_menu(send, MF_STRING, 31, u"&Mail");
    append_menu(send, MF_STRING, 32, u"Beam");
    append_menu(menu, MF_STRING, 1, u"Open\tCtrl+O");
    append_menu(menu, MF_GRAYED, 2, u"Print");
    append_menu(menu, MF_SEPARATOR, 0);
    // A cascading entry carries the id of its submenu where others carry a command. The separator
    // counts as an entry, so Send is entry 3.
    append_menu(menu, MF_POPUP, send.id, u"Send");
    append_menu(menu, MF_CHECKED, 4, u"Checked");
  }
  void TearDown() override {
    // This destroys send as well, since a menu takes its attached submenus with it.
    destroy_menu(menu);
    DeviceScreenTest::TearDown();
  }

  // With the default flags the result is the id of the entry chosen, or 0 when the menu is
  // dismissed.
  int32_t show(std::function<void()> user, uint32_t flags = TPM_RETURNCMD) {
    act_inside_next_loop(owner, std::move(user));
    return track_popup_menu_ex(menu, flags, 100, 200, owner);
  }

  Window owner;
  Menu menu, send;
};

TEST_F(PopupMenu, KeysChooseOrDismiss) {
  // The first Down marks Open and the first Up marks Checked. The greyed Print is stopped at but
  // the separator is passed over, so three Downs give Open, Print, Send. Entering Send marks Mail,
  // so Up, Up, Right, Down, Return goes Checked, Send, Mail, Beam and gives 32.
  struct Case {
    std::vector<uint32_t> keys;
    int32_t chosen;
  } const cases[] = {
      {{VK_DOWN, VK_RETURN}, 1},
      {{VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},             // greyed: Enter does nothing
      {{VK_UP, VK_RETURN}, 4},                                   // from the end
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, 31},   // past the separator, Enter opens Send
      {{VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, 32},        // into the cascading menu
      {{VK_UP, VK_UP, VK_RETURN, VK_LEFT, VK_ESCAPE}, 0},        // out of it, then dismissed
      {{VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    const int32_t chosen = show([&] {
      for (uint32_t k : c.keys) input_key(k, 0);
    });
    EXPECT_EQ(chosen, c.chosen) << "keys: " << c.keys.size();
    EXPECT_FALSE(open_popup_menu());
  }
}

// The key that closes the menu is the menu's: the window under it gets no
// character of it (which would click a dialog's cancel or default button).
TEST_F(PopupMenu, TheKeyThatClosesItLeavesNoCharacterBehind) {
  struct Case {
    uint32_t key;
    char16_t character;
    int32_t chosen;
  } const cases[] = {{VK_ESCAPE, 0x1B, 0}, {VK_RETURN, u'\r', 1}};
  for (const Case& c : cases) {
    message_log().clear();
    EXPECT_EQ(show([&] {
                input_key(VK_DOWN, 0);
                input_key(c.key, c.character);
              }),
              c.chosen);
    pump();
    EXPECT_TRUE(logged(WM_CHAR).empty()) << c.key;
    EXPECT_EQ(logged(WM_KEYUP).size(), 1u);  // the key's release is the window's again
  }
}

TEST_F(PopupMenu, PointerChoosesOnReleaseAndAPressOutsideDismisses) {
  EXPECT_EQ(show([] { tap(centre_of(popup_menu_entry_rect(open_popup_menu(), 0))); }), 1);
  // A greyed entry is not chosen; a separator neither; then outside.
  EXPECT_EQ(show([] {
              const Window level = open_popup_menu();
              tap(centre_of(popup_menu_entry_rect(level, 1)));
              tap(centre_of(popup_menu_entry_rect(level, 2)));
              tap(Point{470, 630});
            }),
            0);
  // Over a cascading entry its menu opens, with WM_INITMENUPOPUP first.
  std::vector<uint32_t> initialised;
  scripts().on_init_menu = [&](Menu m, LParam) { initialised.push_back(m.id); };
  Window root, sub;
  EXPECT_EQ(show([&] {
              root = open_popup_menu();
              input_pointer_move(centre_of(popup_menu_entry_rect(root, 3)));
              // The submenu opens after the pointer move has been handled, so the tap on it waits
              // for a later turn of the loop.
              act_inside_next_loop(owner, [&] {
                sub = open_popup_menu();
                tap(centre_of(popup_menu_entry_rect(sub, 0)));
              });
            }),
            31);
  EXPECT_NE(sub, root);
  EXPECT_EQ(initialised, (std::vector<uint32_t>{menu.id, send.id}));
}

TEST_F(PopupMenu, WithoutReturnCommandTheChoiceGoesToTheOwner) {
  // Without TPM_RETURNCMD the result is 1 for success, not an id; Checked's id 4 arrives as
  // WM_COMMAND once the queue is pumped.
  EXPECT_EQ(show([] { input_key(VK_UP, 0), input_key(VK_RETURN, 0); }, 0), 1);
  pump();
  ASSERT_EQ(logged(WM_COMMAND).size(), 1u);
  EXPECT_EQ(logged(WM_COMMAND)[0].wparam, 4u);
}

TEST_F(PopupMenu, IsAlignedToThePointAndKeptOnTheScreen) {
  Rect placed;
  act_inside_next_loop(owner, [&] {
    placed = get_window_rect(open_popup_menu());
    input_key(VK_ESCAPE, 0);
  });
  track_popup_menu_ex(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 400, owner);
  EXPECT_EQ(placed.right, 300);
  EXPECT_EQ(placed.bottom, 400);
  act_inside_next_loop(owner, [&] {
    placed = get_window_rect(open_popup_menu());
    input_key(VK_ESCAPE, 0);
  });
  // From 470, 630 only 10 pixels are left each way on a 480 by 640 screen, so the menu is moved
  // back until its edges meet the screen's.
  track_popup_menu_ex(menu, TPM_RETURNCMD, 470, 630, owner);
  EXPECT_EQ(placed.right, 480);
  EXPECT_EQ(placed.bottom, 640);
}

TEST(Menus, EntriesAreDeletedByPositionOrIdAndCascadingMenusGoWithThem) {
  const Menu m = create_popup_menu(), sub = create_popup_menu();
  EXPECT_TRUE(append_menu(m, MF_STRING, 7, u"Seven"));
  EXPECT_TRUE(append_menu(m, MF_POPUP, sub.id, u"More"));
  // No menu has this id, so nothing is added and the count stays at 2.
  EXPECT_FALSE(append_menu(m, MF_POPUP, 999999, u"None"));
  EXPECT_EQ(menu_entry(m, 1)->submenu, sub);
  EXPECT_TRUE(delete_menu(m, 7, MF_BYCOMMAND));
  EXPECT_EQ(menu_entry_count(m), 1);
  while (delete_menu(m, 0, MF_BYPOSITION)) {
  }
  EXPECT_EQ(menu_entry_count(m), 0);
  EXPECT_FALSE(is_menu(sub));
  EXPECT_TRUE(destroy_menu(m));
  // -1 tells a destroyed menu from an empty one, which gives 0.
  EXPECT_EQ(menu_entry_count(m), -1);
}

}  // namespace
}  // namespace platform
