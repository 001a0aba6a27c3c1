// vCard files come from anywhere the user's phone book was synced from: any
// bytes must give a list of contacts, without harm and in bounded time.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/contacts/vcard_parser.h"

using namespace platform::contacts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const ParsedCard& card : parse_vcards(bytes)) {
    // A card kept has something to show or to find it by.
    const Contact& c = card.contact;
    if (card.uid.empty() && c.first_name.empty() && c.last_name.empty() && c.formatted_name.empty() &&
        c.organisation.empty() && c.mobile_phone.empty() && c.work_phone.empty() && c.home_phone.empty() &&
        c.other_phone.empty() && c.email.empty() && c.nickname.empty())
      std::abort();
  }
  return 0;
}
