/*
 * Turns phone-book contacts into the recorder's own records and makes a display text from a
 * record. Loading the whole book and searching by number both convert through record_of(), so a
 * new text field has to be filled in there to reach either result.
 */
#include "recorder/notes/contact_manager.h"

#include "base/log.h"
#include "platform/contacts/contact_store.h"

namespace os {
namespace {

// Moves the texts and numbers out of the contact, so the caller must not read them from it
// afterwards.
ContactRecord record_of(platform::contacts::Contact&& contact) {
  ContactRecord record;
  record.object_id = contact.object_id;
  auto& t = record.texts;
  t[ContactRecord::first_name] = std::move(contact.first_name);
  t[ContactRecord::last_name] = std::move(contact.last_name);
  t[ContactRecord::company] = std::move(contact.organisation);
  t[ContactRecord::mobile_phone] = std::move(contact.mobile_phone);
  t[ContactRecord::business_phone] = std::move(contact.work_phone);
  t[ContactRecord::email] = std::move(contact.email);
  t[ContactRecord::home_phone] = std::move(contact.home_phone);
  t[ContactRecord::middle_name] = std::move(contact.middle_name);
  t[ContactRecord::formatted_name] = std::move(contact.formatted_name);
  t[ContactRecord::nickname] = std::move(contact.nickname);
  t[ContactRecord::job_title] = std::move(contact.job_title);
  t[ContactRecord::other_phone] = std::move(contact.other_phone);
  t[ContactRecord::note] = std::move(contact.note);
  record.numbers = std::move(contact.phones);
  return record;
}

}  // namespace

// A record with only the company "Bakery" and a mobile number gives "(Bakery)"; the number is used
// only when the first three texts are empty. With all four empty the result is empty, so callers
// must be ready for that.
std::u16string display_name(const ContactRecord& record) {
  const std::u16string& first = record.text(ContactRecord::first_name);
  const std::u16string& last = record.text(ContactRecord::last_name);
  std::u16string name = first;
  if (!first.empty() && !last.empty()) name += u' ';
  name += last;
  if (name.empty() && !record.text(ContactRecord::company).empty())
    name = u"(" + record.text(ContactRecord::company) + u")";
  if (name.empty()) name = record.text(ContactRecord::mobile_phone);
  return name;
}

// The phone book is opened afresh for every request, so an entry added
// since the program started is found.
void ContactManagerImpl::load_all(std::vector<ContactRecord>& contacts) {
  get_log() << u"outlook->Logon()\n";
  std::vector<platform::contacts::Contact> loaded = platform::contacts::load_contacts();
  // The old entries go only after the new ones are loaded, so an exception while loading leaves
  // the list as it was.
  contacts.clear();
  contacts.reserve(loaded.size());
  for (auto& contact : loaded) contacts.push_back(record_of(std::move(contact)));
  get_log() << u"outlook->Logoff()\n";
}

ContactRecord ContactManagerImpl::find_by_number(const std::u16string& number) {
  get_log() << u"outlook->Logon()\n";
  platform::contacts::Contact contact;
  ContactRecord record;
  // Without a match the record stays as constructed, with object_id 0, which is what empty()
  // tests.
  if (platform::contacts::find_contact_by_number(number, contact)) record = record_of(std::move(contact));
  get_log() << u"outlook->Logoff()\n";
  return record;
}

}  // namespace os
