/*
 * Opens the modal screens for a note's data, the record button and the product line. Each function
 * has load_screen_skin fill a skin of its own and runs its form on it until the form closes; when
 * loading fails, it tells the user and builds no form. The skin is declared before the form, so it
 * is destroyed after it.
 */
#include "recorder/screens/screens.h"

#include "base/log.h"
#include "base/paths.h"
#include "platform/shell/device.h"
#include "recorder/screens/form_about.h"
#include "recorder/screens/form_buttons.h"
#include "recorder/screens/form_properties.h"

namespace {

constexpr char16_t kSkinVersion[] = u"Sonalin_1.01";

// A screen cannot be shown without its skin: the user hears why, rather
// than the program ending.
void tell_skin_missing(rirezar::Form& parent, const std::u16string& file) {
  parent.show_message(u"Sonalin", u"Skin not found or it is incompatible with this version of Sonalin:\n" +
                                      os::expand_path(file));
}

}  // namespace

bool load_screen_skin(rirezar::Properties& skin, const std::u16string& file, const Document& document) {
  const rirezar::Size screen{platform::screen_caps(platform::HORZRES), platform::screen_caps(platform::VERTRES)};
  skin.load(os::expand_path(file), screen);
  // The result of loading is not looked at by itself: this check decides for a missing file as
  // well as for a wrong version, with the same screen size that load was given.
  if (!skin.check_version(kSkinVersion, screen)) {
    os::get_log() << u"load_screen_skin: no usable skin {" + os::expand_path(file) + u"}\n";
    return false;
  }
  const std::u16string& language = document.skin.language().file_name();
  skin.set_language(language.empty() ? document.Language : language);
  return true;
}

void show_properties(rirezar::Form& parent, Document& document, const std::u16string& note_path) {
  rirezar::Properties skin;
  if (!load_screen_skin(skin, kSettingsSkin, document)) return tell_skin_missing(parent, kSettingsSkin);
  FormProperties form(parent, skin, note_path);
  form.do_modal();
}

void show_buttons(rirezar::Form& parent, Document& document) {
  rirezar::Properties skin;
  if (!load_screen_skin(skin, kSettingsSkin, document)) return tell_skin_missing(parent, kSettingsSkin);
  FormButtons form(parent, skin);
  form.do_modal();
}

void show_about(rirezar::Form& parent, Document& document) {
  rirezar::Properties skin;
  if (!load_screen_skin(skin, kDialogsSkin, document)) return tell_skin_missing(parent, kDialogsSkin);
  FormAbout form(parent, skin, kProductLine);
  form.do_modal();
}
