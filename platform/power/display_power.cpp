/*
 * Keeps one process-wide flag for whether the screen is lit and answers the power escapes from it.
 * The escapes go through the same two functions that other code can call directly, so both routes
 * share one state.
 */
#include "platform/power/display_power.h"

#include <atomic>
#include <cstring>

#include "platform/window/display.h"
#include "platform/window/surface.h"
#include "platform/window/tick_count.h"

namespace platform {
namespace {

std::atomic<bool> g_powered{true};

bool power_escape(int escape) { return escape == SETPOWERMANAGEMENT || escape == GETPOWERMANAGEMENT; }

}  // namespace

int ext_escape(int escape, const void* input, size_t input_size, void* output, size_t output_size) {
  const bool display = display_kind() != DisplayKind::none;
  switch (escape) {
    case QUERYESCSUPPORT: {
      int asked = 0;
      if (!input || input_size < sizeof asked) return -1;
      std::memcpy(&asked, input, sizeof asked);
      return display && (asked == QUERYESCSUPPORT || power_escape(asked)) ? 1 : 0;
    }
    case SETPOWERMANAGEMENT: {
      if (!display) return 0;
      VideoPowerManagement record;
      if (!input || input_size < sizeof record) return -1;
      std::memcpy(&record, input, sizeof record);
      // The caller must fill in length: 8 is refused, 12 or more is accepted.
      if (record.length < sizeof record) return -1;
      set_display_power(record.power_state == VideoPowerOn);
      return 1;
    }
    case GETPOWERMANAGEMENT: {
      if (!display) return 0;
      if (!output || output_size < sizeof(VideoPowerManagement)) return -1;
      VideoPowerManagement record;
      // Only lit or dark is remembered, so a screen set to VideoPowerStandBy (2) reads back as
      // VideoPowerOff (4).
      record.power_state = display_powered() ? VideoPowerOn : VideoPowerOff;
      std::memcpy(output, &record, sizeof record);
      return 1;
    }
    default:
      return 0;
  }
}

bool display_powered() { return g_powered.load(); }

void set_display_power(bool on) {
  // The exchange yields the old value atomically, so setting the same state twice calls
  // screen_changed at most once.
  if (g_powered.exchange(on) != on) screen_changed();
}

}  // namespace platform
