#include "platform/shell/message_box.h"

#include <cstdio>

#include "platform/text/utf.h"

namespace platform {

void message_box(const std::u16string& text, const std::u16string& caption) {
  std::fprintf(stderr, "[%s] %s\n", to_utf8(caption).c_str(), to_utf8(text).c_str());
  std::fflush(stderr);
}

}  // namespace platform
