#include "recorder/notes/note_name.h"

#include <algorithm>

#include "base/file_info.h"
#include "base/local_time.h"
#include "base/log.h"
#include "platform/shell/long_date.h"
#include "platform/text/utf.h"

namespace os {
namespace {

std::u16string two_digits(int32_t value) {
  return {static_cast<char16_t>(u'0' + value / 10 % 10), static_cast<char16_t>(u'0' + value % 10)};
}

// The date text as a file name: no separators or colons, no dots before the
// extension, and no doubled blanks or dashes where the date had ", ".
void append_as_name(std::u16string& path, const std::u16string& text) {
  for (char16_t c : text) {
    if (c == u',' || c == u'.') c = u' ';
    if (c == u'/' || c == u':' || c == u'\\') c = u'-';
    if ((c == u' ' || c == u'-') && !path.empty() && path.back() == c) continue;
    path.push_back(c);
  }
}

// A caller's name comes from outside: a separator in it must not lead the
// note into another folder, a character that a card's file system refuses
// must not make the recording fail, and a control character must not hide
// or reorder what the name shows.
std::u16string as_file_name_part(std::u16string text) {
  for (char16_t& c : text)
    if (platform::is_control_character(c) || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
        c == u'"' || c == u'<' || c == u'>' || c == u'|')
      c = u'-';
  return text;
}

// The longest name a file system takes, in bytes.
constexpr size_t kMaxNameBytes = 255;

// The start of a note's name: the prefix and a blank, the prefix cut (between
// characters) so that the whole name, with `rest` after it, fits in
// kMaxNameBytes. A long contact name, or one in CJK letters or emoji, would
// otherwise make a name the file system refuses, and no recording.
std::u16string name_start(const std::u16string& prefix, const std::u16string& rest) {
  const size_t room = kMaxNameBytes - std::min(kMaxNameBytes, platform::utf8_size(rest) + 1);
  std::u16string start(platform::cut_to_utf8_bytes(prefix, room));
  while (!start.empty() && start.back() == u' ') start.pop_back();
  return start.empty() ? start : start + u" ";
}

std::u16string number_text(int value) {
  std::u16string text;
  for (const char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
  return text;
}

bool has_number_ending(const ContactRecord& contact, const std::u16string& digits) {
  for (const ContactRecord::Text which :
       {ContactRecord::mobile_phone, ContactRecord::home_phone, ContactRecord::business_phone})
    if (last_seven_digits(contact.text(which)) == digits) return true;
  for (const std::u16string& number : contact.numbers)
    if (last_seven_digits(number) == digits) return true;
  return false;
}

}  // namespace

std::u16string date_time_text(int64_t time) {
  const LocalTime local = local_time(time);
  return platform::long_date(local.year, local.month, local.day) + u" " + two_digits(local.hour) + u":" +
         two_digits(local.minute) + u":" + two_digits(local.second);
}

std::u16string last_seven_digits(const std::u16string& number) {
  std::u16string digits;
  for (auto c = number.rbegin(); c != number.rend() && digits.size() < 7; ++c)
    if (*c >= u'0' && *c <= u'9') digits.insert(digits.begin(), *c);
  return digits;
}

std::u16string name_prefix(const std::u16string& name, const std::u16string& number, ContactManager& manager,
                           const std::vector<ContactRecord>& contacts) {
  get_log() << u"get_prefix0 " + name + u" " + number + u"\n";
  if (!name.empty()) return name;

  std::u16string found = display_name(manager.find_by_number(number));
  get_log() << u"get_prefix1 " + found + u"\n";
  if (!found.empty()) return found;

  const std::u16string digits = last_seven_digits(number);
  if (!digits.empty())
    for (const ContactRecord& contact : contacts)
      if (has_number_ending(contact, digits)) {
        found = display_name(contact);
        break;
      }
  get_log() << u"get_prefix2 " + found + u"\n";
  if (!found.empty()) return found;

  get_log() << u"get_prefix3 " + found + u"\n";
  return number;
}

std::u16string make_note_path(const std::u16string& folder, const std::u16string& prefix,
                              const std::u16string& extension, int64_t time) {
  std::u16string in_folder = folder;
  while (in_folder.size() > 1 && in_folder.back() == u'/') in_folder.pop_back();
  in_folder += u"/";
  const std::u16string start = as_file_name_part(prefix);
  std::u16string when;
  append_as_name(when, date_time_text(time));
  for (int copy = 1;; ++copy) {
    const std::u16string rest = when + (copy > 1 ? u" (" + number_text(copy) + u")" : u"") + u"." + extension;
    const std::u16string path = in_folder + name_start(start, rest) + rest;
    if (!file_info(path).exists) return path;
  }
}

std::u16string make_note_path(const std::u16string& folder, const std::u16string& prefix,
                              const std::u16string& extension) {
  return make_note_path(folder, prefix, extension, current_time());
}

}  // namespace os
