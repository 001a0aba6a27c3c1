#pragma once

#include <string>

#include "recorder/core/document.h"
#include "ui/form.h"
#include "ui/properties.h"

// The settings screens and the small boxes the main screen opens. Each loads
// its skin for the screen as it is now, with the language the main screen
// shows, runs modally over the parent and releases the skin when it closes.

// The program's skins, beside it.
inline constexpr char16_t kSettingsSkin[] = u"%app_path%/skins/settings/settings.skin";
inline constexpr char16_t kDialogsSkin[] = u"%app_path%/skins/settings/dialogs.skin";

// What the about screen shows as the product line.
inline constexpr char16_t kProductLine[] = u"Tarn Sonalin v1.3";

// Loads a skin of the program (a path that may begin with a macro) for the
// device's screen, with the language file the main screen's table came
// from (the document's `Language` when it has none). False when the file is
// missing or not of this program's version: nothing can be shown over it.
bool load_screen_skin(rirezar::Properties& skin, const std::u16string& file, const Document& document);

// The technical data of one note.
void show_properties(rirezar::Form& parent, Document& document, const std::u16string& note_path);
// The choice of the hardware button that records; applied on OK.
void show_buttons(rirezar::Form& parent, Document& document);
// The product line.
void show_about(rirezar::Form& parent, Document& document);
