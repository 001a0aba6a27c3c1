// The skins the program ships: each loads, under skinc's checks and the
// skin loader's, on the screen it is drawn for and at twice its size with
// its own sharper pictures, and holds every form, control, kind and
// property the screens look up, with the type they read it as.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/data/shipped_data.h"
#include "tests/support/fatal_end.h"
#include "tests/support/test_environment.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"
#include "ui/alignment.h"
#include "ui/anchors.h"
#include "ui/button_action.h"
#include "ui/cursor_names.h"

namespace data_test {
namespace {

using platform::to_utf8;

// Chooses the accessor that has() calls. A skin can hold several values under one name:
// "ItemNormal" of "lstFiles" is asked for in three rows, as picture, font and colour, and each row
// passes or fails by itself.
enum class Type { node, integer, point, text, colour, picture, font };

// What a screen or control looks up. The path names a form, then controls;
// a control before the last is a panel whose "FormTemplate" names the form
// its own controls lie in. "kind:" names a kind instead. An empty property
// asks only for the node.
struct Need {
  // Compared letter for letter with ShippedSkin::name, so it must be spelt as shipped_skins()
  // spells it for the row to be looked at.
  const char* skin;
  const char* path;
  // Empty, never null: the test reads its first character to decide whether there is a property to
  // look up.
  const char* property;
  // Has no effect when the property is empty, because has() is then not called; such rows carry
  // Type::node.
  Type type;
};

// Collected from the screens and the controls they build.
const Need needs[] = {
    // The main screen and its notes list.
    {"default", "FormMain", "Size", Type::point},
    {"default", "FormMain/MenuMain", "", Type::node},
    {"default", "FormMain/frmFolder", "Normal", Type::font},
    {"default", "FormMain/frmDate", "Normal", Type::font},
    {"default", "FormMain/frmSize", "Normal", Type::font},
    {"default", "FormMain/lstFiles_bigsize", "Size", Type::point},
    {"default", "FormMain/lstFiles_playsize", "Size", Type::point},
    {"default", "FormMain/lstFiles_recordsize", "Size", Type::point},
    {"default", "FormMain/lstFiles", "Size", Type::point},
    {"default", "FormMain/lstFiles", "ItemHeight", Type::integer},
    {"default", "FormMain/lstFiles", "IconWidth", Type::integer},
    {"default", "FormMain/lstFiles", "IndentWidth", Type::integer},
    {"default", "FormMain/lstFiles", "Normal", Type::picture},
    {"default", "FormMain/lstFiles", "ItemNormal", Type::picture},
    {"default", "FormMain/lstFiles", "ItemNormal", Type::font},
    {"default", "FormMain/lstFiles", "ItemNormal", Type::colour},
    {"default", "FormMain/lstFiles", "ItemSelection", Type::picture},
    {"default", "FormMain/lstFiles", "IconMainMemory", Type::picture},
    {"default", "FormMain/lstFiles", "IconStorageCard", Type::picture},
    {"default", "FormMain/lstFiles", "IconIncoming", Type::picture},
    {"default", "FormMain/lstFiles", "IconOutgoing", Type::picture},
    {"default", "FormMain/lstFiles", "HighlightedBack", Type::picture},
    {"default", "FormMain/lstFiles", "HighlightedColor", Type::colour},
    {"default", "FormMain/lstFiles", "ScrollWidth", Type::integer},
    {"default", "FormMain/lstFiles", "KindScroll", Type::text},
    {"default", "FormMain/lstFiles", "KindHScroll", Type::text},
    {"default", "kind:EditInList", "Normal", Type::picture},
    {"default", "kind:EditInList", "Normal", Type::font},
    {"default", "kind:EditInList", "Normal", Type::colour},
    {"default", "kind:EditInList", "Selection", Type::picture},
    {"default", "kind:EditInList", "BorderMin", Type::point},
    // The panels in place of part of the list.
    {"default", "FormMain/panelPlay", "FormTemplate", Type::text},
    {"default", "FormMain/panelRecord", "FormTemplate", Type::text},
    {"default", "FormMain/panelPlay/panelDisplay/frmTitle", "Normal", Type::font},
    {"default", "FormMain/panelPlay/panelDisplay/frmInfo", "Normal", Type::font},
    {"default", "FormMain/panelPlay/panelDisplay/btnClock", "Normal", Type::font},
    {"default", "FormMain/panelPlay/panelLevels/pbLeft", "Progress", Type::picture},
    {"default", "FormMain/panelPlay/panelLevels/pbRight", "Progress", Type::picture},
    {"default", "FormMain/panelPlay/panelLevels/pbVolume", "Track", Type::picture},
    {"default", "FormMain/panelPlay/panelLevels/pbVolume", "TrackSize", Type::integer},
    {"default", "FormMain/panelPlay/panelLevels/chkVolume", "CheckedDisabled", Type::picture},
    {"default", "FormMain/panelPlay/panelLevels/chkVolume", "Disabled", Type::picture},
    {"default", "FormMain/panelPlay/panelLevels/chkVAS", "CheckedDisabled", Type::picture},
    {"default", "FormMain/panelPlay/panelPosition/btnLeft", "Normal", Type::picture},
    {"default", "FormMain/panelPlay/panelPosition/btnRight", "Normal", Type::picture},
    {"default", "FormMain/panelPlay/panelPosition/pbPosition", "Track", Type::picture},
    {"default", "FormMain/panelPlay/panelPosition/pbPosition", "TrackSize", Type::integer},
    {"default", "FormMain/panelRecord/panelDisplay/frmTitle", "Normal", Type::font},
    {"default", "FormMain/panelRecord/panelDisplay/frmInfo", "Normal", Type::font},
    {"default", "FormMain/panelRecord/panelDisplay/frmHint", "Normal", Type::font},
    {"default", "FormMain/panelRecord/panelDisplay/btnClock", "Normal", Type::font},
    {"default", "FormMain/panelRecord/panelLevels/pbLeft", "Progress", Type::picture},
    {"default", "FormMain/panelRecord/panelLevels/pbRight", "Progress", Type::picture},
    {"default", "FormMain/panelRecord/panelLevels/pbVolume", "Track", Type::picture},
    {"default", "FormMain/panelRecord/panelLevels/chkVolume", "", Type::node},
    {"default", "FormMain/panelRecord/panelLevels/chkVAS", "CheckedDisabled", Type::picture},
    {"default", "FormMain/panelRecord/panelBoost", "FormTemplate", Type::text},
    {"default", "FormMain/panelRecord/panelBoost/btnLeft", "Normal", Type::picture},
    {"default", "FormMain/panelRecord/panelBoost/btnItem", "Normal", Type::font},
    {"default", "FormMain/panelRecord/panelBoost/btnRight", "Normal", Type::picture},
    // A note's properties.
    {"settings", "FormProperties", "Size", Type::point},
    {"settings", "FormProperties/MenuMain", "", Type::node},
    {"settings", "FormProperties/frmFileName", "Normal", Type::font},
    {"settings", "FormProperties/frmFormat", "Normal", Type::font},
    {"settings", "FormProperties/frmDuration", "Normal", Type::font},
    {"settings", "FormProperties/frmChannels", "Normal", Type::font},
    {"settings", "FormProperties/frmSampleRate", "Normal", Type::font},
    {"settings", "FormProperties/frmBitRate", "Normal", Type::font},
    {"settings", "FormProperties/frmBits", "Normal", Type::font},
    {"settings", "FormProperties/frmSize", "Normal", Type::font},
    {"settings", "FormProperties/frmTime", "Normal", Type::font},
    {"settings", "FormProperties/btnOk", "Text", Type::text},
    {"settings", "FormProperties/btnOk", "Normal", Type::picture},
    // The hardware buttons.
    {"settings", "FormButtons", "Size", Type::point},
    {"settings", "FormButtons/MenuMain", "", Type::node},
    {"settings", "FormButtons/btnOk", "Text", Type::text},
    {"settings", "FormButtons/btnCancel", "Text", Type::text},
    {"settings", "FormButtons/lstButtons", "IconWidth", Type::integer},
    {"settings", "FormButtons/lstButtons", "IconResolution", Type::integer},
    {"settings", "FormButtons/lstButtons", "IconChecked", Type::picture},
    {"settings", "FormButtons/lstButtons", "IconUnchecked", Type::picture},
    {"settings", "FormButtons/lstButtons", "ItemHeight", Type::integer},
    {"settings", "FormButtons/lstButtons", "ItemNormal", Type::picture},
    {"settings", "FormButtons/lstButtons", "ItemNormal", Type::font},
    {"settings", "FormButtons/lstButtons", "KindScroll", Type::text},
    // Messages and the about box.
    {"dialogs", "MessageOk/MenuMain", "", Type::node},
    {"dialogs", "MessageOk/btnCaption", "Action", Type::text},
    {"dialogs", "MessageOk/frmText", "Wrap", Type::integer},
    {"dialogs", "MessageYesNo/MenuMain", "", Type::node},
    {"dialogs", "MessageYesNo/btnCaption", "Action", Type::text},
    {"dialogs", "MessageYesNo/frmText", "Wrap", Type::integer},
    {"dialogs", "FormAbout/MenuMain", "", Type::node},
    {"dialogs", "FormAbout/frmText", "Normal", Type::font},
};

// Automatic buttons the forms must make by themselves: a message ends with
// the id of the button tapped, and "btnYes" is the one that says yes.
struct AutoNeed {
  // Matched against ShippedSkin::name, as in Need.
  const char* skin;
  // A form's own name, not a path: it goes to form_auto_count() as it stands.
  const char* form;
  // Must equal the name of the automatic control exactly; the control's type is checked along with
  // it.
  const char* button;
};
// These buttons are not looked up through find_node(): they are sought among the automatic
// controls each form lists, which is why they have a table of their own.
const AutoNeed auto_needs[] = {{"dialogs", "MessageOk", "btnOk"},
                               {"dialogs", "MessageYesNo", "btnYes"},
                               {"dialogs", "MessageYesNo", "btnNo"},
                               {"dialogs", "FormAbout", "btnOk"}};

// Cuts a path at its slashes: "MessageOk/btnCaption" gives "MessageOk" and "btnCaption". The
// result has at least one part, even for an empty path, so callers may read parts[0] and
// parts.back() without checking.
std::vector<std::u16string> split_path(const char* path) {
  std::vector<std::u16string> parts;
  std::u16string rest = platform::from_utf8(path);
  // The condition both finds the next slash and tests for it. The step erases the part together
  // with its slash, so the next search starts at the following name and the loop ends once no
  // slash is left.
  for (size_t slash; (slash = rest.find(u'/')) != std::u16string::npos; rest.erase(0, slash + 1))
    parts.push_back(rest.substr(0, slash));
  // What follows the last slash, or the whole path when it has none.
  parts.push_back(rest);
  return parts;
}

// The node a need names (0 for a form's own properties, with `form` set),
// or a failure naming what was missing.
struct Found {
  uint32_t node = 0;
  bool whole_form = false;
  // The form the last lookup was made in. It starts as the first part of the path and moves on to
  // a panel's template with each panel passed; for a kind it stays empty.
  std::u16string form;
};

// Does the lookups inside run_to_fatal_end(), because a lookup of something absent may end fatally
// instead of returning. The text shown at such an end goes to `missing` and the result is empty,
// so the caller can report one row and carry on with the next. `missing` is left alone on success.
std::optional<Found> find_node(rirezar::PropertiesImpl& skin, const Need& need, std::string& missing) {
  // Declared outside the lambda, which fills it by reference; the lambda's own returns only finish
  // the lookup, not find_node().
  Found found;
  const std::string path = need.path;
  sonalin_test::FatalEnd end = sonalin_test::run_to_fatal_end([&] {
    // "kind:" is five characters, so "kind:EditInList" leaves "EditInList". Kinds belong to no
    // form and are looked up under an empty form name.
    if (path.rfind("kind:", 0) == 0) {
      found.node = skin.node(u"", platform::from_utf8(path.substr(5)));
      return;
    }
    const std::vector<std::u16string> parts = split_path(need.path);
    found.form = parts[0];
    // A lone form name, such as "FormMain", asks for properties of the form itself, which has its
    // own lookup.
    if (parts.size() == 1) {
      found.node = skin.form_node(found.form);
      found.whole_form = true;
      return;
    }
    // Walks the panels between the form and the last name. For
    // "FormMain/panelPlay/panelLevels/pbLeft" it runs for i = 1 and 2: "panelPlay" is found in
    // "FormMain", "panelLevels" in the template of "panelPlay", and "pbLeft" is then sought in the
    // template of "panelLevels". A path of two parts skips the loop.
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
      const uint32_t panel = skin.node(found.form, parts[i]);
      // Must come after the panel's lookup, which still needs the form the panel lies in. A panel
      // without a template leaves the name empty.
      found.form = skin.text(panel, u"FormTemplate").value_or(u"");
    }
    found.node = skin.node(found.form, parts.back());
  });
  // Not ended means the lambda ran through, so `found` is filled in.
  if (!end.ended) return found;
  missing = end.shown;
  return std::nullopt;
}

// Tells whether the node holds the property in the type asked for, by calling that type's accessor
// and looking only at whether a value came back. The value itself is not judged: an integer of 0
// counts as present.
bool has(rirezar::PropertiesImpl& skin, uint32_t node, std::u16string_view name, Type type) {
  switch (type) {
    case Type::node: return true;
    case Type::integer: return skin.integer(node, name).has_value();
    case Type::point: return skin.point(node, name).has_value();
    case Type::text: return skin.text(node, name).has_value();
    case Type::colour: return skin.colour(node, name).has_value();
    // An entry alone is not enough for a picture: its bitmap must be there too. The entry is
    // tested first, since the bitmap can only be asked of one that exists.
    case Type::picture: {
      const auto picture = skin.picture(node, name);
      return picture && picture->bitmap();
    }
    case Type::font: return skin.font(node, name).has_value();
  }
  // Each case above returns, so only a value outside the enumeration gets here.
  return false;
}

// Adds nothing to DeviceTest but a suite name. Tests that depend on the screen call as_device()
// themselves before loading a skin.
class ShippedSkinTest : public DeviceTest {};

// Each source passes skinc's checks, and what it compiles to passes the
// program's.
TEST_F(ShippedSkinTest, EverySkinSourcePassesTheCompilersChecks) {
  // Each stage needs the result of the one before, so the stages are asserted and a failure ends
  // the test there. The last check is only expected, so the remaining skins are still tried after
  // it fails.
  for (const ShippedSkin& skin : shipped_skins()) {
    const std::string source = sonalin_test::read_file(source_folder() + "/" + skin.source);
    ASSERT_FALSE(source.empty()) << skin.source;
    auto parsed = skinc::parse_skin_source(source);
    ASSERT_TRUE(parsed.ok()) << skin.name << ": " << to_utf8(parsed.reason());
    auto binary = skinc::compile_skin(parsed.value());
    ASSERT_TRUE(binary.ok()) << skin.name << ": " << to_utf8(binary.reason());
    // Takes both the parsed source and the binary made from it, so it has to follow a successful
    // compile.
    EXPECT_TRUE(skinc::loadable_by_the_program(parsed.value(), binary.value()).ok()) << skin.name;
  }
}

// Drawn for 240 x 320, a skin is taken at scale 1 there and at scale 2 on
// 480 x 640, where every picture comes from its own "_x2" rendering: none
// is enlarged from the small one.
TEST_F(ShippedSkinTest, EverySkinLoadsOnItsScreenAndAtTwiceItsSizeWithItsOwnLargePictures) {
  // The scale is the one the skin must be taken at: both sides of the second screen are twice
  // those of the first.
  struct Screen {
    int width, height, scale;
  } const screens[] = {{240, 320, 1}, {480, 640, 2}};
  for (const Screen& screen : screens) {
    // Restarts the display before any skin is loaded for it. The density follows from the shorter
    // side: 240 gives 96, 480 gives 192.
    as_device(u"PocketPC", screen.width, screen.height);
    for (const ShippedSkin& skin : shipped_skins()) {
      // Made before the load so that it catches what the load logs, and anew for each skin so that
      // one skin's messages are not counted against the next.
      sonalin_test::LogCapture log;
      rirezar::Properties properties;
      properties.load(skin_path(skin), rirezar::Size{screen.width, screen.height});
      const std::string where = std::string(skin.name) + " at " + std::to_string(screen.width);
      // Asserted, because the checks below read from the loaded skin; the loader's reason is added
      // to the failure.
      ASSERT_TRUE(properties.impl()->valid()) << where << ": " << to_utf8(properties.impl()->load_result().reason());
      EXPECT_TRUE(properties.check_version(u"Sonalin_1.01", rirezar::Size{screen.width, screen.height})) << where;
      EXPECT_EQ(properties.scale(), screen.scale) << where;
      // Without pictures the log check below would pass with nothing to show for it.
      EXPECT_FALSE(properties.impl()->pictures().empty()) << where;
      // The log is the only sign of an enlargement used here, so this text has to match the
      // loader's message exactly.
      EXPECT_EQ(log.text().find("bmp: Width="), std::string::npos) << where << " enlarged a picture";
    }
  }
}

// Loads each skin once and runs through both tables, taking the rows that name it. The screen is
// the large one, so the pictures are looked up at scale 2.
TEST_F(ShippedSkinTest, EveryControlAndPropertyTheScreensLookUpIsThereWithItsType) {
  as_device(u"PocketPC", 480, 640);
  for (const ShippedSkin& skin : shipped_skins()) {
    rirezar::Properties properties;
    properties.load(skin_path(skin), rirezar::Size{480, 640});
    ASSERT_TRUE(properties.impl()->valid()) << skin.name;
    // Refers into `properties`, which must stay alive as long as the lookups go on.
    rirezar::PropertiesImpl& impl = *properties.impl();
    for (const Need& need : needs) {
      // One side is made a std::string so that the letters are compared; two plain pointers would
      // be compared by address.
      if (std::string(need.skin) != skin.name) continue;
      std::string missing;
      const std::optional<Found> found = find_node(impl, need, missing);
      // Recorded without leaving the test, so one run lists all the rows that fail. The jump is
      // needed, since there is no node to ask for a property.
      if (!found) {
        ADD_FAILURE() << skin.name << " " << need.path << ": " << missing;
        continue;
      }
      // False for an empty property: finding the node was then the whole check.
      if (*need.property) {
        EXPECT_TRUE(has(impl, found->node, platform::from_utf8(need.property), need.type))
            << skin.name << " " << need.path << " lacks " << need.property << " of its type";
      }
    }
    for (const AutoNeed& need : auto_needs) {
      if (std::string(need.skin) != skin.name) continue;
      const std::u16string form = platform::from_utf8(need.form), button = platform::from_utf8(need.button);
      bool made = false;
      // Automatic controls are reached by index, so the form's list is searched. The order does
      // not matter, and once a match is seen `made` stays true.
      for (uint32_t i = 0; i < properties.form_auto_count(form); ++i) {
        const rirezar::AutoControl control = properties.form_auto_control(form, i);
        // The name alone does not do: a control of that name but of another type would not be the
        // button the form needs.
        made = made || (control.name == button && control.type == u"Auto.Button");
      }
      EXPECT_TRUE(made) << need.form << " makes no button " << need.button;
    }
  }
}

// Names the framework reads as words (templates, kinds, actions, anchors,
// alignments, cursors) fall back silently when misspelt: every one the
// skins give is one the framework knows.
TEST_F(ShippedSkinTest, EveryNameASkinGivesIsOneTheFrameworkKnows) {
  for (const ShippedSkin& shipped_skin : shipped_skins()) {
    const skinc::Skin skin = decompiled(shipped_skin);
    // Looks among the kinds of this same skin, since a kind is named within its own file.
    auto has_kind = [&](const std::u16string& name) {
      for (const skinc::Node& kind : skin.kinds)
        if (kind.name == name) return true;
      return false;
    };
    // Takes a property's name and its text, and tells whether the text is a word that property can
    // have. Where a lookup answers an unknown word with a default, the word that really means the
    // default has to be let through by its spelling.
    auto known = [&](const std::u16string& name, const std::u16string& text) {
      if (name == u"FormTemplate") return find_form(skin, text) != nullptr;
      // Goes by the start of the name, so it covers "KindScroll", "KindHScroll" and others that
      // begin alike.
      if (name.rfind(u"Kind", 0) == 0) return has_kind(text);
      // An unknown action comes back as `nothing`, just as "NOTHING" would, so that word is
      // compared first.
      if (name == u"Action")
        return text == u"NOTHING" || rirezar::button_action_by_name(text) != rirezar::ButtonAction::nothing;
      // The same for anchors: `min_side` is accepted only when the text says "MIN_SIDE".
      if (name == u"AnchorX" || name == u"AnchorY")
        return text == u"MIN_SIDE" || rirezar::anchor_by_name(text) != rirezar::Anchor::min_side;
      // This lookup returns the fallback it is given for an unknown word, so it is asked twice
      // with different ones. A known word gives the same answer both times; a misspelt one gives
      // left and then right, which differ.
      if (name == u"HAlignment")
        return rirezar::halignment_by_name(text, rirezar::HAlignment::left) ==
               rirezar::halignment_by_name(text, rirezar::HAlignment::right);
      // A cursor equal to the empty value means the name was not found.
      if (name == u"Cursor") return rirezar::cursor_by_name(text) != platform::Cursor{};
      // Other texts, such as captions, are free and have no list to be held against.
      return true;
    };
    // Checks one node's properties. Those whose value is not a text, such as numbers, points and
    // colours, give a null pointer here and are passed over.
    auto check = [&](const skinc::Node& node) {
      for (const skinc::Property& p : node.properties) {
        const auto* text = std::get_if<std::u16string>(&p.value);
        if (!text) continue;
        EXPECT_TRUE(known(p.name, *text))
            << shipped_skin.name << " " << to_utf8(node.name) << " " << to_utf8(p.name) << " " << to_utf8(*text);
      }
    };
    // Forms, their controls and the kinds all carry properties of the same sort, so each goes
    // through the same check.
    for (const skinc::Form& form : skin.forms) {
      check(form);
      for (const skinc::Node& control : form.controls) check(control);
    }
    for (const skinc::Node& kind : skin.kinds) check(kind);
  }
}

}  // namespace
}  // namespace data_test
