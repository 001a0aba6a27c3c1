// sonalin [record | auto]: the recorder. A running recorder is handed the
// command line and comes forward instead; "record" starts a recording at
// once, "auto" runs in the background without showing the window.
#include "base/error_base.h"
#include "platform/shell/command_line_join.h"
#include "recorder/screens/form_main_start.h"

int main(int argc, char** argv) {
  liba::log_error_texts(true);
  return run_recorder(platform::command_line_of(argc, argv));
}
