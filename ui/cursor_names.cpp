#include "ui/cursor_names.h"

#include <utility>

namespace rirezar {

SystemCursor cursor_by_name(std::u16string_view name) {
  static constexpr std::pair<std::u16string_view, SystemCursor> names[] = {
      {u"ARROW", IDC_ARROW},     {u"HAND", IDC_HAND},       {u"IBEAM", IDC_IBEAM}, {u"SIZENESW", IDC_SIZENESW},
      {u"SIZENS", IDC_SIZENS},   {u"SIZENWSE", IDC_SIZENWSE}, {u"SIZEWE", IDC_SIZEWE}, {u"WAIT", IDC_WAIT},
      {u"SIZEALL", IDC_SIZEALL}, {u"NO", IDC_NO},           {u"HELP", IDC_HELP},   {u"APPSTARTING", IDC_APPSTARTING}};
  for (const auto& [text, cursor] : names)
    if (text == name) return cursor;
  return 0;
}

}  // namespace rirezar
