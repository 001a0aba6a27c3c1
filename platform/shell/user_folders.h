#pragma once

#include <string>

namespace platform {

// The program's own folders among the user's, for what it writes: an
// installed program's folder is not writable. Empty when neither the XDG
// variable nor a home folder says where they are. Nothing is created.
//
// $XDG_CONFIG_HOME/sonalin (~/.config/sonalin): the settings.
std::u16string settings_folder();
// $XDG_STATE_HOME/sonalin (~/.local/state/sonalin): the diagnostic log.
std::u16string state_folder();

}  // namespace platform
