#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/contacts/contact.h"

namespace platform::contacts {

// The phone book is the vCard files (*.vcf, in any subfolder) of the
// folder named by SONALIN_CONTACTS when that is set, otherwise those of
// $XDG_DATA_HOME/kpeoplevcard (where Plasma Mobile's phone book keeps them)
// and of $XDG_DATA_HOME/sonalin/contacts. Every read looks at the files
// afresh, so a contact added meanwhile is found.
std::vector<std::string> contact_folders();

// Every contact, folder by folder, files in name order, cards in file
// order. Files that cannot be read are passed over.
std::vector<Contact> load_contacts();

// The first contact, in the order above, one of whose numbers is exactly
// `number`, character for character. An empty number matches nobody.
bool find_contact_by_number(const std::u16string& number, Contact& contact);

}  // namespace platform::contacts
