#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// A hierarchical store of keys with typed values, kept in one text file
// ($SONALIN_REGISTRY, else $XDG_CONFIG_HOME/sonalin/registry, else
// ~/.config/sonalin/registry). Every change re-reads the file under an
// exclusive lock, applies itself and replaces the file through a temporary
// file and a rename, so two processes never lose each other's writes and a
// crash mid-write leaves the previous store intact. Key and value names
// compare without regard to case and keep the case they were created with.
//
// Nothing in the file is lost by a change: lines the loader does not
// understand are written back as they were. A file that exists but cannot be
// read reads as empty and refuses every change, so it is never replaced.
// Without a private folder for the file (no home folder) the store lives in
// memory for the run; it is never put in a folder that others share.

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
// As on the handheld, a key or value name has at most 255 characters and a
// key at most 512 levels below its root; longer names and deeper keys are
// refused.
inline constexpr size_t kMaxNameLength = 255;
inline constexpr size_t kMaxDepth = 512;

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

// Where the store lives; empty while it lives in memory. Tests point it at a
// file of their own; an empty path restores the default.
std::string store_path();
void set_store_path(const std::string& path);

// A number that differs from every earlier answer whenever the store may
// have changed since: a change by this process, another store file chosen,
// or the file replaced, edited or removed by any process (a thread watches
// it through inotify, so another process's change shows a moment after it
// was made). Costs a memory read, so a value asked for on every trace
// statement is read again only when this moves. Where the file cannot be
// watched (no folder yet, a link, no inotify) it moves on every call.
// Changes of the environment that choose the file count only once
// set_store_path is called.
uint64_t change_count();

// Lines for the diagnostic log about the store's file (lines it did not
// understand, a file it cannot read, no folder for it), oldest first, each
// ending in a line feed. The latest are kept until taken.
std::vector<std::u16string> take_store_notices();

// The parse used when the file is loaded, exposed for tests and fuzzing. Lines
// that cannot be understood are carried through and counted.
struct ParseResult {
  size_t keys = 0;
  size_t values = 0;
  size_t carried_lines = 0;
};
ParseResult parse_store_for_test(std::string_view text);

}  // namespace platform::registry
