/*
 * Checks which mounted folders count as removable storage, how escaped mount fields are decoded,
 * and how an environment variable replaces the lookup. The fixture builds a small device tree in a
 * temporary folder, and the test hands its class folder to removable_mounts together with a mount
 * table held in a string. So the result depends on these two inputs and not on the disks of the
 * machine running the test.
 */
#include "platform/shell/storage_cards.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace platform {
namespace {

// A block class folder laid out as the kernel's: disks with their removable
// mark, partitions as subfolders of their disk with links to them at the top.
class StorageCardsTest : public testing::Test {
 protected:
  void SetUp() override {
    disk("sda", "0", "");
    partition("sda", "sda1");
    disk("sdb", "1", "");
    partition("sdb", "sdb1");
    disk("mmcblk0", "0", "MMC");
    partition("mmcblk0", "mmcblk0p1");
    disk("mmcblk1", "0", "SD");
    partition("mmcblk1", "mmcblk1p1");
    disk("loop0", "0", "");
  }

  void disk(const std::string& name, const std::string& removable, const std::string& type) {
    const std::string folder = root_ + "/devices/" + name;
    std::filesystem::create_directories(folder + "/device");
    sonalin_test::write_file(folder + "/removable", removable + "\n");
    if (!type.empty()) sonalin_test::write_file(folder + "/device/type", type + "\n");
    std::filesystem::create_directory_symlink(folder, class_ + "/" + name);
  }

  // The partition's own mark is 0 even below the removable sdb, so the lookup has to reach the
  // parent disk's mark to find the stick.
  void partition(const std::string& disk, const std::string& name) {
    const std::string folder = root_ + "/devices/" + disk + "/" + name;
    std::filesystem::create_directories(folder);
    sonalin_test::write_file(folder + "/partition", "1\n");
    sonalin_test::write_file(folder + "/removable", "0\n");
    std::filesystem::create_directory_symlink(folder, class_ + "/" + name);
  }

  // root_ has to stay declared before class_, whose initialiser makes the class folder inside it.
  const std::string root_ = sonalin_test::make_temp_folder("sys");
  const std::string class_ = [this] {
    std::filesystem::create_directories(root_ + "/class/block");
    return root_ + "/class/block";
  }();
};

TEST_F(StorageCardsTest, RemovableDisksAndSDCardsAreCards) {
  const std::string mounts =
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /media/user/RAM tmpfs rw 0 0\n"
      "/dev/sdb1 /media/user/USB\\040STICK vfat rw 0 0\n"
      "/dev/mmcblk0p1 /boot vfat rw 0 0\n"
      "/dev/mmcblk1p1 /run/media/user/SD\\134card exfat rw 0 0\n"
      "/dev/loop0 /snap/core ext4 ro 0 0\n"
      "/dev/sdb1 relative vfat rw 0 0\n"
      "/dev/.. /media/user/escape vfat rw 0 0\n"
      "\n"
      "/dev/sdb1\n";
  // The order is that of the mount table. The relative folder, the device named \"..\" and the
  // line without a folder are left out.
  const std::vector<std::string> expected = {"/media/user/USB STICK", "/run/media/user/SD\\card"};
  EXPECT_EQ(removable_mounts(mounts, class_), expected);
}

TEST(MountFieldEscapes, OctalCodesBecomeTheirCharacters) {
  // Three octal digits make one byte: \\040 is 4 * 8 = 32, a space. A short escape, the digit 8 or
  // 9, a NUL and \\400, which is 256 and too large for a byte, stay as written.
  const std::pair<std::string, std::string> cases[] = {
      {"/a\\040b", "/a b"}, {"\\011\\012\\134", "\t\n\\"}, {"\\04", "\\04"}, {"\\089", "\\089"},
      {"\\000x", "\\000x"}, {"end\\", "end\\"},            {"\\400", "\\400"}};
  for (const auto& [field, text] : cases) EXPECT_EQ(unescape_mount_field(field), text) << field;
}

TEST(StorageCardList, TheVariableReplacesTheLookup) {
  {
    // The list is split at colons; the empty entry between the two is dropped and the space is
    // kept.
    sonalin_test::ScopedVariable list("SONALIN_STORAGE_CARDS", "/media/a::/media/b c");
    EXPECT_EQ(storage_cards(), (std::vector<std::u16string>{u"/media/a", u"/media/b c"}));
  }
  sonalin_test::ScopedVariable none("SONALIN_STORAGE_CARDS", "");
  EXPECT_TRUE(storage_cards().empty());
}

}  // namespace
}  // namespace platform
