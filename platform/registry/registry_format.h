#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/registry_store.h"

namespace platform::registry {

// A key's place: its root and the names below it, as written by whoever
// created it. `id` is the case-folded form under which the store finds it.
struct KeyPath {
  KeyPath(Root root, std::u16string_view subkey);
  KeyPath(Root root, std::vector<std::u16string> names);

  Root root;
  std::vector<std::u16string> names;
  std::u16string id;
};

class Store {
 public:
  bool has_key(const KeyPath& key) const;
  // Adds the key and any missing parents; true when anything was added.
  bool add_key(const KeyPath& key);
  bool delete_key(const KeyPath& key);
  std::optional<Value> value(const KeyPath& key, std::u16string_view name) const;
  void set_value(const KeyPath& key, std::u16string_view name, const Value& value);
  bool delete_value(const KeyPath& key, std::u16string_view name);
  std::vector<std::u16string> subkeys(const KeyPath& key) const;

  size_t key_count() const { return keys_.size(); }

 private:
  friend std::string format_store(const Store& store);
  struct NamedValue {
    std::u16string name;
    std::u16string folded;  // the name as lookups compare it, folded once
    Value value;
  };
  struct Key {
    Root root;
    std::vector<std::u16string> names;
    std::vector<NamedValue> values;
  };
  std::map<std::u16string, Key> keys_;
};

ParseResult parse_store(std::string_view text, Store& store);
std::string format_store(const Store& store);

std::u16string fold_case(std::u16string_view text);

}  // namespace platform::registry
