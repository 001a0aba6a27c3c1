// sonalin-commands [record | stop | ...]: hands the command to the running
// recorder, or starts the recorder with it; without one, shows the splash
// picture while the recorder comes up.
#include "platform/shell/command_line_join.h"
#include "recorder/launcher/launcher.h"

int main(int argc, char** argv) { return os::run_launcher(platform::command_line_of(argc, argv)); }
