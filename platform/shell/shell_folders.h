#pragma once

#include <string>

namespace platform {

// The folders the program's path macros stand for. Each is looked up from the
// user's environment; SONALIN_FOLDER_<NAME> (for example
// SONALIN_FOLDER_MY_DOCUMENTS) overrides one, which is how tests and
// headless runs keep the program inside a folder of their own.
enum class SpecialFolder { my_documents, windows, startup, programs, start_menu, program_files };

// The folder's path without a trailing separator, or the empty text when it
// cannot be determined.
std::u16string special_folder(SpecialFolder folder);

// Full path of the running program file. A test may replace it.
std::u16string program_file_name();
void set_program_file_name_for_test(const std::u16string* name);

}  // namespace platform
