#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/types.h"

// One line of text being edited, with its selection, as every edit box of
// the program keeps it: the skin framework's drawn edit control and the
// system's native edit window ("EDIT") edit the same way.
namespace platform {

// White space as the handheld's wide-character classification has it.
bool is_edit_space(char16_t c);

struct EditText {
  std::u16string text;
  // Character positions, 0 to the length; the selection lies between them
  // and is empty when they are equal. The caret is the end that moves.
  int32_t anchor = 0;
  int32_t caret = 0;

  int32_t length() const { return static_cast<int32_t>(text.size()); }
  int32_t selection_start() const { return anchor < caret ? anchor : caret; }
  int32_t selection_end() const { return anchor < caret ? caret : anchor; }
  bool has_selection() const { return anchor != caret; }
  std::u16string selected() const;

  // Both ends limited to the text.
  void select(int32_t new_anchor, int32_t new_caret);
  // The caret goes there (limited); the anchor follows unless extending.
  void move_caret(int32_t to, bool extend);

  // The selection gives way to the text, after which both ends stand at the
  // end of what was put in. Answers whether the content changed.
  bool replace_selection(std::u16string_view with);
  bool delete_selection() { return replace_selection({}); }
  // With nothing selected, the character before (Backspace) or after
  // (Delete) the caret goes; otherwise the selection does.
  bool delete_backward();
  bool delete_forward();

  // Where Control with Left and Right take the caret: the start of the word
  // before it (white space first, then the word), and past the word it is
  // in and the white space after that.
  int32_t previous_word_start() const;
  int32_t next_word_start() const;
  // A double tap at the position: the word there with the white space after
  // it; on white space, the word before together with that white space.
  void select_word_at(int32_t position);
};

// The caret keys and the two deleting keys, as every edit box takes them.
enum class EditKey { left, right, home, end, backspace, del };

// Left and Right move by a character, with Control by a word; Home and End
// to either end. Without Shift the anchor follows the caret; with it the
// selection grows or shrinks, and Shift with Left at the start changes
// nothing. Answers whether the content changed (only the deleting keys
// change it).
bool apply_edit_key(EditText& edit, EditKey key, bool shift, bool control);

// The clipboard's Unicode text: the text with a terminating zero in, and a
// text out of whole characters with every control character (line breaks,
// tabs) taken out. Nothing when the clipboard cannot be opened, holds no
// such text, or nothing is left of it.
bool copy_text_to_clipboard(Window owner, std::u16string_view text);
std::optional<std::u16string> paste_text_from_clipboard(Window owner);
// The text a paste takes from the clipboard's bytes, as above.
std::optional<std::u16string> pasted_text(const std::vector<uint8_t>& bytes);

}  // namespace platform
