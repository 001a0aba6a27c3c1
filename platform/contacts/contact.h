#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::contacts {

// One entry of the user's phone book.
struct Contact {
  // The same for the same entry on every load: from the card's UID, or
  // from its file and place in the file when it has none. Never 0.
  int32_t object_id = 0;
  std::u16string first_name;
  std::u16string last_name;
  std::u16string middle_name;
  std::u16string formatted_name;
  std::u16string nickname;
  std::u16string organisation;
  std::u16string job_title;
  // The places a number of each type takes; a number without a type fills
  // one the card leaves free.
  std::u16string mobile_phone;
  std::u16string work_phone;
  std::u16string home_phone;
  std::u16string other_phone;
  // Every telephone number of the card, in its order, those above included.
  std::vector<std::u16string> phones;
  std::u16string email;
  std::u16string note;
};

}  // namespace platform::contacts
