#pragma once

#include <string>

namespace sonalin_test {

// Asks a window of an X server to close as a window manager does when its
// close button is clicked (WM_DELETE_WINDOW); false when the server cannot
// be reached.
bool send_close_request(const std::string& display, unsigned long window);

}  // namespace sonalin_test
