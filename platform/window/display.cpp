/*
 * Keeps the process's display kind in one atomic value, taken from the environment at first use.
 */
#include "platform/window/display.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

DisplayKind from_environment() {
  const char* value = std::getenv("SONALIN_DISPLAY");
  // Only the exact word headless counts; an unset or other value gives none.
  return value && std::strcmp(value, "headless") == 0 ? DisplayKind::headless : DisplayKind::none;
}

std::atomic<DisplayKind>& kind() {
  static std::atomic<DisplayKind> k{from_environment()};
  return k;
}

}  // namespace

DisplayKind display_kind() { return kind().load(); }
void set_display_kind(DisplayKind k) { kind().store(k); }

}  // namespace platform
