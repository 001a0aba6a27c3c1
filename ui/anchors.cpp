/*
 * Finds an anchor by its skin name and works out one axis of a control's place from the design
 * numbers and the container's present extent.
 */
#include "ui/anchors.h"

#include <utility>

namespace rirezar {

Anchor anchor_by_name(std::u16string_view name) {
  static constexpr std::pair<std::u16string_view, Anchor> names[] = {{u"MIN_SIDE", Anchor::min_side},
                                                                      {u"BOTH_SIDE", Anchor::both_side},
                                                                      {u"MAX_SIDE", Anchor::max_side},
                                                                      {u"RATIO", Anchor::ratio},
                                                                      {u"CENTER", Anchor::center}};
  for (const auto& [text, anchor] : names)
    if (text == name) return anchor;
  return Anchor::min_side;
}

AxisPlacement anchor_axis(Anchor anchor, int32_t origin, int32_t extent, int32_t design_extent, int32_t offset,
                          int32_t size) {
  // Products of two coordinates may pass 32 bits; the results are
  // coordinates again.
  const int64_t o = origin, n = extent, d = design_extent, p = offset, s = size;
  // Both of these anchors divide by d, so a zero has to be caught before the switch.
  if (d == 0 && (anchor == Anchor::ratio || anchor == Anchor::center)) anchor = Anchor::min_side;
  int64_t position = o + p, length = s;
  switch (anchor) {
    case Anchor::min_side: break;
    // A control 30 long in a container designed 100 and now 120 becomes 50 long.
    case Anchor::both_side: length = s + n - d; break;
    case Anchor::max_side: position = o + n + p - d; break;
    case Anchor::ratio:
      position = o + (n * p) / d;
      // The far edge is scaled by itself, so controls that touch in the design still touch after
      // truncation: with n 10, d 3, p 1 and s 1 the control runs from 3 to 6, and a neighbour
      // designed at 2 starts at 6.
      length = (n * (s + p)) / d - (n * p) / d;
      break;
    // The same truncated half is added and taken away, so an unresized container leaves the
    // control at o + p.
    case Anchor::center: position = (n * (p + s / 2)) / d + o - s / 2; break;
  }
  return AxisPlacement{static_cast<int32_t>(position), static_cast<int32_t>(length)};
}

}  // namespace rirezar
