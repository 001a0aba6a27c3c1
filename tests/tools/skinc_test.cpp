#include <gtest/gtest.h>

#include <filesystem>

#include "base/zip_file.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"
#include "tools/skinc/skin_packer.h"
#include "tools/skinc/skin_reader.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"
#include "ui/properties_impl.h"

namespace skinc {
namespace {

const std::string example = sonalin_test::read_file(SONALIN_SKIN_EXAMPLE "/example.skinsrc");

using platform::to_utf8;

// Only for sources that must parse: a failure is recorded with its reason, but the helper still
// goes on to value(). The two helpers below work the same way.
Skin parsed(const std::string& source) {
  const liba::LoadResult<Skin> r = parse_skin_source(source);
  EXPECT_TRUE(r.ok()) << to_utf8(r.reason());
  return r.value();
}

std::vector<uint8_t> binary_of(const Skin& skin) {
  const auto r = compile_skin(skin);
  EXPECT_TRUE(r.ok()) << to_utf8(r.reason());
  return r.value();
}

Skin decompiled(const std::vector<uint8_t>& bytes) {
  const liba::LoadResult<Skin> r = decompile_skin(bytes);
  EXPECT_TRUE(r.ok()) << to_utf8(r.reason());
  return r.value();
}

TEST(Skinc, SourceToBinaryToSourceKeepsEveryProperty) {
  ASSERT_FALSE(example.empty());
  Skin original = parsed(example);
  const std::vector<uint8_t> binary = binary_of(original);
  const Skin back = decompiled(binary);
  complete_lists(original);
  normalise(original);
  EXPECT_EQ(back, original);
  // The source written from the binary reads back to the same skin and the
  // same bytes.
  const std::string source = write_skin_source(back);
  EXPECT_EQ(parsed(source), back);
  // Comparing bytes as well catches a writer whose source reads back equal but compiles
  // differently.
  EXPECT_EQ(binary_of(parsed(source)), binary);
}

TEST(Skinc, TextsOfAnyKindRoundTrip) {
  Skin skin;
  skin.version = u"v\"1\\2";
  Form form;
  form.name = u"Form with blanks";
  form.properties.push_back({u"Quote", std::u16string(u"say \"hi\"\\\n\tend")});
  form.properties.push_back({u"Wide", std::u16string(u"\u00E9\u4E2D\U0001F600")});
  // A high surrogate without its partner is not valid UTF-16, and plain UTF-8 has no form for it,
  // yet it must survive the written source. The z after it also ends the hex escape, which would
  // otherwise take in further hex digits.
  form.properties.push_back({u"Lone", std::u16string(u"a\xD800z\x01")});
  form.properties.push_back({u"Empty", std::u16string()});
  // The lowest 32-bit integer, written as a difference because 2147483648 alone does not fit an
  // int. The name starts with a digit, which the source must carry as well.
  form.properties.push_back({u"1st", int32_t{-2147483647 - 1}});
  // Both ends of the signed 16-bit range.
  form.properties.push_back({u"P", PointValue{-32768, 32767}});
  form.properties.push_back({u"C", ColourValue{0, 128, 255, 7}});
  skin.forms.push_back(form);
  normalise(skin);
  const Skin back = decompiled(binary_of(skin));
  EXPECT_EQ(back, skin);
  EXPECT_EQ(parsed(write_skin_source(back)), skin);
}

TEST(Skinc, ReportsWhatTheFormatCannotHold) {
  const std::string v = "version \"1\"\n";
  std::string thirty_three_resolutions;
  for (int i = 0; i < 33; ++i) thirty_three_resolutions += "resolution 1 1\n";
  struct Case {
    std::string source;
    std::string error;  // a part of the message
  };
  const Case cases[] = {
      {v + "form F {\n  int\n}", "line 4: expected a property name"},
      {v + "form F { int X 2147483648 }", "line 2: expected an integer from -2147483648 to 2147483647"},
      {v + "form F { point X 1 }", "line 2: expected y"},
      {v + "form F { colour X 1 2 256 }", "line 2: expected a colour channel"},
      {v + "form F { text X \"open }", "line 2: a quoted text does not end"},
      {v + "form F { text X \"\\q\" }", "line 2: unknown escape \\q"},
      {v + "form F { int X 1 ", "does not end"},
      {v + "kind K { control C { } }", "line 2: expected a property type"},
      {v + "forms F { }", "line 2: expected version"},
      {"version \"" + std::string(32, 'v') + "\"", "more than 31 characters"},
      {v + "form F { control C { } control C { } }", "two controls of form F are named C"},
      {v + "kind K { } kind K { }", "two kinds are named K"},
      {v + "form F { int X 1 int X 2 }", "form F has two properties of one type named X"},
      {v + thirty_three_resolutions, "at most 32 resolutions"},
      {"", "the source is empty"},
      {"# nothing but a comment\n", "the source is empty"},
      {v + "form F { text T \"a\\u0000b\" }", "line 2: a text cannot hold U+0000"},
      {v + "form \"F\\u0000\" { }", "line 2: a form name cannot hold U+0000"},
      {v + "picture \"../x\"", "picture ../x leaves the skin's folder"},
      {v + "picture \"a\\\\..\\\\..\\\\x\"", "leaves the skin's folder"},
      {v + "form F { picture P \"/etc/x\" 0 0 1 1 1 1 2 2 }", "picture /etc/x leaves the skin's folder"},
  };
  for (const Case& c : cases) {
    liba::LoadResult<Skin> skin = parse_skin_source(c.source);
    std::string error = to_utf8(skin.reason());
    // Some faults show only on compiling, so a source that parses is compiled and that reason is
    // checked instead.
    if (skin.ok()) error = to_utf8(compile_skin(skin.value()).reason());
    EXPECT_NE(error.find(c.error), std::string::npos) << c.source << "\n=> " << error;
  }
  // Texts that 16-bit offsets name must start within the first 64 KiB.
  Skin big;
  Form form;
  form.name = u"F";
  // Forty texts of about 1000 UTF-16 units take some 80000 bytes, so the last ones start past
  // 65536. The number in front makes each text different, so they cannot share one stored copy.
  for (int i = 0; i < 40; ++i) {
    const std::u16string number = platform::from_utf8(std::to_string(i));
    form.properties.push_back({u"T" + number, number + std::u16string(1000, u'x')});
  }
  big.forms.push_back(form);
  EXPECT_NE(to_utf8(compile_skin(big).reason()).find("first 65536 bytes"), std::string::npos);
  // Properties reach the first 256 pictures only.
  Skin many;
  // The list fills places 0 to 255. The property's picture "last" is not in the list and comes
  // after it, at 256, one too far. With one listed picture removed it gets place 255 and the skin
  // compiles.
  for (int i = 0; i < 256; ++i) many.pictures.push_back(u"p" + platform::from_utf8(std::to_string(i)));
  // Replaces the long texts from above, which would otherwise fail first.
  form.properties = {{u"P", PictureValue{u"last", {}, false}}};
  many.forms = {form};
  EXPECT_NE(to_utf8(compile_skin(many).reason()).find("picture last is past the first 256"), std::string::npos);
  many.pictures.pop_back();
  EXPECT_TRUE(compile_skin(many).ok());
}

TEST(Skinc, PacksTheSkinWithItsPicturesAndTheProgramLoadsIt) {
  const std::string in = sonalin_test::make_temp_folder("skinc-in");
  const std::string out = sonalin_test::make_temp_folder("skinc-out");
  std::filesystem::copy(SONALIN_SKIN_EXAMPLE, in, std::filesystem::copy_options::recursive);
  // The content is no picture at all, yet packing succeeds: a picture for scale 2 is copied beside
  // the skin and not put into the archive.
  sonalin_test::write_file(in + "/frame_x2.png", "a loose picture");
  const liba::LoadResult<PackedSkin> packed = build_skin_file(in + "/example.skinsrc", out + "/default.skin", in, false);
  ASSERT_TRUE(packed.ok()) << to_utf8(packed.reason());
  EXPECT_EQ(packed.value().members, (std::vector<std::string>{"frame.bmp", "frame_1.bmp"}));
  EXPECT_EQ(packed.value().copied, (std::vector<std::string>{"frame_x2.png"}));
  EXPECT_TRUE(std::filesystem::exists(out + "/frame_x2.png"));
  liba::ZipFile archive(platform::from_utf8(out + "/default.skin"));
  // The skin itself must be the archive's first member, although the list of members above names
  // only the pictures.
  EXPECT_EQ(archive.next_member(), u"default.skin");
  if (sonalin_test::have_tool("unzip")) {
    std::string listing;
    EXPECT_EQ(sonalin_test::run_command("unzip -tq " + out + "/default.skin", &listing), 0) << listing;
  } else {
    std::cout << "unzip is not installed: the archive is not checked by another program\n";
  }
  std::filesystem::remove(out + "/frame_x2.png");  // not a picture: the skin would be refused at scale 2
  rirezar::PropertiesImpl skin(platform::from_utf8(out + "/default.skin"), rirezar::Size{480, 640},
                               rirezar::Size{480, 588});
  ASSERT_TRUE(skin.check_version(u"Sonalin_1.01", rirezar::Size{480, 640}));
  EXPECT_EQ(skin.scale(), 1);
  ASSERT_EQ(skin.pictures().size(), 1u);
  EXPECT_TRUE(skin.pictures()[0].bitmap()->has_mask());

  // Here the pictures are looked for in the output folder, which has no loose frame picture, since
  // those were packed into the archive.
  const liba::LoadResult<PackedSkin> missing = build_skin_file(in + "/example.skinsrc", out + "/x.skin", out, false);
  EXPECT_NE(to_utf8(missing.reason()).find("picture frame: no frame.gif"), std::string::npos) << to_utf8(missing.reason());
  // A picture there only for scale 2 leaves the skin without it at scale 1.
  const std::string lone = sonalin_test::make_temp_folder("skinc-lone");
  sonalin_test::write_file(lone + "/s.skinsrc", "version \"1\" picture lone");
  std::filesystem::copy_file(in + "/frame.bmp", lone + "/lone_x2.bmp");
  const liba::LoadResult<PackedSkin> only_x2 = build_skin_file(lone + "/s.skinsrc", lone + "/s.skin", lone, false);
  EXPECT_NE(to_utf8(only_x2.reason()).find("picture lone: no lone.gif"), std::string::npos) << to_utf8(only_x2.reason());
}

// What the program would refuse to load is not written, and what it refuses
// the decompiler refuses too.
TEST(Skinc, RefusesSkinsBeyondWhatTheProgramLoads) {
  const std::string folder = sonalin_test::make_temp_folder("skinc-bounds");
  std::string fonts;
  // The sizes run from 8 to 72, so all 65 fonts differ and pass the limit of 64 by one. The text
  // below is likewise one character over 1024.
  for (int i = 0; i < 65; ++i) fonts += "font \"" + std::to_string(8 + i) + " 0 0 0 Tahoma\"\n";
  const std::string long_text = "version \"1\" form F { text T \"" + std::string(1025, 'x') + "\" }";
  struct Case {
    std::string source;
    std::string error;
  };
  const Case cases[] = {
      {long_text, "does not end within 1024 characters"},
      {"version \"1\"\n" + fonts, "it makes 65 fonts, more than 64"},
  };
  for (const Case& c : cases) {
    sonalin_test::write_file(folder + "/s.skinsrc", c.source);
    const liba::LoadResult<PackedSkin> packed = build_skin_file(folder + "/s.skinsrc", folder + "/s.skin", folder, true);
    EXPECT_NE(to_utf8(packed.reason()).find(c.error), std::string::npos) << to_utf8(packed.reason());
    // Both cases write to the same path, so a file left behind by the first would be noticed in
    // the second as well.
    EXPECT_FALSE(std::filesystem::exists(folder + "/s.skin"));
  }
  EXPECT_FALSE(decompile_skin(binary_of(parsed(long_text))).ok());
}

TEST(Skinc, TheProgramCompilesAndDecompiles) {
  const std::string out = sonalin_test::make_temp_folder("skinc-cli");
  const std::string skinc = SONALIN_SKINC;
  ASSERT_EQ(sonalin_test::run_command(skinc + " compile " SONALIN_SKIN_EXAMPLE "/example.skinsrc " + out + "/e.skin"), 0);
  ASSERT_EQ(sonalin_test::run_command(skinc + " decompile " + out + "/e.skin " + out + "/e.skinsrc"), 0);
  ASSERT_EQ(sonalin_test::run_command(skinc + " compile " + out + "/e.skinsrc " + out + "/again.skin --plain"), 0);
  const liba::LoadResult<std::vector<uint8_t>> first = read_skin_file(platform::from_utf8(out + "/e.skin"));
  const std::string again = sonalin_test::read_file(out + "/again.skin");
  // The first skin is taken out of its file by read_skin_file, while the second file is read as it
  // lies on disk. That they are equal shows both that the trip through the source loses nothing
  // and that --plain writes the bare skin bytes.
  EXPECT_EQ(std::string(first.value().begin(), first.value().end()), again);
  std::string message;
  // A source given in place of a skin fails with 1 and a message; a call without arguments fails
  // with 2.
  EXPECT_EQ(sonalin_test::run_command(skinc + " decompile " + out + "/e.skinsrc 2>&1", &message), 1);
  EXPECT_NE(message.find("not a skin"), std::string::npos) << message;
  EXPECT_EQ(sonalin_test::run_command(skinc + " 2>/dev/null"), 2);
}

}  // namespace
}  // namespace skinc
