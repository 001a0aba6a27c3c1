/*
 * Checks that joining arguments into one command line quotes no more than needed, and that
 * split_command_line undoes the join exactly.
 */
#include "platform/shell/command_line_join.h"

#include <gtest/gtest.h>

#include "platform/shell/command_line.h"
#include "platform/text/utf.h"

namespace platform {
namespace {

TEST(CommandLineJoin, ArgumentsAreJoinedByBlanksAndQuotedOnlyWhereNeeded) {
  EXPECT_EQ(join_command_line({u"record"}), u"record");
  EXPECT_EQ(join_command_line({}), u"");
  EXPECT_EQ(join_command_line({u"/opt/my apps/sonalin", u"record"}), u"\"/opt/my apps/sonalin\" record");
  // A backslash alone calls for no quotes, but an empty argument needs them or it would vanish
  // from the line.
  EXPECT_EQ(join_command_line({u"a\\b", u""}), u"a\\b \"\"");
}

TEST(CommandLineJoin, SplittingTheLineGivesTheArgumentsBack) {
  // Quotes, trailing backslashes, line feeds and shell characters must all come back as plain
  // data.
  const std::vector<std::vector<std::u16string>> cases = {
      {u"record"},
      {u"two words", u"tab\there", u""},
      {u"say \"hi\"", u"\"", u"\\\"", u"end\\", u"end with blank\\ "},
      {u"C:\\path\\", u"\\\\server\\share", u"$HOME;`id`|x", u"line\nfeed"},
  };
  for (const std::vector<std::u16string>& arguments : cases)
    EXPECT_EQ(split_command_line(join_command_line(arguments)), arguments) << to_utf8(join_command_line(arguments));
}

}  // namespace
}  // namespace platform
