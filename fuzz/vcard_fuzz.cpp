// vCard files come from anywhere the user's phone book was synced from: any
// bytes must give a list of contacts, without harm and in bounded time, and
// the same list however they arrive in pieces.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/contacts/vcard_parser.h"

using namespace platform::contacts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte says how the file is cut into pieces: a file read in
  // pieces must give the very cards it gives whole.
  const size_t piece = data[0] + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<ParsedCard> whole = parse_vcards(bytes);
  VCardReader reader;
  std::vector<ParsedCard> pieces;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    reader.feed(bytes.substr(at, piece));
    for (ParsedCard& card : reader.take_cards()) pieces.push_back(std::move(card));
  }
  reader.finish();
  for (ParsedCard& card : reader.take_cards()) pieces.push_back(std::move(card));
  if (pieces.size() != whole.size()) std::abort();
  for (size_t i = 0; i < whole.size(); ++i) {
    const Contact &a = whole[i].contact, &b = pieces[i].contact;
    if (whole[i].uid != pieces[i].uid || a.first_name != b.first_name || a.last_name != b.last_name ||
        a.note != b.note || a.phones != b.phones || a.mobile_phone != b.mobile_phone || a.other_phone != b.other_phone)
      std::abort();
  }
  for (const ParsedCard& card : whole) {
    // A card kept has something to show or to find it by.
    const Contact& c = card.contact;
    if (card.uid.empty() && c.first_name.empty() && c.last_name.empty() && c.formatted_name.empty() &&
        c.organisation.empty() && c.mobile_phone.empty() && c.work_phone.empty() && c.home_phone.empty() &&
        c.other_phone.empty() && c.email.empty() && c.nickname.empty())
      std::abort();
  }
  return 0;
}
