#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// A phone-book entry as the recorder keeps it: its object id and thirteen
// texts in fixed places. The first two are the name texts and the third a
// text shown in parentheses when there is no name.
struct ContactRecord {
  enum Text : size_t {
    first_name,
    last_name,
    company,
    mobile_phone,
    business_phone,
    email,
    home_phone,
    middle_name,
    formatted_name,
    nickname,
    job_title,
    other_phone,
    note,
    text_count
  };

  int32_t object_id = 0;  // 0: the empty record
  std::array<std::u16string, text_count> texts;
  // Every telephone number of the contact, the three above included: a
  // second mobile number, or one of no type, names a caller too.
  std::vector<std::u16string> numbers;

  bool empty() const { return object_id == 0; }
  const std::u16string& text(Text which) const { return texts[which]; }
};

// The first name, a blank when both exist, the last name; without either,
// the company in parentheses; without that, the mobile number.
std::u16string display_name(const ContactRecord& record);

class ContactManager {
 public:
  virtual ~ContactManager() = default;
  // Replaces the list's contents with every contact.
  virtual void load_all(std::vector<ContactRecord>& contacts) = 0;
  // The first contact one of whose numbers is the number, compared as it
  // stands; the empty record when there is none.
  virtual ContactRecord find_by_number(const std::u16string& number) = 0;
};

// The user's phone book (platform/contacts).
class ContactManagerImpl : public ContactManager {
 public:
  void load_all(std::vector<ContactRecord>& contacts) override;
  ContactRecord find_by_number(const std::u16string& number) override;
};

}  // namespace os
