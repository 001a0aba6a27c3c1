/*
 * Measures time from a tick count taken during static initialisation.
 */
#include "ui/form_log.h"

#include <cstdint>

#include "platform/window/tick_count.h"

namespace rirezar {
namespace {

const uint32_t g_program_start = platform::tick_count();

}  // namespace

double seconds_since_start() {
  // Unsigned subtraction stays right when the tick count wraps past zero.
  return static_cast<int32_t>(platform::tick_count() - g_program_start) / 1000.0;
}

}  // namespace rirezar
