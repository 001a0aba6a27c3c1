/*
 * Splits a textual registry path into a root and a subkey and hands both to the platform's
 * registry store. Each function calls split first and fails, or returns an empty list, when the
 * root is unknown, so the store is reached only with a root from the table.
 */
#include "base/registry_path.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/registry/registry_store.h"

namespace os {
namespace {

namespace reg = platform::registry;

struct SplitPath {
  reg::Root root;
  std::u16string subkey;
};

// In "HKEY_CURRENT_USER\Software" the root name takes 17 characters, so the subkey starts at index
// 18. The comparison is case-sensitive, and a bare root gives an empty subkey.
std::optional<SplitPath> split(const std::u16string& path) {
  static constexpr std::pair<std::u16string_view, reg::Root> kRoots[] = {
      {u"HKEY_CLASSES_ROOT", reg::Root::classes_root},
      {u"HKEY_LOCAL_MACHINE", reg::Root::local_machine},
      {u"HKEY_USERS", reg::Root::users},
      {u"HKEY_CURRENT_USER", reg::Root::current_user},
  };
  for (const auto& [name, root] : kRoots) {
    if (std::u16string_view(path).substr(0, name.size()) != name) continue;
    // The character after the root name is the separator, whatever it is.
    const size_t rest = name.size() + 1;
    return SplitPath{root, rest < path.size() ? path.substr(rest) : std::u16string()};
  }
  return std::nullopt;
}

}  // namespace

// The result speaks for the key, not the value: with the key open, a missing value still gives
// true and leaves `value` alone, so a caller can preset a default.
bool registry_read_dword(const std::u16string& path, const std::u16string& name, uint32_t& value) {
  const auto key = split(path);
  bool opened = false;
  const auto v = key ? reg::open_and_query(key->root, key->subkey, name, opened) : std::nullopt;
  if (v && v->type == reg::Type::dword) value = v->dword;
  return opened;
}

bool registry_read_text(const std::u16string& path, const std::u16string& name, std::u16string& value) {
  const auto key = split(path);
  bool opened = false;
  const auto v = key ? reg::open_and_query(key->root, key->subkey, name, opened) : std::nullopt;
  if (!v || v->type != reg::Type::text) return false;
  // A stored NUL ends the text, as it would for the caller's string.
  value = v->text.substr(0, v->text.find(u'\0'));
  return true;
}

bool registry_write_text(const std::u16string& path, const std::u16string& name, const std::u16string& value) {
  const auto key = split(path);
  if (!key) return false;
  return reg::set_value(key->root, key->subkey, name, reg::Value::of_text(value));
}

std::vector<std::u16string> registry_list_subkeys(const std::u16string& path) {
  const auto key = split(path);
  if (!key) return {};
  return reg::subkeys(key->root, key->subkey);
}

}  // namespace os
