/*
 * Looks a skin's alignment word up in a short table, and turns an alignment value into a start
 * coordinate along one axis.
 */
#include "ui/alignment.h"

#include <utility>

namespace rirezar {

HAlignment halignment_by_name(std::u16string_view name, HAlignment fallback) {
  static constexpr std::pair<std::u16string_view, HAlignment> names[] = {
      {u"LEFT", HAlignment::left}, {u"CENTER", HAlignment::center}, {u"RIGHT", HAlignment::right}};
  for (const auto& [text, alignment] : names)
    if (text == name) return alignment;
  return fallback;
}

VAlignment valignment_by_name(std::u16string_view name, VAlignment fallback) {
  static constexpr std::pair<std::u16string_view, VAlignment> names[] = {
      {u"TOP", VAlignment::top}, {u"VCENTER", VAlignment::vcenter}, {u"BOTTOM", VAlignment::bottom}};
  for (const auto& [text, alignment] : names)
    if (text == name) return alignment;
  return fallback;
}

int32_t aligned_start(int32_t alignment, int32_t origin, int32_t extent, int32_t length) {
  switch (alignment) {
    // An item 4 long in an extent of 10 starts 3 in; one 13 long gives -3 / 2 = -1 and begins
    // before the origin.
    case 1: return origin + (extent - length) / 2;
    case 2: return origin + extent - length;
    default: return origin;
  }
}

}  // namespace rirezar
