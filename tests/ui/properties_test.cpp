/*
 * Checks the reading of binary skins: which bytes make a valid one, how a form is chosen for the
 * device and screen, and what the getters return. Most tests compile a small source text, write it
 * to a temporary folder and load it through Properties, or through PropertiesImpl where load
 * details matter. Damage to the structure is tried by changing single fields of a good skin and
 * asking check_structure. The order of use is load, then check_version, then lookups; a lookup on
 * an invalid skin ends the program, which fatal_message turns into text that can be compared.
 */
#include "ui/properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/shell/device.h"
#include "tests/support/crafted_skin.h"
#include "tests/ui/ui_test_support.h"
#include "ui/skin_check.h"
#include "ui/skin_format.h"

namespace rirezar {
namespace {

using ui_test::as_device;
using ui_test::as_string;
using ui_test::compiled;
using ui_test::wide;
namespace fmt = skin_format;

// Writes the bare skin bytes, not an archive, into a folder of their own, so a skin written
// earlier is never overwritten.
std::string write_skin(const std::vector<uint8_t>& bytes) {
  const std::string path = sonalin_test::make_temp_folder("props") + "/test.skin";
  sonalin_test::write_file(path, as_string(bytes));
  return path;
}

std::string write_skin(const std::string& source) { return write_skin(compiled(source)); }

// The first size is the screen and the second the work area, which is lower; most tests here use
// the same pair.
bool valid(const std::vector<uint8_t>& bytes) {
  return PropertiesImpl(wide(write_skin(bytes)), Size{480, 640}, Size{480, 588}).valid();
}

// Runs the test body as the given device and puts the default back.
struct AsDevice {
  explicit AsDevice(const char16_t* type) { as_device(type); }
  // Being a destructor, this also runs when a failing ASSERT leaves the test early, so the device
  // type does not leak into later tests.
  ~AsDevice() { as_device(platform::DeviceDescription{}); }
};

// Put in front of nearly every source below; the line break at its end lets more text follow
// directly.
const std::string version = "version \"Sonalin_1.01\"\n";

TEST(SkinHeader, SizeMagicAndTextFieldsDecideValidity) {
  const std::vector<uint8_t> empty = compiled(version);
  ASSERT_EQ(empty.size(), fmt::header_size);
  EXPECT_TRUE(valid(empty));
  // A skin with only a version is exactly one header long, so a single byte less is already too
  // short.
  EXPECT_FALSE(valid(std::vector<uint8_t>(empty.begin(), empty.end() - 1)));
  struct Case {
    const char* what;
    uint32_t offset;
    uint8_t byte;
  };
  // Text fields hold 2-byte units, hence the factor 2 in the offsets. The version has 12
  // characters with its NUL at unit 12, so unit 20 lies well behind it and must be zero.
  const Case cases[] = {
      {"magic", 2, 0x3B},
      {"a stray unit after the version's NUL", fmt::version_offset + 2 * 20, 'x'},
      {"a stray unit after the devices' NUL", fmt::devices_offset + 2 * 31, 'P'},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = empty;
    bytes[c.offset] = c.byte;
    EXPECT_FALSE(valid(bytes)) << c.what;
  }
  std::vector<uint8_t> no_nul = empty;  // 32 characters fill the version field
  // Setting the low byte of each unit is enough, as the high bytes are zero already; the field is
  // then full and has no room for a NUL.
  for (uint32_t i = 0; i < 32; ++i) no_nul[fmt::version_offset + 2 * i] = 'v';
  EXPECT_FALSE(valid(no_nul));
  // Lookups on an invalid skin end the program.
  Properties skin;
  const std::string path = write_skin(std::vector<uint8_t>(empty.begin(), empty.end() - 1));
  skin.load(wide(path), Size{480, 640});
  // check_version answers false for a broken skin without ending the program, so it can be asked
  // before any lookup.
  EXPECT_FALSE(skin.check_version(u"Sonalin_1.01", Size{0, 0}));
  EXPECT_EQ(ui_test::fatal_message([&] { skin.get_int(u"", u"", u"X", 0); }),
            "Gluck: Skin file {" + path + "} was invalid, but no check_version performed @ report_no_skin\n");
}

TEST(SkinHeader, CheckVersionAndTheResolutionRule) {
  struct Case {
    const char* what;
    std::string source;
    std::u16string asked;
    Size screen;
    bool ok;
    int32_t scale;  // chosen at load on a 480 x 640 screen
  };
  // A screen of 0 x 0 asks only about the version and the device. For a real screen the skin needs
  // a resolution that fits: 240 x 320 doubled is exactly 480 x 640, and 240 x 300 doubled is 480 x
  // 600, which still fits, while 800 x 600 does not. A resolution that fits unscaled is preferred
  // to a doubled one.
  const Case cases[] = {
      {"any screen", version, u"Sonalin_1.01", {0, 0}, true, 1},
      {"another version", version + "resolution 480 640", u"Sonalin_1.02", {0, 0}, false, 1},
      {"another version on its screen", version + "resolution 480 640", u"Sonalin_1.02", {480, 640}, false, 1},
      {"no table", version, u"Sonalin_1.01", {480, 640}, false, 1},
      {"half size doubled", version + "resolution 240 320", u"Sonalin_1.01", {480, 640}, true, 2},
      {"own size first", version + "resolution 240 320 resolution 480 640", u"Sonalin_1.01", {480, 640}, true, 1},
      {"too big", version + "resolution 800 600", u"Sonalin_1.01", {480, 640}, false, 1},
      {"smaller fits", version + "resolution 240 300", u"Sonalin_1.01", {480, 640}, true, 2},
      {"phone skin", version + "devices \"S\" resolution 480 640", u"Sonalin_1.01", {0, 0}, false, 1},
      {"either device", version + "devices \"SP\" resolution 480 640", u"Sonalin_1.01", {480, 640}, true, 1},
  };
  // The scale is compared in the failing cases too: it is settled at load, before check_version is
  // asked, and falls back to 1.
  for (const Case& c : cases) {
    PropertiesImpl skin(wide(write_skin(c.source)), Size{480, 640}, Size{480, 588});
    EXPECT_EQ(skin.check_version(c.asked, c.screen), c.ok) << c.what;
    EXPECT_EQ(skin.scale(), c.scale) << c.what;
  }
  AsDevice phone(u"SmartPhone");
  PropertiesImpl phone_skin(wide(write_skin(version + "devices \"S\"")), Size{0, 0}, Size{240, 293});
  EXPECT_TRUE(phone_skin.check_version(u"Sonalin_1.01", Size{0, 0}));
}

// Variants share the beginning of the name. On a work area of 480 x 588 the huge form is too tall
// and the phone form is for another device, which leaves widths of 240 only.
const std::string variants = version + R"(
form "FormMain" { point Size 240 294  int Id 1 }
form "Other" { int Id 9 }
form "FormMain_tall" { point Size 240 300  int Id 2 }
form "FormMain_phone" { point Size 400 400  text Devices "S"  int Id 3 }
form "FormMain_huge" { point Size 480 640  int Id 4 }
form "FormMain_same" { point Size 240 300  int Id 5 }
)";

TEST(FormSearch, TakesTheWidestVariantThatFitsThisDevice) {
  Properties skin;
  skin.load(wide(write_skin(variants)), Size{480, 640}, Size{480, 588});
  // Equal widths: the taller wins; equal sizes: the later one.
  EXPECT_EQ(skin.form_int(u"FormMain", u"Id", 0), 5);
  // A full variant name can be asked for as well; only forms whose names begin with it are then
  // considered.
  EXPECT_EQ(skin.form_int(u"FormMain_tall", u"Id", 0), 2);
  // A plus marks a form whose name matched, a minus one that did not. good_for_device speaks of
  // the Devices text alone: FormMain_huge carries it in the list below although it is too tall.
  EXPECT_EQ(skin.impl()->search_text(),
            u"-FormMain\n-Other\n+FormMain_tall Size=240 300 Devices= good_for_device\n-FormMain_phone\n"
            u"-FormMain_huge\n-FormMain_same\n");
  // Asked again because search_text tells of the latest search, which was the one for
  // FormMain_tall.
  EXPECT_EQ(skin.form_int(u"FormMain", u"Id", 0), 5);
  EXPECT_EQ(skin.impl()->search_text(),
            u"+FormMain Size=240 294 Devices= good_for_device\n-Other\n"
            u"+FormMain_tall Size=240 300 Devices= good_for_device\n+FormMain_phone Size=400 400 Devices=S\n"
            u"+FormMain_huge Size=480 640 Devices= good_for_device\n"
            u"+FormMain_same Size=240 300 Devices= good_for_device\n");
  // A full-screen variant is measured against the screen, not the work
  // area.
  const std::string full = version + R"(
form "F" { point Size 240 320  int Id 1 }
form "F_full" { point Size 480 640  int Fullscreen 1  int Id 2 }
)";
  skin.load(wide(write_skin(full)), Size{480, 640}, Size{480, 588});
  // F_full is 640 high and would not fit the work area of 588; it wins only because Fullscreen has
  // it measured against the screen.
  EXPECT_EQ(skin.form_int(u"F", u"Id", 0), 2);
  // On a phone the "S" variant is the widest that fits.
  AsDevice phone(u"SmartPhone");
  skin.load(wide(write_skin(variants)), Size{480, 640}, Size{480, 588});
  // At 400 wide the phone form beats the 240 wide ones, and 480 x 640 is still too tall.
  EXPECT_EQ(skin.form_int(u"FormMain", u"Id", 0), 3);
}

TEST(FormSearch, MissingNodesEndTheProgramWithTheirMessages) {
  const std::string source = version + R"(
form "FormMain" { point Size 240 294  control "Record" { int X 1 } }
form "FormMain_phone" { text Devices "S" }
kind "Button" { int X 2 }
)";
  const std::string path = write_skin(source);
  Properties skin;
  skin.load(wide(path), Size{480, 640}, Size{480, 588});
  const std::string file = "Skin file {" + path + "}";
  EXPECT_EQ(ui_test::fatal_message([&] { skin.get_int(u"FormMain", u"Stop", u"X", 7); }),
            "Gluck: " + file + " form {FormMain} has no control {Stop} @ report_no_control\n");
  // With a control asked for, even a missing form is reported as a missing control.
  EXPECT_EQ(ui_test::fatal_message([&] { skin.get_int(u"FormSettings", u"Record", u"X", 7); }),
            "Gluck: " + file + " form {FormSettings} has no control {Record} @ report_no_control\n");
  // An empty form name turns the lookup to the kinds.
  EXPECT_EQ(ui_test::fatal_message([&] { skin.get_int(u"", u"Slider", u"X", 7); }),
            "Gluck: " + file + " has no kind {Slider} @ report_no_form\n");
  EXPECT_EQ(ui_test::fatal_message([&] { skin.form_int(u"FormSettings", u"X", 7); }),
            "Gluck: " + file + " has no form {FormSettings} for workarea_size=480 588. list of all forms:\n"
            "-FormMain\n-FormMain_phone\n @ report_no_form\n");
  // The form exists but is not for this device, so it is listed with a plus and without
  // good_for_device. It states no Size, which shows as 0 0.
  EXPECT_EQ(ui_test::fatal_message([&] { skin.form_int(u"FormMain_phone", u"X", 7); }),
            "Gluck: " + file + " has no form {FormMain_phone} for workarea_size=480 588. list of all forms:\n"
            "-FormMain\n+FormMain_phone Size=0 0 Devices=S\n @ report_no_form\n");
  // What exists is found after all that, and a missing property is the
  // default without a word.
  EXPECT_EQ(skin.get_int(u"FormMain", u"Record", u"X", 7), 1);
  EXPECT_EQ(skin.get_int(u"FormMain", u"Record", u"Y", 7), 7);
  EXPECT_EQ(skin.get_int(u"", u"Button", u"X", 7), 2);
  // With both names empty there is no node to miss, so the default comes back instead of a fatal
  // message.
  EXPECT_EQ(skin.get_int(u"", u"", u"X", 7), 7);
}

TEST(Properties, GettersScaleTranslateAndFallBack) {
  const std::string folder = sonalin_test::make_temp_folder("getters");
  // Each line of a language file gives the original text, a space and its translation.
  sonalin_test::write_file(folder + "/app.lng", "Rec_caption Aufnahme\n");
  const std::string source = version + R"(resolution 240 320
font "10 1 0 0 Tahoma"
form "FormMain" {
  point Size 240 294
  int Style 3
  auto "Clock" "Auto.Frame"
  auto "Logo" "Auto.Picture"
  picture Background "frame" 0 0 2 2 4 4 6 6 tile
  control "Record" {
    int Width 40
    point Position 10 -20
    text Caption "Rec_caption"
    text Hint "Untranslated"
    text Cursor "HAND"
    text Wrong "hand"
    colour Ink 1 2 3 4
    picture Face "frame" 1 2 3 4 5 6 7 8 stretch
    font Font "12 0 0 0 Tahoma"
    font Small "10 1 0 0 Tahoma"
  }
}
)";
  std::vector<uint8_t> binary = compiled(source);
  // The skin is stored under the archive's own file name, and its picture lies beside it in the
  // same archive.
  ui_test::write_archive(folder + "/app.skin", {{"app.skin", binary}, {"frame.bmp", platform::encode_bmp24(ui_test::solid(6, 6, 0x00FF00))}});
  Properties skin;
  int changes = 0;
  // Counts notifications, to show that a successful load or language change gives exactly one and
  // a failed language change none.
  struct Counter : SkinListener {
    explicit Counter(int& n) : count(n) {}
    void on_skin_changed(Properties&) override { ++count; }
    int& count;
  } counter(changes);
  skin.add_listener(&counter);
  skin.load(wide(folder + "/app.skin"), Size{480, 640}, Size{480, 588});
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(skin.check_version(u"Sonalin_1.01", Size{480, 640}));
  ASSERT_EQ(skin.scale(), 2);
  EXPECT_TRUE(skin.set_language(wide(folder + "/app.lng")));
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(skin.set_language(wide(folder + "/none.lng")));  // English.lng beside the program is not there either
  EXPECT_EQ(changes, 2);
  // The listener was registered by address and is declared after the skin, so it is destroyed
  // first; it is taken off before that can matter.
  skin.remove_listener(&counter);

  const std::u16string F = u"FormMain", R = u"Record";
  EXPECT_EQ(skin.get_int(F, R, u"Width", 0), 40);
  // The skin's 240 x 320 is doubled on this screen, so 40 becomes 80; plain get_int returns the
  // number as written.
  EXPECT_EQ(skin.get_int_scaled(F, R, u"Width", 0), 80);
  EXPECT_EQ(skin.get_int_scaled(F, R, u"Height", 5), 5);  // defaults are never scaled
  EXPECT_EQ(skin.get_point(F, R, u"Position", Point{}), (Point{20, -40}));
  EXPECT_EQ(skin.get_point(F, R, u"Size", Point{3, 4}), (Point{3, 4}));
  EXPECT_EQ(skin.get_text(F, R, u"Caption", u""), u"Aufnahme");
  // A text without an entry in the language file is shown as it stands.
  EXPECT_EQ(skin.get_text(F, R, u"Hint", u""), u"Untranslated");
  EXPECT_EQ(skin.get_text(F, R, u"Title", u"Rec_caption"), u"Rec_caption");  // nor translated
  EXPECT_EQ(skin.get_cursor(F, R, u"Cursor", platform::Cursor{}), platform::load_cursor(platform::IDC_HAND));
  // Cursor names must match in case: "hand" is not "HAND".
  EXPECT_FALSE(skin.get_cursor(F, R, u"Wrong", platform::Cursor{}));
  // The first of the four numbers lands in the lowest byte, so 1 2 3 4 reads as 0x04030201.
  EXPECT_EQ(skin.get_colour(F, R, u"Ink", 0), 0x04030201u);
  const SkinPicture face = skin.get_picture(F, R, u"Face", SkinPicture());
  EXPECT_EQ(face.p1, (Point{2, 4}));
  EXPECT_EQ(face.p4, (Point{14, 16}));
  EXPECT_TRUE(face.stretch);
  // The 6 x 6 picture is enlarged to 12 x 12 along with the points above, so they still mark the
  // same places in it.
  EXPECT_EQ(face.bitmap()->image.size(), (platform::Size{12, 12}));
  EXPECT_FALSE(skin.get_picture(F, R, u"Back", SkinPicture()).has_image());
  const FontHandle font = skin.get_font(F, R, u"Font", FontHandle());
  ASSERT_FALSE(font.empty());
  // The size stays as written and the scale is kept beside it, not multiplied in.
  EXPECT_EQ(font.description()->size, 12);
  EXPECT_EQ(font.description()->scale, 2);
  EXPECT_TRUE(skin.get_font(F, R, u"Small", FontHandle()).description()->bold);
  EXPECT_TRUE(skin.get_font(F, R, u"Big", FontHandle()).empty());

  EXPECT_EQ(skin.form_int(F, u"Style", 0), 3);
  // 240 x 294 doubled is 480 x 588, which just fills the work area.
  EXPECT_EQ(skin.form_point(F, u"Size", Point{}), (Point{480, 588}));
  EXPECT_EQ(skin.form_auto_count(F), 2u);
  EXPECT_EQ(skin.form_auto_control(F, 1).name, u"Logo");
  EXPECT_EQ(skin.form_auto_control(F, 1).type, u"Auto.Picture");
  // Auto controls are numbered from 0, so index 2 is one past the last and gives an empty entry
  // rather than an error.
  EXPECT_EQ(skin.form_auto_control(F, 2).name, u"");
  EXPECT_EQ(skin.form_picture(F, u"Background", SkinPicture()).p3, (Point{8, 8}));
}

TEST(Properties, PictureProblemsMakeTheSkinInvalid) {
  ui_test::set_logging(true);
  const std::string folder = sonalin_test::make_temp_folder("pictures");
  const std::vector<uint8_t> binary = compiled(version + "picture \"frame\" picture \"gone\"");
  ui_test::write_archive(folder + "/a.skin", {{"a.skin", binary}, {"frame.bmp", platform::encode_bmp24(ui_test::solid(2, 2, 0))}});
  PropertiesImpl skin(wide(folder + "/a.skin"), Size{0, 0}, Size{480, 588});
  EXPECT_FALSE(skin.valid());
  EXPECT_NE(ui_test::log_text().find("PropertiesImpl::PropertiesImpl picture failed to load {gone}\n"), std::string::npos);
  // Why, in the log and for whoever shows it.
  const std::string why = "picture gone: no gone.gif or .bmp in the archive, nor gone.png, .bmp, .gif or .jpg in " + folder;
  EXPECT_EQ(platform::to_utf8(skin.load_result().reason()), why);
  EXPECT_NE(ui_test::log_text().find("Error: skin [" + folder + "/a.skin]: " + why + "\n"), std::string::npos);
  ASSERT_NE(skin.failed_picture(), nullptr);
  EXPECT_EQ(skin.failed_picture()->name, u"gone");
  EXPECT_EQ(skin.failed_picture()->base_path, wide(folder));
  // The size of the structure and the size the format states for an entry are logged side by side
  // and have to agree.
  EXPECT_NE(ui_test::log_text().find("sizeof(PictureNode)=20\nPictureNode::Size=20\n"), std::string::npos);

  // A skin member cut off by the end of the archive is logged and kept.
  std::vector<uint8_t> archive = skinc::stored_archive({{"b.skin", compiled(version)}});
  // Keeps the 30-byte member header, the 6 letters of b.skin and 300 bytes of data; the whole
  // skin, a bare header, would be 540.
  archive.resize(30 + 6 + 300);
  sonalin_test::write_file(folder + "/b.skin", as_string(archive));
  PropertiesImpl cut(wide(folder + "/b.skin"), Size{0, 0}, Size{480, 588});
  EXPECT_FALSE(cut.valid());
  EXPECT_NE(ui_test::log_text().find("Error: skin [" + folder + "/b.skin] failed to load from archive\n"),
            std::string::npos);
  EXPECT_EQ(platform::to_utf8(cut.load_result().reason()),
            "the archive's member b.skin is cut off: 300 of its 540 bytes are there");
  PropertiesImpl missing(wide(folder + "/none.skin"), Size{0, 0}, Size{480, 588});
  EXPECT_FALSE(missing.valid());
  EXPECT_NE(ui_test::log_text().find("Error: skin [" + folder + "/none.skin] failed to load\n"), std::string::npos);
  EXPECT_EQ(platform::to_utf8(missing.load_result().reason()), "cannot open the file");
  // Loading stopped at the file itself, before any picture was looked for.
  EXPECT_EQ(missing.failed_picture(), nullptr);
  ui_test::set_logging(false);
}

TEST(Properties, OffsetsOutsideTheSkinMakeItInvalid) {
  const std::string source = version + R"(font "9 0 0 0 Tahoma" picture "p"
form "F" { text T "x"  control "C" { int I 1  font Fo "9 0 0 0 Tahoma"  picture P "p" 0 0 1 1 1 1 1 1 } }
kind "K" { int I 1 }
)";
  const std::vector<uint8_t> good = compiled(source);
  const fmt::SkinBytes view(good);
  // The untouched skin must pass first; otherwise the cases below could fail for a reason other
  // than their one changed field.
  ASSERT_TRUE(fmt::check_structure(view).ok());
  // From here on each offset is read out of the skin itself: the header gives the form, the form
  // its control, and the control the start of its tables. The cases can so aim at real fields
  // without fixed numbers.
  const uint32_t form = view.u32(fmt::form_root_offset);
  const uint32_t control = view.u32(form + fmt::form_control_root);
  const uint32_t fonts = view.u32(control + fmt::table_begin(fmt::Table::font));
  const uint32_t pictures = view.u32(control + fmt::table_begin(fmt::Table::picture));
  const uint32_t strings = view.u32(form + fmt::table_begin(fmt::Table::string));
  const uint32_t size = static_cast<uint32_t>(good.size());
  struct Case {
    const char* what;
    uint32_t offset;
    uint32_t value;
    int bytes;
  };
  // A start inside the file is not enough: size - 10 leaves no room for a whole node. 0xFFFFFFF0
  // is so large that adding 16 already wraps a 32-bit sum to zero. The font and picture lists hold
  // one entry each, so index 1 is the first wrong one. A node that leads back to itself would keep
  // a careless walk going without end.
  const Case cases[] = {
      {"a form past the end", fmt::form_root_offset, size - 10, 4},
      {"a kind root inside nothing", fmt::kind_root_offset, 0xFFFFFFF0u, 4},
      {"a table end past the end", control + fmt::table_end(fmt::Table::integer), size + 8, 4},
      {"a table of part of an entry", control + fmt::table_end(fmt::Table::integer),
       view.u32(control + fmt::table_end(fmt::Table::integer)) - 1, 4},
      {"a node name past the end", control + fmt::node_name, size, 4},
      {"a string value past the end", strings + fmt::string_value, 0xFFFF, 2},
      {"a font beyond the list", fonts + fmt::integer_value, 1, 4},
      {"a negative font", fonts + fmt::integer_value, 0xFFFFFFFFu, 4},
      {"a picture beyond the list", pictures + fmt::picture_index, 1, 1},
      {"a control that is its own child", control + fmt::node_left, control, 4},
      {"a form that holds itself as a control", form + fmt::form_control_root, form, 4},
      {"more names than the skin holds", fmt::font_count_offset, 0x7FFFFFFF, 4},
      {"auto controls past the end", form + fmt::form_auto_count, 1000, 4},
  };
  for (const Case& c : cases) {
    // Each case starts from a new copy, so just one field is wrong at a time; it is written lowest
    // byte first and only as wide as the field.
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < c.bytes; ++i) bytes[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
    EXPECT_FALSE(fmt::check_structure(fmt::SkinBytes(bytes)).ok()) << c.what;
  }
}

TEST(Properties, FiveHundredControlsAreAllFound) {
  std::string source = version + "form \"FormMain\" {\n";
  for (int i = 0; i < 500; ++i)
    source += "  control \"Control" + std::to_string(i) + "\" { int Index " + std::to_string(i) +
              " text Caption \"Caption number " + std::to_string(i) + "\" }\n";
  source += "}\n";
  Properties skin;
  skin.load(wide(write_skin(source)), Size{480, 640}, Size{480, 588});
  ASSERT_TRUE(skin.check_version(u"Sonalin_1.01", Size{0, 0}));
  // Steps of 7 from 499 down to 2 try 72 controls spread over the whole tree.
  for (int i = 499; i >= 0; i -= 7)
    EXPECT_EQ(skin.get_int(u"FormMain", u"Control" + wide(std::to_string(i)), u"Index", -1), i);
}

// What the forms will hear: a skin that changed or a language that did,
// and a newly loaded skin that lacks a picture, with that picture.
TEST(Properties, ListenersHearOfChangesAndOfAPictureThatFailed) {
  const std::string folder = sonalin_test::make_temp_folder("listeners");
  const std::string source = version + "resolution 240 320 picture \"frame\"";
  ui_test::write_archive(folder + "/good.skin",
                         {{"good.skin", compiled(source)}, {"frame.bmp", platform::encode_bmp24(ui_test::solid(2, 2, 0))}});
  ui_test::write_archive(folder + "/bad.skin", {{"bad.skin", compiled(source)}});
  sonalin_test::write_file(folder + "/de.lng", "A B\n");
  struct Heard : SkinListener {
    void on_skin_changed(Properties&) override { said.push_back(u"changed"); }
    void on_skin_picture_failed(const PictureDescription& d) override {
      // Records the name, scale and folder as one string, so the final comparison covers both the
      // order and the content of the calls.
      said.push_back(d.name + u" " + platform::from_utf8(std::to_string(d.scale)) + u" " + d.base_path);
    }
    std::vector<std::u16string> said;
  } heard;
  Properties skin;
  skin.add_listener(&heard);
  skin.load(wide(folder + "/good.skin"), Size{480, 640}, Size{480, 588});
  // A skin that lacks a picture is announced as a failed picture only, not as a change as well.
  skin.load(wide(folder + "/bad.skin"), Size{480, 640}, Size{480, 588});
  EXPECT_TRUE(skin.set_language(wide(folder + "/de.lng")));
  skin.remove_listener(&heard);
  // The listener is gone by now, so this load must leave no fourth entry.
  skin.load(wide(folder + "/good.skin"), Size{480, 640}, Size{480, 588});
  EXPECT_EQ(heard.said, (std::vector<std::u16string>{u"changed", u"frame 2 " + wide(folder), u"changed"}));
}

// Joins the text that `line` makes for each number from 0 to count - 1.
std::string repeated(int count, const std::function<std::string(int)>& line) {
  std::string out;
  for (int i = 0; i < count; ++i) out += line(i);
  return out;
}

// Bounds on what a skin holds keep every load and lookup cheap whatever the
// skin's bytes say; skins just within them are whole skins.
TEST(SkinBounds, SkinsBeyondTheBoundsAreInvalid) {
  const auto text = [](int length) { return version + "form F { text T \"" + std::string(length, 'x') + "\" }"; };
  const auto forms = [](int n) { return version + repeated(n, [](int i) { return "form F" + std::to_string(i) + " { }\n"; }); };
  const auto autos = [](int n) {
    return version + "form F {\n" + repeated(n, [](int i) { return " auto A" + std::to_string(i) + " Auto.Frame\n"; }) + "}";
  };
  const auto pictures = [](int n) { return version + repeated(n, [](int i) { return "picture p" + std::to_string(i) + "\n"; }); };
  struct Case {
    const char* what;
    std::string source;
    bool valid;
  };
  // Each bound is tried with the largest number allowed and with one more, so that a shift by one
  // in either direction shows.
  const Case cases[] = {
      {"a text of 1024 characters", text(1024), true},
      {"a text of 1025 characters", text(1025), false},
      {"a form name of 1025 characters", version + "form " + std::string(1025, 'F') + " { }", false},
      {"256 forms", forms(256), true},
      {"257 forms", forms(257), false},
      {"256 auto controls", autos(256), true},
      {"257 auto controls", autos(257), false},
      {"1024 pictures", pictures(1024), true},
      {"1025 pictures", pictures(1025), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fmt::check_structure(fmt::SkinBytes(compiled(c.source))).ok(), c.valid) << c.what;
  // Thousands of entries into one stretch of text that ends only at the end
  // of the skin, far beyond any text's bound.
  EXPECT_FALSE(fmt::check_structure(fmt::SkinBytes(sonalin_test::crafted_skin(256 << 10, 40000))).ok());
}

// A control tree as a chain, each node the right child of the one before:
// a lookup compares every name above the one it finds.
std::vector<uint8_t> control_chain(int controls) {
  // Compiles an ordinary tree first and then relinks its nodes in place; names, tables and values
  // stay untouched. Counting from 10000 gives every number five digits, so the order of the names
  // is also the order of the numbers.
  std::vector<uint8_t> bytes = compiled(
      version + "form F {\n" +
      repeated(controls, [](int i) { return " control C" + std::to_string(10000 + i) + " { int I " + std::to_string(i) + " }\n"; }) +
      "}");
  const fmt::SkinBytes skin(bytes);
  const uint32_t form = skin.u32(fmt::form_root_offset);
  std::vector<uint32_t> nodes = *fmt::walk_tree(skin, skin.u32(form + fmt::form_control_root), fmt::node_size);
  // Sorting by name keeps the chain a proper search tree: everything to the right of a node is
  // greater than it.
  std::sort(nodes.begin(), nodes.end(), [&](uint32_t a, uint32_t b) {
    return skin.text(skin.u32(a + fmt::node_name)) < skin.text(skin.u32(b + fmt::node_name));
  });
  auto put32 = [&](uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(form + fmt::form_control_root, nodes[0]);
  // An offset of 0 means no child, so left is always empty and the last node ends the chain.
  for (size_t i = 0; i < nodes.size(); ++i) {
    put32(nodes[i] + fmt::node_left, 0);
    put32(nodes[i] + fmt::node_right, i + 1 < nodes.size() ? nodes[i + 1] : 0);
  }
  return bytes;
}

TEST(SkinBounds, ATreeNoDeeperThanTheBoundIsSearchedToItsEnd) {
  // One node deeper than allowed; the chain of 1024 below is the deepest tree that still loads.
  EXPECT_FALSE(fmt::check_structure(fmt::SkinBytes(control_chain(1025))).ok());
  Properties skin;
  skin.load(wide(write_skin(control_chain(1024))), Size{480, 640}, Size{480, 588});
  ASSERT_TRUE(skin.check_version(u"Sonalin_1.01", Size{0, 0}));
  // C11023 is the last link, number 1023, found only after passing every other node; C10000 is the
  // root.
  EXPECT_EQ(skin.get_int(u"F", u"C11023", u"I", -1), 1023);
  EXPECT_EQ(skin.get_int(u"F", u"C10000", u"I", -1), 0);
}

TEST(SkinBounds, ASkinMakesAtMostSixtyFourFonts) {
  // Font sizes run from 8 to 8 + distinct - 1 and then repeat, so the number of different fonts
  // and the number of entries can be set apart.
  const auto fonts = [](int distinct, int entries) {
    return version + repeated(entries, [distinct](int i) { return "font \"" + std::to_string(8 + i % distinct) + " 0 0 0 Tahoma\"\n"; });
  };
  EXPECT_TRUE(valid(compiled(fonts(64, 64))));
  EXPECT_TRUE(valid(compiled(fonts(1, 1024))));  // one font, however often named
  // Two bounds apply independently: 64 different fonts and 1024 entries. This case breaks the
  // first alone, the next one the second alone.
  EXPECT_FALSE(valid(compiled(fonts(65, 65))));
  EXPECT_FALSE(valid(compiled(fonts(1, 1025))));
}

}  // namespace
}  // namespace rirezar
