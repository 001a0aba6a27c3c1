// A control's skin properties: addressing by own section, kind or none,
// scaling, the common properties and the properties the framework refuses.

#include <gtest/gtest.h>

#include "base/log.h"
#include "tests/ui/test_form.h"

namespace ui_test {
namespace {

using platform::Cursor;
using platform::IDC_HAND;
using platform::load_cursor;
using rirezar::Anchor;

// A control that also refuses a text property, as particular controls do.
class Strict : public Box {
 public:
  Strict(Container& container, const std::u16string& name, PropertySource source = PropertySource::own_section)
      : Box(container, name, source) {
    // The base constructor has finished by now, so any property it refuses is reported before this
    // one.
    check_string_property(u"Caption");
  }
};

class ControlProperties : public ControlTreeTest {};

TEST_F(ControlProperties, AddressedByOwnSectionKindOrNothingScaledOnAScaleTwoSkin) {
  // A skin made for 240 x 320 is shown at scale 2. Positions and sizes in it are doubled, while
  // plain integers such as the tab order are not.
  load(write_test_skin(R"(version "v"
resolution 240 320
form "FormProps" {
  point Size 240 294
  control "placed" {
    point Position 10 20
    point Size 30 40
    int Width 7
    text Cursor "HAND"
    text AnchorX "RATIO"
    text AnchorY "ratio"
    int TabOrder 3
    int ZOrder 2
  }
  control "bare" { }
  control "lost" { text Cursor "Hand" }
}
kind "Shared" {
  point Position 1 2
  text Cursor "HAND"
  colour Colour 1 2 3
}
)"));
  ASSERT_EQ(skin.scale(), 2);
  TestForm form(&skin, u"FormProps");
  Box placed(form, u"placed"), bare(form, u"bare"), lost(form, u"lost");
  // The name here picks a top-level "kind" section instead of a control section of the form.
  Box kind(form, u"Shared", PropertySource::kind_template);
  // No section is called "absent", which shows that this source looks nothing up.
  Box none(form, u"absent", PropertySource::none);

  EXPECT_EQ(placed.design_position(), (Point{20, 40}));
  EXPECT_EQ(placed.design_size(), (Size{60, 80}));
  // RATIO leaves the control at its designed 20 because the form still has its designed width;
  // position() is already filled in without any resize.
  EXPECT_EQ(placed.position(), (Point{20, 40}));  // laid out at registration
  // The caller chooses the scaling for an integer: the same 7 reads as 14 through get_int_scaled
  // and as 7 through get_int.
  EXPECT_EQ(placed.get_int_scaled(u"Width", 0), 14);
  EXPECT_EQ(placed.get_int(u"Width", 0), 7);
  // Defaults given by the caller stay as given.
  EXPECT_EQ(placed.get_point(u"Offset", Point{10, 20}), (Point{10, 20}));
  // The section has no Height, so the default comes back as 5 and not doubled to 10.
  EXPECT_EQ(placed.get_int_scaled(u"Height", 5), 5);
  EXPECT_EQ(placed.get_cursor(), load_cursor(IDC_HAND));
  EXPECT_EQ(placed.anchor_x(), Anchor::ratio);
  EXPECT_EQ(placed.anchor_y(), Anchor::min_side);  // the names are upper case
  EXPECT_EQ(placed.tab_order(), 3);
  EXPECT_EQ(placed.zorder(), 2);

  // A section that exists but is empty yields zeros and no cursor, not an error.
  EXPECT_EQ(bare.design_position(), (Point{0, 0}));
  EXPECT_EQ(bare.design_size(), (Size{0, 0}));
  EXPECT_EQ(bare.rect(), (Rect{0, 0, 0, 0}));
  EXPECT_FALSE(bare.get_cursor());
  EXPECT_FALSE(lost.get_cursor());  // names compare exactly

  // A control built from a kind has no id of its own; the name it was given is kept as the kind
  // name. The refused-property test below relies on this, finding an empty control name in the
  // message.
  EXPECT_EQ(kind.id(), u"");
  EXPECT_EQ(kind.kind_name(), u"Shared");
  EXPECT_EQ(kind.design_position(), (Point{2, 4}));
  EXPECT_EQ(kind.get_cursor(), load_cursor(IDC_HAND));
  // The fixture's Box reads its colour through the same source, here from the kind section.
  EXPECT_EQ(kind.colour, platform::rgb(1, 2, 3));

  // Reading nothing, it never looks for its node, which is not there.
  EXPECT_EQ(none.design_size(), (Size{0, 0}));
  EXPECT_EQ(none.get_int(u"Width", -1), -1);
  EXPECT_FALSE(none.get_cursor());
}

TEST_F(ControlProperties, EveryCursorNameLoadsThePlatformsCursor) {
  const char* names[] = {"ARROW",  "HAND",   "IBEAM",   "SIZENESW", "SIZENS", "SIZENWSE",
                         "SIZEWE", "WAIT",   "SIZEALL", "NO",       "HELP",   "APPSTARTING"};
  // Runs parallel to names: entry i here is the cursor for entry i there, so a name added to one
  // needs its id at the same place in the other.
  const uint32_t ids[] = {platform::IDC_ARROW,   platform::IDC_HAND,   platform::IDC_IBEAM, platform::IDC_SIZENESW,
                          platform::IDC_SIZENS,  platform::IDC_SIZENWSE, platform::IDC_SIZEWE, platform::IDC_WAIT,
                          platform::IDC_SIZEALL, platform::IDC_NO,     platform::IDC_HELP,  platform::IDC_APPSTARTING};
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(rirezar::cursor_by_name(wide(names[i])), Cursor{ids[i]}) << names[i];
    // An unknown name yields an empty cursor, so this makes sure a real one was found.
    EXPECT_TRUE(rirezar::cursor_by_name(wide(names[i]))) << names[i];
  }
  // An unknown name gives an empty cursor, not the arrow as a default.
  EXPECT_FALSE(rirezar::cursor_by_name(u"CROSS"));
  EXPECT_FALSE(rirezar::cursor_by_name(u""));
}

TEST_F(ControlProperties, UnsupportedPropertiesAreReportedOnceEachInReadingOrder) {
  set_logging(true);
  // Each control tries one way a refused property can occur. "unset" carries 199901, which counts
  // as absent both as an integer and as a text. "all" sets most of its properties to 0 and lists
  // them in the reverse of the order they are reported in, so neither the value nor the skin's
  // order may matter.
  load(write_test_skin(R"(version "v"
resolution 480 640
form "FormOdd" {
  point Size 480 588
  control "shown" { int Visible 1 }
  control "unset" { int Visible 199901 text Caption "199901" }
  control "all" { int WantFocus 0 int Gestures 1 int Enabled 0 int Visible 0 }
  control "titled" { text Caption "Hello" }
}
kind "Template" { int Enabled 1 }
)"));
  TestForm form(&skin, u"FormOdd");
  // Marks the end of the log so far, so that the searches at the end see only what building the
  // controls wrote.
  const size_t log_before = log_text().size();
  struct Case {
    const char* what;
    std::u16string name;
    PropertySource source;
    // The message box texts expected, in order; an empty list means that the control must be built
    // without any report.
    std::vector<std::u16string> texts;
  };
  const Case cases[] = {
      {"a count property", u"shown", PropertySource::own_section,
       {u"Form {FormOdd}\nControl {shown}\nCount Property {Visible}\n"}},
      {"the values that mean absent", u"unset", PropertySource::own_section, {}},
      {"four in reading order", u"all", PropertySource::own_section,
       {u"Form {FormOdd}\nControl {all}\nCount Property {Visible}\n",
        u"Form {FormOdd}\nControl {all}\nCount Property {Enabled}\n",
        u"Form {FormOdd}\nControl {all}\nCount Property {Gestures}\n",
        u"Form {FormOdd}\nControl {all}\nCount Property {WantFocus}\n"}},
      {"a text property", u"titled", PropertySource::own_section,
       {u"Form {FormOdd}\nControl {titled}\nString Property {Caption}\n"}},
      {"a kind names no control", u"Template", PropertySource::kind_template,
       {u"Form {FormOdd}\nControl {}\nCount Property {Enabled}\n"}},
  };
  for (const Case& c : cases) {
    // Boxes pile up across the cases, so the list is emptied before each control is built.
    platform::clear_shown_message_boxes();
    // Building the control is the whole trigger: the properties are checked in the constructors.
    // It goes away at the end of each round, before the next is made.
    Strict control(form, c.name, c.source);
    const auto shown = platform::shown_message_boxes();
    // Must stop the test on a mismatch, since the loop below indexes the expected texts by the
    // number of boxes shown.
    ASSERT_EQ(shown.size(), c.texts.size()) << c.what;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].caption, u"Unsupported") << c.what;
      EXPECT_EQ(shown[i].text, c.texts[i]) << c.what;
      EXPECT_EQ(shown[i].owner, form.window()) << c.what;
      EXPECT_EQ(shown[i].flags, platform::MB_OK) << c.what;
    }
    // The control is built all the same.
    EXPECT_EQ(form.find_control(c.name) != nullptr, c.source == PropertySource::own_section) << c.what;
  }
  const std::string log = log_text().substr(log_before);
  // The log line is the box's caption, a colon and the box's text, so every report can be found in
  // both places.
  EXPECT_NE(log.find("Unsupported: Form {FormOdd}\nControl {shown}\nCount Property {Visible}\n"), std::string::npos);
  EXPECT_NE(log.find("Unsupported: Form {FormOdd}\nControl {}\nCount Property {Enabled}\n"), std::string::npos);
  EXPECT_EQ(log.find("Control {unset}"), std::string::npos);
  set_logging(false);
}

TEST_F(ControlProperties, TextsAndAnchorNamesGoThroughTheLanguage) {
  const std::string folder = sonalin_test::make_temp_folder("language");
  // Each line is a word and its translation. The second one turns a word that is no anchor name
  // into one that is.
  sonalin_test::write_file(folder + "/test.lng", "Greeting Hallo\nSIDE MAX_SIDE\n");
  load(write_test_skin(R"(version "v"
resolution 480 640
form "FormWords" {
  point Size 480 588
  control "label" { text Caption "Greeting" text AnchorX "SIDE" }
}
)"));
  // The language has to be set before the control is built, because anchors are read and applied
  // at registration.
  ASSERT_TRUE(skin.set_language(wide(folder + "/test.lng")));
  TestForm form(&skin, u"FormWords");
  Box label(form, u"label");
  // The skin holds "Greeting"; the text is looked up in the language on its way out.
  EXPECT_EQ(label.get_text(u"Caption", u""), u"Hallo");
  EXPECT_EQ(label.get_text(u"Title", u"Greeting"), u"Greeting");  // a default is not translated
  EXPECT_EQ(label.translate(u"Greeting"), u"Hallo");
  // A word without a translation comes back as it is, unless the caller passes a fallback, as in
  // the next check.
  EXPECT_EQ(label.translate(u"Missing"), u"Missing");
  EXPECT_EQ(label.translate(u"Missing", u"fallback"), u"fallback");
  // Untranslated, "SIDE" would match no anchor and give min_side, so this shows that translation
  // comes before the name lookup.
  EXPECT_EQ(label.anchor_x(), Anchor::max_side);
}

}  // namespace
}  // namespace ui_test
