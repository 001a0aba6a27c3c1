#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/contacts/contact.h"

namespace platform::contacts {

// A contact as one vCard describes it, with what makes its object id.
struct ParsedCard {
  Contact contact;
  std::string uid;  // empty when the card has none
};

// Reads the vCards (3.0 and 4.0, and the 2.1 habits phones still write) of
// one file's bytes, in order. Lines may end in CRLF or LF and be folded;
// values may be escaped, quoted-printable, UTF-8 or Windows-1252. What is
// not understood is skipped: malformed input gives fewer contacts, never a
// failure.
std::vector<ParsedCard> parse_vcards(std::string_view bytes);

}  // namespace platform::contacts
