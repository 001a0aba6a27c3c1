#pragma once

#include <functional>
#include <string>

class FormMain;

// The recorder program from its start to its end: the application object
// and the single instance, the document and its settings, the default skin
// and its language, the main screen and its loop; the settings saved and
// everything taken down in order at the end. A running recorder is handed
// the command line instead. "record" starts a recording at once, "auto"
// keeps the window hidden (words exact, case counts). While the loop runs,
// a termination signal ends it as the Exit command would, so a recording
// under way is completed. Answers the exit code, 0.
//
// `before_loop`, when given, runs with the main screen just before its
// loop (tests look at the screen there, or end the loop).
int run_recorder(const std::u16string& command_line, const std::function<void(FormMain&)>& before_loop = {});

// Told when the default skin is missing or of another version.
inline constexpr char16_t kSkinMissingText[] = u"Default skin not found or it is incompatible with this version of Sonalin";
