/*
 * Splits a command line into words in one pass, with in_word telling an empty quoted word from no
 * word at all.
 */
#include "platform/shell/command_line.h"

namespace platform {

std::vector<std::u16string> split_command_line(const std::u16string& text) {
  std::vector<std::u16string> words;
  std::u16string word;
  bool in_word = false;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\') {
      // Three backslashes and a quote give one backslash and a plain quote; two and a quote give
      // one backslash, and the quote then toggles quoting.
      size_t run = 0;
      while (i + run < text.size() && text[i + run] == u'\\') ++run;
      const bool before_quote = i + run < text.size() && text[i + run] == u'"';
      // Before a quote, pairs stand for one backslash each and an odd one
      // out makes the quote plain.
      word.append(before_quote ? run / 2 : run, u'\\');
      in_word = true;
      // Stops on the run's last backslash, since the loop steps once more.
      i += run - 1;
      if (before_quote && run % 2 == 1) {
        word.push_back(u'"');
        ++i;
      }
      continue;
    }
    if (c == u'"') {
      quoted = !quoted;
      in_word = true;
      continue;
    }
    if ((c == u' ' || c == u'\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
      continue;
    }
    word.push_back(c);
    in_word = true;
  }
  // An unclosed quote still yields its word.
  if (in_word) words.push_back(word);
  return words;
}

}  // namespace platform
