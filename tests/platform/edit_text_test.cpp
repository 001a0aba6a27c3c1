// One line of text being edited: what a double tap selects, where the word
// keys go, and what a paste takes from the clipboard's bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/shell/edit_text.h"

namespace platform {
namespace {

// The anchor is the end of the selection that stays put and the caret the end that moves. Either
// may be the larger, and equal values mean nothing is selected.
EditText at(const std::u16string& text, int32_t anchor, int32_t caret) {
  EditText e;
  e.text = text;
  e.select(anchor, caret);
  return e;
}

TEST(EditText, ADoubleTapSelectsTheWordWithTheSpaceAfterItOrOnSpaceTheWordBefore) {
  struct Case {
    int32_t tapped;
    int32_t anchor, caret;
  } const cases[] = {
      {5, 4, 9},    // "two" and the two blanks after it
      {4, 4, 9},    // its first letter: that word alone, not the one before too
      {7, 4, 9},    // the blank after it: the word before, with the blank
      {0, 0, 4},    // the first word
      {11, 9, 14},  // the last word, up to the end
      {14, 9, 14},  // the end
  };
  for (const Case& c : cases) {
    // In this text "one" starts at 0, "two" at 4 and "three" at 9, and the end is 14. A tap at 5
    // therefore selects 4 to 9, taking in both blanks at 7 and 8.
    EditText e = at(u"one two  three", 0, 0);
    e.select_word_at(c.tapped);
    EXPECT_EQ(e.anchor, c.anchor) << c.tapped;
    EXPECT_EQ(e.caret, c.caret) << c.tapped;
  }
}

// Each case starts from "hello world", where the blank is at 5 and the end at 11. Control+Left
// from 6 first passes the blank and then the whole word, so it lands on 0.
TEST(EditText, KeysMoveByCharactersAndWordsAndDeleteTheSelectionWhicheverWayItWasMade) {
  struct Case {
    const char* what;
    int32_t anchor, caret;
    EditKey key;
    bool shift, control;
    std::u16string text;
    int32_t new_anchor, new_caret;
  } const cases[] = {
      {"Shift+Left at the start keeps the selection", 5, 0, EditKey::left, true, false, u"hello world", 5, 0},
      {"Left at the start drops it", 5, 0, EditKey::left, false, false, u"hello world", 0, 0},
      {"Control+Left to the word before", 11, 11, EditKey::left, false, true, u"hello world", 6, 6},
      {"Control+Left over blanks first", 6, 6, EditKey::left, false, true, u"hello world", 0, 0},
      {"Control+Shift+Right past the word and its blank", 0, 0, EditKey::right, true, true, u"hello world", 0, 6},
      {"Right stops at the end", 11, 11, EditKey::right, false, false, u"hello world", 11, 11},
      {"Shift+End", 2, 2, EditKey::end, true, false, u"hello world", 2, 11},
      {"Backspace, selection made leftward", 11, 6, EditKey::backspace, false, false, u"hello ", 6, 6},
      {"Backspace, selection made rightward", 6, 11, EditKey::backspace, false, false, u"hello ", 6, 6},
      {"Backspace, nothing selected", 5, 5, EditKey::backspace, false, false, u"hell world", 4, 4},
      {"Backspace at the start", 0, 0, EditKey::backspace, false, false, u"hello world", 0, 0},
      {"Delete, nothing selected", 0, 0, EditKey::del, false, false, u"ello world", 0, 0},
      {"Delete at the end", 11, 11, EditKey::del, false, false, u"hello world", 11, 11},
      {"Delete, a selection", 0, 6, EditKey::del, false, false, u"world", 0, 0},
  };
  for (const Case& c : cases) {
    EditText e = at(u"hello world", c.anchor, c.caret);
    const bool changed = apply_edit_key(e, c.key, c.shift, c.control);
    EXPECT_EQ(e.text, c.text) << c.what;
    // The result tells whether the text changed, not whether the key did anything: moving the
    // caret or dropping the selection gives false, and so does Backspace at the start.
    EXPECT_EQ(changed, e.text != u"hello world") << c.what;
    EXPECT_EQ(e.anchor, c.new_anchor) << c.what;
    EXPECT_EQ(e.caret, c.new_caret) << c.what;
  }
}

// Lays the text out as two bytes per character in the machine's own order, with extra zero bytes
// behind it. Three characters and an extra of 1 make 7 bytes, an odd size no whole text can have.
std::vector<uint8_t> bytes_of(const std::u16string& text, size_t extra = 0) {
  std::vector<uint8_t> b(text.size() * 2 + extra);
  std::memcpy(b.data(), text.data(), text.size() * 2);
  return b;
}

TEST(EditText, APasteTakesWholeCharactersBeforeTheZeroWithoutControlCharacters) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // No value means there is nothing to paste, which also covers text that is empty once its
    // control characters are dropped. The strings below are built with an explicit length because
    // the constructor would otherwise stop at the zero.
    std::optional<std::u16string> text;
  } const cases[] = {
      {"plain", bytes_of(std::u16string(u"ab\0", 3)), u"ab"},
      {"line breaks and tabs", bytes_of(std::u16string(u"a\tb\r\nc\0", 7)), u"abc"},
      {"no bytes", {}, std::nullopt},
      {"one byte", {0x41}, std::nullopt},
      {"odd size", bytes_of(std::u16string(u"ab\0", 3), 1), std::nullopt},
      {"the zero alone", bytes_of(std::u16string(u"\0", 1)), std::nullopt},
      {"only a line break", bytes_of(std::u16string(u"\r\n\0", 3)), std::nullopt},
      {"the last character is taken for the zero", bytes_of(u"abc"), u"ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(pasted_text(c.bytes), c.text) << c.what;
}

TEST(EditText, TypingReplacesTheSelectionAndLeavesTheCaretAfterWhatWasTyped) {
  // The selection runs leftward from 11 to 6 and covers "world". The five letters typed in its
  // place end at 11, where anchor and caret meet, so the empty replacement that follows has
  // nothing to remove and reports no change.
  EditText e = at(u"hello world", 11, 6);
  EXPECT_TRUE(e.replace_selection(u"there"));
  EXPECT_EQ(e.text, u"hello there");
  EXPECT_EQ(e.anchor, 11);
  EXPECT_EQ(e.caret, 11);
  EXPECT_FALSE(e.replace_selection(u"")) << "nothing selected, nothing typed";
}

}  // namespace
}  // namespace platform
