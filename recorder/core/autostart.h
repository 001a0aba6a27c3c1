#pragma once

// The start-up shortcut: while calls are recorded by themselves, the user's
// desktop session starts the recorder with "auto" at login (its autostart
// entry), so calls are recorded without the recorder being opened.
// Failures are ignored: the setting stands either way.
void apply_autostart(bool on);
