// The splash picture the commands launcher shows while the recorder starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "tests/data/shipped_data.h"

namespace data_test {
namespace {

// A plain BMP, as the launcher loads it, centred whole even on the
// smallest screen the skins are drawn for.
TEST(SplashTest, TheSplashIsABmpThatFitsTheSmallestScreen) {
  const std::string bytes = sonalin_test::read_file(app_folder() + "/splash.bmp");
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  ASSERT_EQ(platform::picture_format(data), platform::PictureFormat::bmp);
  auto picture = platform::decode_picture(data);
  ASSERT_TRUE(picture.ok()) << platform::to_utf8(picture.reason());
  EXPECT_GT(picture.value().width(), 0);
  EXPECT_LE(picture.value().width(), 240);
  EXPECT_LE(picture.value().height(), 240);
}

}  // namespace
}  // namespace data_test
