/*
 * The editing rules for one line of text, without any window or drawing, and the exchange of such
 * text with the clipboard. Inserting and deleting both end in replace_selection; deleting with
 * nothing selected first stretches the selection over one character. The methods that move the
 * ends limit them to the text, and the substr and replace calls rely on that. Whoever assigns
 * `text` directly must therefore call select before editing goes on.
 */
#include "platform/shell/edit_text.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

#include "platform/shell/clipboard.h"

namespace platform {
namespace {

int32_t limited(int32_t position, int32_t length) { return std::clamp(position, int32_t{0}, length); }

}  // namespace

bool is_edit_space(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

std::u16string EditText::selected() const {
  return text.substr(static_cast<size_t>(selection_start()), static_cast<size_t>(selection_end() - selection_start()));
}

void EditText::select(int32_t new_anchor, int32_t new_caret) {
  anchor = limited(new_anchor, length());
  caret = limited(new_caret, length());
}

void EditText::move_caret(int32_t to, bool extend) {
  caret = limited(to, length());
  if (!extend) anchor = caret;
}

bool EditText::replace_selection(std::u16string_view with) {
  const int32_t start = selection_start();
  const auto removed = static_cast<size_t>(selection_end() - start);
  // Only lengths are looked at: putting in the very text that was selected still counts as a
  // change.
  const bool changed = removed != 0 || !with.empty();
  text.replace(static_cast<size_t>(start), removed, with);
  anchor = caret = start + static_cast<int32_t>(with.size());
  return changed;
}

bool EditText::delete_backward() {
  // The selection now covers the one character before the caret. At the start of the text it stays
  // empty, and the deletion answers false.
  if (!has_selection() && caret > 0) anchor = caret - 1;
  return delete_selection();
}

bool EditText::delete_forward() {
  if (!has_selection() && caret < length()) anchor = caret + 1;
  return delete_selection();
}

int32_t EditText::previous_word_start() const {
  // In "ab cd  " with the caret at 7, the first loop goes back over the blanks to 5 and the second
  // over "cd" to 3.
  int32_t p = caret;
  while (p > 0 && is_edit_space(text[static_cast<size_t>(p - 1)])) --p;
  while (p > 0 && !is_edit_space(text[static_cast<size_t>(p - 1)])) --p;
  return p;
}

int32_t EditText::next_word_start() const {
  int32_t p = caret;
  while (p < length() && !is_edit_space(text[static_cast<size_t>(p)])) ++p;
  while (p < length() && is_edit_space(text[static_cast<size_t>(p)])) ++p;
  return p;
}

void EditText::select_word_at(int32_t position) {
  caret = anchor = limited(position, length());
  // next_word_start counts from the caret, so the caret had to be put at the tap first. A tap at 1
  // in "ab cd" moves the caret to 3 and the anchor to 0, which selects "ab" and its blank.
  caret = next_word_start();
  int32_t a = anchor;
  // Only a tap on white space (or past the end) reaches back over the
  // blanks to the word before; a tap on a word's first letter takes that
  // word, not the one before it too.
  const bool on_word = a < length() && !is_edit_space(text[static_cast<size_t>(a)]);
  if (!on_word)
    while (a > 0 && is_edit_space(text[static_cast<size_t>(a - 1)])) --a;
  while (a > 0 && !is_edit_space(text[static_cast<size_t>(a - 1)])) --a;
  anchor = a;
}

bool apply_edit_key(EditText& edit, EditKey key, bool shift, bool control) {
  switch (key) {
    case EditKey::left:
      // Without Shift the move is made even at the start: -1 is limited to 0 and the anchor joins
      // the caret, which ends a selection.
      if (!shift || edit.caret > 0) edit.move_caret(control ? edit.previous_word_start() : edit.caret - 1, shift);
      return false;
    case EditKey::right:
      edit.move_caret(control ? edit.next_word_start() : edit.caret + 1, shift);
      return false;
    case EditKey::home:
      edit.move_caret(0, shift);
      return false;
    case EditKey::end:
      edit.move_caret(edit.length(), shift);
      return false;
    case EditKey::backspace:
      return edit.delete_backward();
    case EditKey::del:
      return edit.delete_forward();
  }
  return false;
}

bool copy_text_to_clipboard(Window owner, std::u16string_view text) {
  if (!open_clipboard(owner)) return false;
  empty_clipboard();
  // Two bytes a character and one character more, left at zero as the terminator: "ab" takes 6
  // bytes.
  std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  const bool put = set_clipboard_data(CF_UNICODETEXT, std::move(bytes));
  close_clipboard();
  return put;
}

std::optional<std::u16string> pasted_text(const std::vector<uint8_t>& bytes) {
  // Six bytes are three characters, of which the loop takes two; two bytes are the terminator
  // alone and end as nothing.
  if (bytes.size() <= 1 || bytes.size() % 2 != 0) return std::nullopt;
  std::u16string text;
  // The last character is the terminating zero.
  for (size_t i = 0; i + 1 < bytes.size() / 2; ++i) {
    char16_t c;
    // Copied, not cast, as a byte buffer promises no alignment for a char16_t.
    std::memcpy(&c, bytes.data() + 2 * i, 2);
    if (c >= 32) text.push_back(c);
  }
  // Nothing to put in is nothing to do: a selection is not lost to it.
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::u16string> paste_text_from_clipboard(Window owner) {
  if (!open_clipboard(owner)) return std::nullopt;
  std::optional<std::u16string> text;
  if (const auto bytes = get_clipboard_data(CF_UNICODETEXT)) text = pasted_text(*bytes);
  close_clipboard();
  return text;
}

}  // namespace platform
