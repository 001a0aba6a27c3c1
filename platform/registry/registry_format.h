#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_store.h"

namespace platform::registry {

// A key's place: its root and the names below it, as written by whoever
// created it, and the case-folded names under which the store finds it.
// A path beyond the limits of the store is not valid: no key has it.
struct KeyPath {
  KeyPath(Root root, std::u16string_view subkey);
  KeyPath(Root root, std::vector<std::u16string> names);

  Root root;
  std::vector<std::u16string> names;
  std::vector<std::u16string> folded;
  bool valid = false;
};

bool valid_key_name(std::u16string_view name);
bool valid_value_name(std::u16string_view name);

// The keys of the four roots as a tree. Lines of the file that the loader
// did not understand stay with the key they were found under (or before the
// first key, or after a key line that was not understood) and are written
// back where they were, so that nothing another program or a newer version
// wrote is lost by saving.
class Store {
 public:
  bool has_key(const KeyPath& key) const;
  // Adds the key and any missing parents; true when anything was added.
  // Nothing is added for a path that is not valid.
  bool add_key(const KeyPath& key);
  bool delete_key(const KeyPath& key);
  std::optional<Value> value(const KeyPath& key, std::u16string_view name) const;
  // False, changing nothing, when the path or the name is not valid.
  bool set_value(const KeyPath& key, std::u16string_view name, const Value& value);
  bool delete_value(const KeyPath& key, std::u16string_view name);
  std::vector<std::u16string> subkeys(const KeyPath& key) const;

  struct NamedValue {
    std::u16string name;  // as first written
    Value value;
  };
  struct Key {
    std::u16string name;
    std::map<std::u16string, std::unique_ptr<Key>> children;  // by folded name
    std::map<std::u16string, NamedValue> values;             // by folded name
    std::vector<std::string> unparsed;                        // lines, in file order
  };

 private:
  friend class StoreParser;
  friend std::string format_store(const Store& store);
  const Key* find(const KeyPath& key) const;
  Key* find(const KeyPath& key);
  Key& make(const KeyPath& key, bool& added);

  std::array<Key, 4> roots_;
  std::vector<std::string> preamble_;  // not understood, before any key line
  std::vector<std::string> orphans_;   // key lines not understood, each with the lines under it
};

ParseResult parse_store(std::string_view text, Store& store);
std::string format_store(const Store& store);

std::u16string fold_case(std::u16string_view text);

}  // namespace platform::registry
