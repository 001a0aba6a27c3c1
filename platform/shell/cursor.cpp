/*
 * Holds the process's current cursor as one atomic number and tells the screen and the desktop
 * backend when it changes.
 */
#include "platform/shell/cursor.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/display/display_backend.h"
#include "platform/window/surface.h"

namespace platform {
namespace {

constexpr std::array<uint32_t, 12> kSystemCursors{IDC_ARROW,  IDC_IBEAM,  IDC_WAIT, IDC_SIZENWSE,
                                                  IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL,
                                                  IDC_NO,     IDC_HAND,   IDC_APPSTARTING, IDC_HELP};

std::atomic<uint32_t> g_current{IDC_ARROW};

}  // namespace

Cursor load_cursor(uint32_t id) {
  // An unknown number gives the empty cursor, which set_cursor turns into the arrow.
  return std::find(kSystemCursors.begin(), kSystemCursors.end(), id) != kSystemCursors.end() ? Cursor{id}
                                                                                              : Cursor{};
}

Cursor set_cursor(Cursor cursor) {
  const uint32_t id = cursor ? cursor.id : IDC_ARROW;
  // Swapping in one step gives each caller the cursor it really replaced. The answer is never
  // empty, as zero is never stored.
  const uint32_t previous = g_current.exchange(id);
  // Setting the same cursor again causes no redraw.
  if (previous != id) {
    // The device screen draws the wait cursor, so it changes too.
    screen_changed();
    if (DisplayBackend* backend = display_backend()) backend->set_cursor(id);
  }
  return Cursor{previous};
}

Cursor get_cursor() { return Cursor{g_current.load()}; }

}  // namespace platform
