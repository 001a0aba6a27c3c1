#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// A hierarchical store of keys with typed values, kept in one text file
// ($SONALIN_REGISTRY, else $XDG_CONFIG_HOME/sonalin/registry). Every change
// re-reads the file under an exclusive lock, applies itself and replaces the
// file through a temporary file and a rename, so two processes never lose each
// other's writes and a crash mid-write leaves the previous store intact. Key
// and value names compare without regard to case and keep the case they were
// created with.

enum class Root { classes_root, local_machine, users, current_user };

enum class Type : uint32_t { text = 1, dword = 4 };

struct Value {
  Type type = Type::text;
  uint32_t dword = 0;
  std::u16string text;

  static Value of_dword(uint32_t v) { return Value{Type::dword, v, {}}; }
  static Value of_text(std::u16string v) { return Value{Type::text, 0, std::move(v)}; }
  bool operator==(const Value&) const = default;
};

// Readable test failures.
void PrintTo(const Value& value, std::ostream* out);

// The subkey is a "\"-separated path below the root; empty means the root.

// Opens the key, creating it and its parents when missing. False only when a
// missing key could not be stored.
bool create_key(Root root, std::u16string_view subkey);
bool key_exists(Root root, std::u16string_view subkey);
// The value, or nothing when the key or the value does not exist.
std::optional<Value> query_value(Root root, std::u16string_view subkey, std::u16string_view name);
// Opens the key as create_key does and reads one value of it, in one look at
// the store: the path of every trace statement. `opened` tells whether the
// key exists now.
std::optional<Value> open_and_query(Root root, std::u16string_view subkey, std::u16string_view name, bool& opened);
// Creates the key when missing; false when the store could not be written.
bool set_value(Root root, std::u16string_view subkey, std::u16string_view name, const Value& value);
bool delete_value(Root root, std::u16string_view subkey, std::u16string_view name);
// Deletes the key with everything below it.
bool delete_key(Root root, std::u16string_view subkey);
// Names of the direct subkeys in alphabetical order (case ignored); empty when
// the key does not exist.
std::vector<std::u16string> subkeys(Root root, std::u16string_view subkey);

// Where the store lives. Tests point it at a file of their own; an empty path
// restores the default.
std::string store_path();
void set_store_path(const std::string& path);

// The parse used when the file is loaded, exposed for tests and fuzzing. Lines
// that cannot be understood are skipped and counted.
struct ParseResult {
  size_t keys = 0;
  size_t values = 0;
  size_t skipped_lines = 0;
};
ParseResult parse_store_for_test(std::string_view text);

}  // namespace platform::registry
