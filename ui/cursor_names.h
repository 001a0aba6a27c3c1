#pragma once

#include <cstdint>
#include <string_view>

namespace rirezar {

// A system cursor by its conventional resource number; 0 is none.
using SystemCursor = uint32_t;

inline constexpr SystemCursor IDC_ARROW = 32512;
inline constexpr SystemCursor IDC_IBEAM = 32513;
inline constexpr SystemCursor IDC_WAIT = 32514;
inline constexpr SystemCursor IDC_SIZENWSE = 32642;
inline constexpr SystemCursor IDC_SIZENESW = 32643;
inline constexpr SystemCursor IDC_SIZEWE = 32644;
inline constexpr SystemCursor IDC_SIZENS = 32645;
inline constexpr SystemCursor IDC_SIZEALL = 32646;
inline constexpr SystemCursor IDC_NO = 32648;
inline constexpr SystemCursor IDC_HAND = 32649;
inline constexpr SystemCursor IDC_APPSTARTING = 32650;
inline constexpr SystemCursor IDC_HELP = 32651;

// The cursor a skin names ("ARROW", "HAND", ...; case matters); 0 for a
// name that is none of them.
SystemCursor cursor_by_name(std::u16string_view name);

}  // namespace rirezar
