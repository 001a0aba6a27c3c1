#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Registry access by textual path: a root name ("HKEY_CLASSES_ROOT",
// "HKEY_LOCAL_MACHINE", "HKEY_USERS" or "HKEY_CURRENT_USER"), one separator
// and the subkey, e.g. "HKEY_CURRENT_USER\Software\Tarn". Any other root fails.

// True when the key could be opened (it is created when missing). `value` is
// written only when the value exists and is a DWORD.
bool registry_read_dword(const std::u16string& path, const std::u16string& name, uint32_t& value);

// True when a text value was read (the empty text included); false for a
// missing value or one of another type.
bool registry_read_text(const std::u16string& path, const std::u16string& name, std::u16string& value);

// Creates the key when missing; true when key and value were written.
bool registry_write_text(const std::u16string& path, const std::u16string& name, const std::u16string& value);

// Names of the direct subkeys; empty when the key does not exist (it is not
// created).
std::vector<std::u16string> registry_list_subkeys(const std::u16string& path);

}  // namespace os
