#pragma once

namespace rirezar {

// Seconds since the program started, for the forms' log lines, by the tick
// count.
double seconds_since_start();

}  // namespace rirezar
