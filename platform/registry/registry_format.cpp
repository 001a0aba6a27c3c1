#include "platform/registry/registry_format.h"

#include <unicode/uchar.h>

#include <charconv>
#include <utility>

#include "platform/text/utf.h"

namespace platform::registry {
namespace {

constexpr std::string_view kHeader = "sonalin-registry 1";

constexpr std::pair<Root, std::string_view> kRootNames[] = {
    {Root::classes_root, "HKEY_CLASSES_ROOT"},
    {Root::local_machine, "HKEY_LOCAL_MACHINE"},
    {Root::users, "HKEY_USERS"},
    {Root::current_user, "HKEY_CURRENT_USER"},
};

std::optional<Root> root_of(std::string_view name) {
  for (const auto& [r, n] : kRootNames)
    if (n == name) return r;
  return std::nullopt;
}

// Fields are separated by blanks; inside a field blanks, line ends, tabs and
// backslashes are escaped, and the empty field is written "\e".
std::string escape(std::u16string_view text) {
  if (text.empty()) return "\\e";
  std::string out;
  for (char c : to_utf8(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ' ': out += "\\s"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

bool unescape(std::string_view field, std::u16string& out) {
  if (field == "\\e") {
    out.clear();
    return true;
  }
  std::string raw;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      raw += field[i];
      continue;
    }
    if (++i == field.size()) return false;
    switch (field[i]) {
      case '\\': raw += '\\'; break;
      case 's': raw += ' '; break;
      case 'n': raw += '\n'; break;
      case 'r': raw += '\r'; break;
      case 't': raw += '\t'; break;
      case '0': raw += '\0'; break;
      default: return false;
    }
  }
  return utf8_to_utf16(raw, out);
}

// The writer puts one blank between fields and never one at the end of a
// line; a hand-edited file may have more, and CRLF line ends. Only what is
// understood is read through this; a line that is not stays byte for byte.
std::string_view trim_end(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = line.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    const size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    start = line.find_first_not_of(' ', blank);
  }
  return fields;
}

std::vector<std::u16string> split_subkey(std::u16string_view subkey) {
  std::vector<std::u16string> names;
  size_t start = 0;
  while (start <= subkey.size()) {
    const size_t sep = subkey.find(u'\\', start);
    const auto part = subkey.substr(start, sep == std::u16string_view::npos ? sep : sep - start);
    if (!part.empty()) names.emplace_back(part);
    if (sep == std::u16string_view::npos) break;
    start = sep + 1;
  }
  return names;
}

}  // namespace

std::u16string fold_case(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c < 0xD800 || c > 0xDFFF) c = static_cast<char16_t>(u_tolower(c));
  return out;
}

bool valid_key_name(std::u16string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength && name.find(u'\\') == std::u16string_view::npos;
}

bool valid_value_name(std::u16string_view name) { return name.size() <= kMaxNameLength; }

KeyPath::KeyPath(Root r, std::u16string_view subkey) : KeyPath(r, split_subkey(subkey)) {}

KeyPath::KeyPath(Root r, std::vector<std::u16string> n) : root(r), names(std::move(n)) {
  valid = names.size() <= kMaxDepth;
  for (size_t i = 0; valid && i < names.size(); ++i) valid = valid_key_name(names[i]);
  if (!valid) return;
  folded.reserve(names.size());
  for (const auto& name : names) folded.push_back(fold_case(name));
}

const Store::Key* Store::find(const KeyPath& key) const {
  if (!key.valid) return nullptr;
  const Key* k = &roots_[static_cast<size_t>(key.root)];
  for (const auto& f : key.folded) {
    const auto child = k->children.find(f);
    if (child == k->children.end()) return nullptr;
    k = child->second.get();
  }
  return k;
}

Store::Key* Store::find(const KeyPath& key) { return const_cast<Key*>(std::as_const(*this).find(key)); }

Store::Key& Store::make(const KeyPath& key, bool& added) {
  Key* k = &roots_[static_cast<size_t>(key.root)];
  for (size_t i = 0; i < key.folded.size(); ++i) {
    auto& child = k->children[key.folded[i]];
    if (!child) {
      child = std::make_unique<Key>();
      child->name = key.names[i];
      added = true;
    }
    k = child.get();
  }
  return *k;
}

bool Store::has_key(const KeyPath& key) const { return find(key) != nullptr; }

bool Store::add_key(const KeyPath& key) {
  bool added = false;
  if (key.valid) make(key, added);
  return added;
}

bool Store::delete_key(const KeyPath& key) {
  if (!key.valid || key.names.empty()) return false;
  KeyPath parent(key.root, std::vector<std::u16string>(key.names.begin(), key.names.end() - 1));
  Key* p = find(parent);
  // The whole subtree goes with the key, whatever names sort near it.
  return p && p->children.erase(key.folded.back()) != 0;
}

std::optional<Value> Store::value(const KeyPath& key, std::u16string_view name) const {
  const Key* k = find(key);
  if (!k) return std::nullopt;
  const auto v = k->values.find(fold_case(name));
  if (v == k->values.end()) return std::nullopt;
  return v->second.value;
}

namespace {

// A value set again keeps the case its name was first written with.
template <typename Values>
void put(Values& values, std::u16string_view name, const Value& value) {
  auto [it, inserted] = values.try_emplace(fold_case(name));
  if (inserted) it->second.name = name;
  it->second.value = value;
}

}  // namespace

bool Store::set_value(const KeyPath& key, std::u16string_view name, const Value& value) {
  if (!key.valid || !valid_value_name(name)) return false;
  bool added = false;
  put(make(key, added).values, name, value);
  return true;
}

bool Store::delete_value(const KeyPath& key, std::u16string_view name) {
  Key* k = find(key);
  return k && k->values.erase(fold_case(name)) != 0;
}

std::vector<std::u16string> Store::subkeys(const KeyPath& key) const {
  std::vector<std::u16string> out;
  if (const Key* k = find(key))
    for (const auto& [folded, child] : k->children) out.push_back(child->name);
  return out;
}

// Reads the file line by line. A line that is not understood is carried:
// kept with the key it stands under, and a value line is attached only to
// the key line right above it, never to an earlier key when that line was
// not understood.
class StoreParser {
 public:
  explicit StoreParser(Store& store) : store_(store), carry_(&store.preamble_) {}

  // The line without the blanks and carriage returns at its end, and as it
  // stands in the file, which is what is kept when it is not understood.
  void line(std::string_view line, std::string_view raw) {
    if (line.empty()) {
      // Blank to the eye but not empty: kept, though nothing is missed.
      carry_->emplace_back(raw);
      return;
    }
    const auto fields = split_fields(line);
    if (fields[0] == "key") {
      key_line(fields, raw);
    } else if (!value_line(fields)) {
      carry_->emplace_back(raw);
      ++result.carried_lines;
    }
  }

  ParseResult result;

 private:
  void key_line(const std::vector<std::string_view>& fields, std::string_view raw) {
    const auto root = fields.size() >= 2 ? root_of(fields[1]) : std::nullopt;
    std::vector<std::u16string> names;
    bool ok = root && fields.size() - 2 <= kMaxDepth;
    for (size_t i = 2; ok && i < fields.size(); ++i) {
      names.emplace_back();
      ok = unescape(fields[i], names.back()) && valid_key_name(names.back());
    }
    if (!ok) {
      current_ = nullptr;
      carry_ = &store_.orphans_;
      carry_->emplace_back(raw);
      ++result.carried_lines;
      return;
    }
    bool added = false;
    current_ = &store_.make(KeyPath(*root, std::move(names)), added);
    carry_ = &current_->unparsed;
    if (added) ++result.keys;
  }

  bool value_line(const std::vector<std::string_view>& fields) {
    if (!current_ || fields.size() != 3 || (fields[0] != "dword" && fields[0] != "text")) return false;
    std::u16string name;
    if (!unescape(fields[1], name) || !valid_value_name(name)) return false;
    Value value;
    if (fields[0] == "dword") {
      const auto f = fields[2];
      const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), value.dword);
      if (ec != std::errc() || ptr != f.data() + f.size()) return false;
      value.type = Type::dword;
    } else if (!unescape(fields[2], value.text)) {
      return false;
    }
    put(current_->values, name, value);
    ++result.values;
    return true;
  }

  Store& store_;
  Store::Key* current_ = nullptr;     // where value lines go
  std::vector<std::string>* carry_;  // where lines not understood go
};

ParseResult parse_store(std::string_view text, Store& store) {
  StoreParser parser(store);
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    const std::string_view line = trim_end(raw);
    start = end + 1;
    if (std::exchange(first, false) && line == kHeader) continue;
    if (!raw.empty()) parser.line(line, raw);
  }
  return parser.result;
}

namespace {

void append_lines(const std::vector<std::string>& lines, std::string& out) {
  for (const auto& line : lines) {
    out += line;
    out += '\n';
  }
}

// Writes a key line only where the file needs one: for a key with values or
// carried lines, or a key without subkeys. A parent is implied by the lines
// of the keys below it, so a deep key costs one line, not one per level.
void format_key(const Store::Key& key, bool is_root, std::string& path, std::string& out) {
  if (!key.values.empty() || !key.unparsed.empty() || (!is_root && key.children.empty())) {
    out += path;
    out += '\n';
    for (const auto& [folded, v] : key.values) {
      if (v.value.type == Type::dword) {
        out += "dword " + escape(v.name) + ' ' + std::to_string(v.value.dword) + '\n';
      } else {
        out += "text " + escape(v.name) + ' ' + escape(v.value.text) + '\n';
      }
    }
    append_lines(key.unparsed, out);
  }
  for (const auto& [folded, child] : key.children) {
    const size_t length = path.size();
    path += ' ';
    path += escape(child->name);
    format_key(*child, false, path, out);
    path.resize(length);
  }
}

}  // namespace

std::string format_store(const Store& store) {
  std::string out(kHeader);
  out += '\n';
  append_lines(store.preamble_, out);
  for (const auto& [root, name] : kRootNames) {
    std::string path = "key " + std::string(name);
    format_key(store.roots_[static_cast<size_t>(root)], true, path, out);
  }
  // Each begins with its key line, so the lines under it stay unattached.
  append_lines(store.orphans_, out);
  return out;
}

}  // namespace platform::registry
