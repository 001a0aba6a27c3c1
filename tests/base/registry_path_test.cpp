/*
 * Checks the functions that take one registry path with its root spelled out, against the store
 * below them, which takes root and subkey separately. Values go in on one side and are looked for
 * on the other, which covers the split of the path. The tests also pin which calls create a key,
 * and that a missing value or one of the wrong kind leaves the caller's output alone.
 */
#include "base/registry_path.h"

#include <gtest/gtest.h>

#include "platform/registry/registry_store.h"

namespace os {
namespace {

namespace reg = platform::registry;

TEST(RegistryPath, RootsAndSeparator) {
  struct Case {
    std::u16string path;
    bool ok;
    reg::Root root;
  } cases[] = {
      {u"HKEY_USERS\\Sub", true, reg::Root::users},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys", true, reg::Root::local_machine},
      {u"HKEY_CLASSES_ROOT\\x", true, reg::Root::classes_root},
      {u"HKEY_CURRENT_USER\\Software\\Tarn", true, reg::Root::current_user},
      {u"HKEY_CURRENT_CONFIG\\Sub", false, reg::Root::users},
      {u"hkey_users\\Sub", false, reg::Root::users},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registry_write_text(c.path, u"v", u"t"), c.ok);
    std::u16string text;
    EXPECT_EQ(registry_read_text(c.path, u"v", text), c.ok);
    // The root column means nothing for refused paths, so it is read only here.
    if (c.ok) {
      EXPECT_EQ(text, u"t");
      const std::u16string sub = c.path.substr(c.path.find(u'\\') + 1);
      EXPECT_TRUE(reg::key_exists(c.root, sub));
    }
  }
}

TEST(RegistryPath, ReadDwordWritesOnlyDwords) {
  const std::u16string key = u"HKEY_CURRENT_USER\\Software\\Dw";
  uint32_t value = 77;
  EXPECT_TRUE(registry_read_dword(key, u"Missing", value));  // the key opens (and is created)
  EXPECT_EQ(value, 77u);
  EXPECT_TRUE(reg::key_exists(reg::Root::current_user, u"Software\\Dw"));

  // The text "5" is not converted: the result is still true because the key opened, and value
  // stays 77.
  ASSERT_TRUE(registry_write_text(key, u"Text", u"5"));
  EXPECT_TRUE(registry_read_dword(key, u"Text", value));
  EXPECT_EQ(value, 77u);

  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Dw", u"Num", reg::Value::of_dword(9)));
  EXPECT_TRUE(registry_read_dword(key, u"Num", value));
  EXPECT_EQ(value, 9u);
  EXPECT_FALSE(registry_read_dword(u"HKEY_CURRENT_CONFIG\\x", u"Num", value));
}

TEST(RegistryPath, ReadTextNeedsATextValue) {
  const std::u16string key = u"HKEY_CURRENT_USER\\Software\\Tx";
  std::u16string text = u"old";
  // Unlike the dword read, the text read reports a missing value as failure.
  EXPECT_FALSE(registry_read_text(key, u"Missing", text));
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tx", u"Num", reg::Value::of_dword(1)));
  EXPECT_FALSE(registry_read_text(key, u"Num", text));
  EXPECT_EQ(text, u"old");
  ASSERT_TRUE(registry_write_text(key, u"Empty", u""));
  EXPECT_TRUE(registry_read_text(key, u"Empty", text));
  EXPECT_EQ(text, u"");
}

TEST(RegistryPath, ListingDoesNotCreateTheKey) {
  EXPECT_TRUE(registry_list_subkeys(u"HKEY_LOCAL_MACHINE\\Nothing\\Here").empty());
  // Even the topmost part of the path must not have been created.
  EXPECT_FALSE(reg::key_exists(reg::Root::local_machine, u"Nothing"));
  ASSERT_TRUE(registry_write_text(u"HKEY_LOCAL_MACHINE\\Keys\\40C1", u"Default", u"x"));
  // Only direct children are listed: 40C2 appears, "deeper" does not.
  ASSERT_TRUE(registry_write_text(u"HKEY_LOCAL_MACHINE\\Keys\\40C2\\deeper", u"Default", u"x"));
  EXPECT_EQ(registry_list_subkeys(u"HKEY_LOCAL_MACHINE\\Keys"), (std::vector<std::u16string>{u"40C1", u"40C2"}));
}

}  // namespace
}  // namespace os
