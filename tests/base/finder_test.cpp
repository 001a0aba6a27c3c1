/*
 * Checks how a folder search reports what it finds, and what the file and path helpers answer.
 * Each FinderTest builds a tree of files, folders and symbolic links, and a Collector gathers the
 * paths that find() hands to its callbacks. Directory order is not fixed, so the tests sort the
 * lists before comparing them. The last two tests need no such tree: one uses real files and
 * folders, the other only text.
 */
#include "base/finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/file_info.h"
#include "base/paths.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

using platform::from_utf8;

// Keeps every path it is given and answers false from the one that brings files and folders
// together to stop_after. With stop_after 2, the second path, of either kind, is kept and ends the
// search.
struct Collector : Finder {
  std::vector<std::u16string> files, folders;
  size_t stop_after = SIZE_MAX;
  bool on_file(const std::u16string& path) override {
    files.push_back(path);
    return files.size() + folders.size() < stop_after;
  }
  bool on_folder(const std::u16string& path) override {
    folders.push_back(path);
    return files.size() + folders.size() < stop_after;
  }
  void sort() {
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
  }
};

class FinderTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"a.lng", "b.txt", ".hidden.lng", "sub/c.lng", "sub/deeper/d.lng"})
      sonalin_test::write_file((std::filesystem::create_directories(root_ + "/sub/deeper"), root_ + "/" + file), "");
    // A folder whose name fits the file pattern must still be reported as a folder.
    std::filesystem::create_directory(root_ + "/x.lng");
    // A link back up the tree, and links to a file and to nothing.
    std::filesystem::create_directory_symlink(root_, root_ + "/sub/loop");
    std::filesystem::create_symlink(root_ + "/b.txt", root_ + "/link.lng");
    // The target is never created, so the searches must leave this link out of their files.
    std::filesystem::create_symlink(root_ + "/gone", root_ + "/dangling.lng");
  }
  const std::string root_ = sonalin_test::make_temp_folder("finder");
  const std::u16string root16_ = from_utf8(root_);
};

TEST_F(FinderTest, FilesByPatternThenFoldersAndNoLinkedFolders) {
  Collector found;
  EXPECT_TRUE(found.find(root16_ + u"/", u"*.lng", u"*", false));
  found.sort();
  // link.lng counts by its own name, though it leads to b.txt; c.lng is absent because this search
  // does not recurse.
  EXPECT_EQ(found.files, (std::vector<std::u16string>{root16_ + u"/.hidden.lng", root16_ + u"/a.lng",
                                                      root16_ + u"/link.lng"}));
  EXPECT_EQ(found.folders, (std::vector<std::u16string>{root16_ + u"/sub", root16_ + u"/x.lng"}));
}

TEST_F(FinderTest, RecursionReachesEveryDepthAndALinkLoopEnds) {
  Collector found;
  // The ? stands for exactly one character, which rules out link.lng and .hidden.lng.
  EXPECT_TRUE(found.find(root16_, u"?.lng", u"*", true));
  found.sort();
  EXPECT_EQ(found.files, (std::vector<std::u16string>{root16_ + u"/a.lng", root16_ + u"/sub/c.lng",
                                                      root16_ + u"/sub/deeper/d.lng"}));
  EXPECT_EQ(found.folders.size(), 3u);
}

TEST_F(FinderTest, AFalseAnswerEndsTheWholeSearch) {
  for (size_t stop_after = 1; stop_after <= 3; ++stop_after) {
    Collector found;
    found.stop_after = stop_after;
    // The tree offers eight matches, five files and three folders, so each limit is reached.
    EXPECT_FALSE(found.find(root16_, u"*.lng", u"*", true));
    EXPECT_EQ(found.files.size() + found.folders.size(), stop_after);
  }
}

TEST_F(FinderTest, MissingFoldersAndUnknownMacrosHoldNothing) {
  Collector found;
  // True means that no callback stopped the search, not that anything was found.
  EXPECT_TRUE(found.find(root16_ + u"/none", u"*", u"*", true));
  {
    sonalin_test::ScopedVariable unknown("SONALIN_FOLDER_WINDOWS", "");
    reload_special_folders();
    EXPECT_TRUE(found.find(u"%windows%", u"*", u"*", true));
  }
  // Reloads after the variable's scope has closed, or later tests would keep the folders read
  // inside it.
  reload_special_folders();
  EXPECT_TRUE(found.files.empty() && found.folders.empty());
}

TEST(FileInfo, SizesFoldersAndMissingFiles) {
  const std::string folder = sonalin_test::make_temp_folder("info");
  sonalin_test::write_file(folder + "/f", std::string(1500, 'x'));
  const FileInfo file = file_info(from_utf8(folder + "/f"));
  EXPECT_TRUE(file.exists);
  EXPECT_FALSE(file.is_folder);
  EXPECT_EQ(file.size, 1500u);
  EXPECT_LE(file.birth_time, file.write_time);
  EXPECT_GT(file.birth_time, 0);
  EXPECT_TRUE(file_info(from_utf8(folder)).is_folder);
  EXPECT_FALSE(file_info(from_utf8(folder + "/none")).exists);

  EXPECT_TRUE(create_folders(from_utf8(folder + "/a/b/c/")));
  EXPECT_TRUE(file_info(from_utf8(folder + "/a/b/c")).is_folder);
  EXPECT_TRUE(create_folders(from_utf8(folder + "/a/b")));
  EXPECT_FALSE(create_folders(from_utf8(folder + "/f/g"))) << "a file is in the way";
}

TEST(PathLiesIn, WholeComponentsWithoutRegardToCase) {
  struct Case {
    std::u16string path, folder;
    bool inside;
  };
  // A folder lies in itself, with or without a final slash, but sharing leading letters is not
  // enough: /media/cards is outside /media/card.
  const Case cases[] = {
      {u"/media/Card/Documents", u"/media/card", true}, {u"/media/card", u"/media/card/", true},
      {u"/media/cards/x", u"/media/card", false},       {u"/media", u"/media/card", false},
      {u"/anything", u"/", true},                       {u"/x", u"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(path_lies_in(c.path, c.folder), c.inside) << platform::to_utf8(c.path + u" in " + c.folder);
}

}  // namespace
}  // namespace os
