#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/contacts/contact.h"

namespace platform::contacts {

struct VCardProperty;

// A contact as one vCard describes it, with what makes its object id.
struct ParsedCard {
  Contact contact;
  std::string uid;  // empty when the card has none
};

// Reads the vCards (3.0 and 4.0, and the 2.1 habits phones still write) of
// one file, in order, from its bytes given in pieces of any size, so that a
// file of any size is read with little memory: an export with photos passes
// tens of megabytes, and photos are not kept. Lines may end in CRLF or LF
// and be folded; values may be escaped, quoted-printable, UTF-8 or
// Windows-1252. What is not understood is skipped: malformed input gives
// fewer contacts, never a failure. A line longer than kMaxLineBytes (a
// photo, or no vCard at all) is passed over whole.
class VCardReader {
 public:
  static constexpr size_t kMaxLineBytes = 1u << 20;

  // The next piece of the file.
  void feed(std::string_view bytes);
  // The end of the file; a card cut short there is kept.
  void finish();
  // The cards completed so far, in file order; taking them empties the list.
  std::vector<ParsedCard> take_cards();

 private:
  struct Number {
    enum Kind { mobile, work, home, other } kind;
    std::u16string text;
  };

  void physical_line(std::string_view line, bool overlong);
  void append_to_logical(std::string_view part, bool overlong);
  void end_logical_line();
  void logical_line(const std::string& line);
  void apply(const VCardProperty& property);
  void add_telephone(const VCardProperty& property);
  void end_card();

  std::string partial_;  // the physical line read so far
  bool partial_overlong_ = false;
  bool first_line_ = true;
  std::string logical_;  // the logical line being unfolded
  bool have_logical_ = false;
  bool logical_overlong_ = false;
  char logical_last_ = 0;  // its last byte, also when it is too long to keep
  bool soft_breaks_ = false;  // its value is quoted-printable

  int depth_ = 0;  // cards may nest (AGENT); only the outer one counts
  ParsedCard card_;
  std::vector<Number> numbers_;  // the card's telephone numbers, in order
  std::vector<ParsedCard> cards_;
};

// All the cards of one file's bytes.
std::vector<ParsedCard> parse_vcards(std::string_view bytes);

}  // namespace platform::contacts
