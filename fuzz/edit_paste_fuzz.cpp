// What another program left on the clipboard is pasted into an edit box:
// whatever the bytes, the paste takes whole characters without a control
// character among them, and the edit stays one line with its selection
// inside the text.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/shell/edit_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const auto text = platform::pasted_text(bytes);
  if (!text) return 0;
  if (text->empty() || text->size() * 2 + 2 > size) std::abort();
  for (char16_t c : *text)
    if (c < 32) std::abort();
  platform::EditText edit;
  edit.text = u"ab cd";
  edit.select(size % 7, size % 3);
  edit.replace_selection(*text);
  if (edit.caret != edit.anchor || edit.caret > edit.length()) std::abort();
  edit.select_word_at(static_cast<int32_t>(size % (edit.text.size() + 2)));
  if (edit.selection_start() < 0 || edit.selection_end() > edit.length()) std::abort();
  return 0;
}
