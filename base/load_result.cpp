/*
 * Writes load failures as single lines to whichever sink get_log currently returns.
 */
#include "base/load_result.h"

#include "base/log.h"

namespace liba {

void log_load_failure(std::u16string_view what, const std::u16string& reason) {
  os::get_log() << u"Error: " << std::u16string(what) << u": " << reason << u"\n";
}

}  // namespace liba
