#pragma once

#include <string>

namespace platform::telephony {

// Chooses the backend of every line and phone application initialised from
// now on; those already running keep theirs. The description has the syntax
// of the SONALIN_TELEPHONY variable (README.md beside this file), which is
// read when telephony is first used without a choice made. Answers false,
// keeping the previous choice, when the description is not understood.
bool select_telephony_backend(const std::string& description);

// "modem", "sim" or "none": the backend in use.
std::string telephony_backend_name();

}  // namespace platform::telephony
