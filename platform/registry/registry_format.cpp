#include "platform/registry/registry_format.h"

#include <unicode/uchar.h>

#include <charconv>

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

std::string_view root_name(Root root) {
  for (const auto& [r, name] : kRootNames)
    if (r == root) return name;
  return {};
}

std::optional<Root> root_of(std::string_view name) {
  for (const auto& [r, n] : kRootNames)
    if (n == name) return r;
  return std::nullopt;
}

// Fields are separated by single blanks; inside a field blanks, line ends,
// tabs and backslashes are escaped, and the empty field is written "\e".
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

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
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

std::u16string make_id(Root root, const std::vector<std::u16string>& names) {
  std::u16string id(1, static_cast<char16_t>(u'0' + static_cast<int>(root)));
  for (const auto& n : names) {
    id += u'\\';
    id += fold_case(n);
  }
  return id;
}

}  // namespace

std::u16string fold_case(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c < 0xD800 || c > 0xDFFF) c = static_cast<char16_t>(u_tolower(c));
  return out;
}

KeyPath::KeyPath(Root r, std::u16string_view subkey) : KeyPath(r, split_subkey(subkey)) {}

KeyPath::KeyPath(Root r, std::vector<std::u16string> n) : root(r), names(std::move(n)), id(make_id(root, names)) {}

bool Store::has_key(const KeyPath& key) const { return key.names.empty() || keys_.count(key.id) != 0; }

bool Store::add_key(const KeyPath& key) {
  bool added = false;
  // Values may sit on a root itself, so a root is a key of its own too. The
  // ids of the parents grow step by step rather than being folded anew for
  // each, which kept deep keys from loading in cubic time.
  std::u16string id = make_id(key.root, {});
  std::vector<std::u16string> names;
  auto ensure = [&] {
    if (keys_.count(id)) return;
    keys_.emplace(id, Key{key.root, names, {}});
    added = true;
  };
  ensure();
  for (const auto& n : key.names) {
    names.push_back(n);
    id += u'\\';
    id += fold_case(n);
    ensure();
  }
  return added;
}

bool Store::delete_key(const KeyPath& key) {
  if (key.names.empty()) return false;
  auto it = keys_.find(key.id);
  if (it == keys_.end()) return false;
  const std::u16string below = key.id + u'\\';
  it = keys_.erase(it);
  while (it != keys_.end() && it->first.compare(0, below.size(), below) == 0) it = keys_.erase(it);
  return true;
}

std::optional<Value> Store::value(const KeyPath& key, std::u16string_view name) const {
  const auto it = keys_.find(key.id);
  if (it == keys_.end()) return std::nullopt;
  const std::u16string folded = fold_case(name);
  for (const auto& v : it->second.values)
    if (v.folded == folded) return v.value;
  return std::nullopt;
}

void Store::set_value(const KeyPath& key, std::u16string_view name, const Value& value) {
  add_key(key);
  auto& values = keys_.at(key.id).values;
  std::u16string folded = fold_case(name);
  for (auto& v : values) {
    if (v.folded == folded) {
      v.value = value;
      return;
    }
  }
  values.push_back(NamedValue{std::u16string(name), std::move(folded), value});
}

bool Store::delete_value(const KeyPath& key, std::u16string_view name) {
  const auto it = keys_.find(key.id);
  if (it == keys_.end()) return false;
  auto& values = it->second.values;
  const std::u16string folded = fold_case(name);
  for (auto v = values.begin(); v != values.end(); ++v) {
    if (v->folded == folded) {
      values.erase(v);
      return true;
    }
  }
  return false;
}

std::vector<std::u16string> Store::subkeys(const KeyPath& key) const {
  std::vector<std::u16string> out;
  if (!has_key(key)) return out;
  const std::u16string below = key.id + u'\\';
  for (auto it = keys_.lower_bound(below); it != keys_.end() && it->first.compare(0, below.size(), below) == 0; ++it)
    if (it->second.names.size() == key.names.size() + 1) out.push_back(it->second.names.back());
  return out;
}

ParseResult parse_store(std::string_view text, Store& store) {
  ParseResult result;
  std::optional<KeyPath> current;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      first = false;
      if (line == kHeader) continue;
    }
    if (line.empty()) continue;
    const auto fields = split_fields(line);
    bool ok = false;
    if (fields[0] == "key" && fields.size() >= 2) {
      const auto root = root_of(fields[1]);
      std::vector<std::u16string> names;
      ok = root.has_value();
      for (size_t i = 2; ok && i < fields.size(); ++i) {
        std::u16string name;
        ok = unescape(fields[i], name) && !name.empty() && name.find(u'\\') == std::u16string::npos;
        names.push_back(std::move(name));
      }
      if (ok) {
        current.emplace(*root, std::move(names));
        if (store.add_key(*current)) ++result.keys;
      }
    } else if ((fields[0] == "dword" || fields[0] == "text") && fields.size() == 3 && current) {
      std::u16string name;
      Value value;
      if (unescape(fields[1], name)) {
        if (fields[0] == "dword") {
          const auto f = fields[2];
          const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), value.dword);
          ok = ec == std::errc() && ptr == f.data() + f.size();
          value.type = Type::dword;
        } else {
          ok = unescape(fields[2], value.text);
          value.type = Type::text;
        }
      }
      if (ok) {
        store.set_value(*current, name, value);
        ++result.values;
      }
    }
    if (!ok) ++result.skipped_lines;
  }
  return result;
}

std::string format_store(const Store& store) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [id, key] : store.keys_) {
    out += "key ";
    out += root_name(key.root);
    for (const auto& n : key.names) {
      out += ' ';
      out += escape(n);
    }
    out += '\n';
    for (const auto& [name, folded, value] : key.values) {
      if (value.type == Type::dword) {
        out += "dword " + escape(name) + ' ' + std::to_string(value.dword) + '\n';
      } else {
        out += "text " + escape(name) + ' ' + escape(value.text) + '\n';
      }
    }
  }
  return out;
}

}  // namespace platform::registry
