/*
 * Searches a constant table of names and identifiers from the front and loads the cursor of the
 * first exact match; "hand" in small letters gives an empty Cursor.
 */
#include "ui/cursor_names.h"

#include <cstdint>
#include <utility>

namespace rirezar {

platform::Cursor cursor_by_name(std::u16string_view name) {
  using namespace platform;
  // A further name needs only another pair here.
  static constexpr std::pair<std::u16string_view, uint32_t> names[] = {
      {u"ARROW", IDC_ARROW},     {u"HAND", IDC_HAND},       {u"IBEAM", IDC_IBEAM}, {u"SIZENESW", IDC_SIZENESW},
      {u"SIZENS", IDC_SIZENS},   {u"SIZENWSE", IDC_SIZENWSE}, {u"SIZEWE", IDC_SIZEWE}, {u"WAIT", IDC_WAIT},
      {u"SIZEALL", IDC_SIZEALL}, {u"NO", IDC_NO},           {u"HELP", IDC_HELP},   {u"APPSTARTING", IDC_APPSTARTING}};
  for (const auto& [text, id] : names)
    if (text == name) return load_cursor(id);
  return Cursor{};
}

}  // namespace rirezar
