#include "platform/contacts/vcard_parser.h"

#include <algorithm>
#include <utility>

#include "platform/text/utf.h"

namespace platform::contacts {

struct VCardProperty {
  std::string name;  // upper case, without its group
  std::vector<std::string> types;  // lower case
  std::string value;  // quoted-printable already decoded
};

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

std::string uppered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return out;
}

bool starts_with_ci(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && lowered(text.substr(0, prefix.size())) == prefix;
}

// The position of the first `c` outside double quotes, or npos.
size_t find_unquoted(std::string_view text, char c) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == c && !quoted) return i;
  }
  return std::string_view::npos;
}

std::vector<std::string_view> split_unquoted(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = find_unquoted(text, separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::string_view unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

bool is_quoted_printable(std::string_view head) { return lowered(head).find("quoted-printable") != std::string::npos; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string decode_quoted_printable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char next = text[++i];
    out.push_back(next == 'n' || next == 'N' ? '\n' : next);
  }
  return out;
}

// The components of a structured value (N, ORG), split at each ";" that is
// not escaped, each unescaped.
std::vector<std::string> components(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;  // the escaped character, whatever it is
    } else if (text[i] == ';') {
      out.push_back(unescape(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  out.push_back(unescape(text.substr(start)));  // there is always one
  return out;
}

// Bytes of either world: UTF-8 when they are, Windows-1252 otherwise.
std::u16string text_of(std::string_view bytes) {
  return is_valid_utf8(bytes) ? from_utf8(bytes) : from_windows1252(bytes);
}

std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

bool parse_property(std::string_view line, VCardProperty& property) {
  const size_t colon = find_unquoted(line, ':');
  if (colon == std::string_view::npos) return false;
  const std::vector<std::string_view> head = split_unquoted(line.substr(0, colon), ';');
  std::string_view name = head[0];
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  property.name = uppered(name);
  property.types.clear();
  bool quoted_printable = false;
  for (size_t i = 1; i < head.size(); ++i) {
    const size_t equals = head[i].find('=');
    // A parameter without a name is a type, as older cards write them.
    const std::string key = equals == std::string_view::npos ? "type" : lowered(head[i].substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? head[i] : head[i].substr(equals + 1);
    if (key == "encoding" || lowered(value) == "quoted-printable") {
      quoted_printable = quoted_printable || lowered(value) == "quoted-printable";
    } else if (key == "type") {
      // Both TYPE=a,b and TYPE="a,b" list two types.
      for (std::string_view type : split_unquoted(value, ','))
        for (std::string_view part : split_unquoted(unquoted(type), ',')) property.types.push_back(lowered(part));
    }
  }
  const std::string_view raw = line.substr(colon + 1);
  property.value = quoted_printable ? decode_quoted_printable(raw) : std::string(raw);
  return true;
}

bool has_type(const VCardProperty& property, std::string_view type) {
  return std::find(property.types.begin(), property.types.end(), type) != property.types.end();
}

void set_once(std::u16string& field, const std::u16string& value) {
  if (field.empty()) field = value;
}

bool has_content(const ParsedCard& card) {
  const Contact& c = card.contact;
  return !card.uid.empty() || !c.first_name.empty() || !c.last_name.empty() || !c.formatted_name.empty() ||
         !c.organisation.empty() || !c.mobile_phone.empty() || !c.work_phone.empty() || !c.home_phone.empty() ||
         !c.other_phone.empty() || !c.email.empty() || !c.nickname.empty();
}

// A card with only a formatted name (N is optional since vCard 4.0) is
// still shown by that name, unless it is just the organisation's.
void name_by_formatted_name(Contact& c) {
  if (c.first_name.empty() && c.last_name.empty() && c.formatted_name != c.organisation)
    c.first_name = c.formatted_name;
}

}  // namespace

// Physical lines are joined into logical ones: a line that starts with a
// blank or a tab continues the one before, and so does the line after a
// quoted-printable value that ends in "=".
void VCardReader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    // Only the start of a line too long to keep is held, the same however
    // the file was cut into pieces.
    const size_t room = kMaxLineBytes - partial_.size();
    partial_.append(piece.substr(0, room));
    if (piece.size() > room) partial_overlong_ = true;
    if (end == std::string_view::npos) return;
    physical_line(partial_, partial_overlong_);
    partial_.clear();
    partial_overlong_ = false;
    bytes.remove_prefix(end + 1);
  }
}

void VCardReader::finish() {
  if (!partial_.empty() || partial_overlong_) physical_line(partial_, partial_overlong_);
  partial_.clear();
  partial_overlong_ = false;
  end_logical_line();
  // A file cut short keeps the card it was in the middle of.
  if (depth_ > 0) end_card();
  depth_ = 0;
}

std::vector<ParsedCard> VCardReader::take_cards() { return std::exchange(cards_, {}); }

void VCardReader::physical_line(std::string_view line, bool overlong) {
  if (std::exchange(first_line_, false) && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (have_logical_ && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
    append_to_logical(line.substr(1), overlong);
  } else if (have_logical_ && soft_breaks_ && logical_last_ == '=') {
    if (!logical_overlong_) logical_.pop_back();
    logical_last_ = logical_.empty() ? 0 : logical_.back();
    append_to_logical(line, overlong);
  } else {
    end_logical_line();
    have_logical_ = true;
    logical_.clear();
    logical_overlong_ = false;
    logical_last_ = 0;
    append_to_logical(line, overlong);
    const size_t colon = find_unquoted(line, ':');
    soft_breaks_ = colon != std::string_view::npos && is_quoted_printable(line.substr(0, colon));
  }
}

void VCardReader::append_to_logical(std::string_view part, bool overlong) {
  if (!part.empty()) logical_last_ = part.back();
  if (overlong || logical_.size() + part.size() > kMaxLineBytes) {
    logical_overlong_ = true;
    logical_.clear();
  }
  if (!logical_overlong_) logical_.append(part);
}

void VCardReader::end_logical_line() {
  if (have_logical_ && !logical_overlong_) logical_line(logical_);
  have_logical_ = false;
}

void VCardReader::logical_line(const std::string& line) {
  VCardProperty property;
  if (!parse_property(line, property)) return;
  const bool marker = lowered(trimmed(property.value)) == "vcard";
  if (property.name == "BEGIN" && marker) {
    if (depth_++ == 0) {
      card_ = ParsedCard{};
      numbers_.clear();
    }
  } else if (property.name == "END" && marker) {
    if (depth_ > 0 && --depth_ == 0) end_card();
  } else if (depth_ == 1) {
    apply(property);
  }
}

void VCardReader::apply(const VCardProperty& property) {
  Contact& contact = card_.contact;
  const std::string& name = property.name;
  if (name == "N") {
    const std::vector<std::string> parts = components(property.value);
    set_once(contact.last_name, text_of(parts[0]));
    if (parts.size() > 1) set_once(contact.first_name, text_of(parts[1]));
    if (parts.size() > 2) set_once(contact.middle_name, text_of(parts[2]));
  } else if (name == "ORG") {
    set_once(contact.organisation, text_of(components(property.value)[0]));
  } else if (name == "TEL") {
    add_telephone(property);
  } else if (name == "UID") {
    if (card_.uid.empty()) card_.uid = trimmed(unescape(property.value));
  } else {
    std::u16string* field = name == "FN"         ? &contact.formatted_name
                            : name == "NICKNAME" ? &contact.nickname
                            : name == "TITLE"    ? &contact.job_title
                            : name == "EMAIL"    ? &contact.email
                            : name == "NOTE"     ? &contact.note
                                                 : nullptr;
    if (field) set_once(*field, text_of(unescape(property.value)));
  }
}

// A number that cannot carry a voice call (fax, pager) is not a telephone
// number for us. Numbers without a type, or with one we do not place (MAIN,
// OTHER, VOICE, a label of the user's own), are kept as other numbers.
void VCardReader::add_telephone(const VCardProperty& property) {
  if (has_type(property, "fax") || has_type(property, "pager")) return;
  std::string number = unescape(property.value);
  // vCard 4.0 writes a tel: URI, whose parameters (an extension) follow ";".
  if (starts_with_ci(number, "tel:")) number = number.substr(4, number.find(';', 4) - 4);
  std::u16string text = text_of(trimmed(number));
  if (text.empty()) return;
  Number::Kind kind = Number::other;
  if (has_type(property, "cell") || has_type(property, "mobile") || has_type(property, "iphone"))
    kind = Number::mobile;
  else if (has_type(property, "work"))
    kind = Number::work;
  else if (has_type(property, "home"))
    kind = Number::home;
  numbers_.push_back({kind, std::move(text)});
}

// Each typed number takes its place when it is still free; then numbers of
// no place of their own fill the places the card left free (many phone
// books type no number at all), mobile first; the first number left over is
// the other number. Every number stays in the list that lookups search.
void VCardReader::end_card() {
  Contact& c = card_.contact;
  std::u16string* const places[] = {&c.mobile_phone, &c.work_phone, &c.home_phone};
  std::vector<const Number*> left;
  for (const Number& n : numbers_) {
    c.phones.push_back(n.text);
    if (n.kind != Number::other && places[n.kind]->empty())
      *places[n.kind] = n.text;
    else
      left.push_back(&n);
  }
  for (const Number* n : left) {
    std::u16string* place = &c.other_phone;
    if (n->kind == Number::other)
      for (std::u16string* free : places)
        if (free->empty()) {
          place = free;
          break;
        }
    set_once(*place, n->text);
  }
  numbers_.clear();
  if (!has_content(card_)) return;
  name_by_formatted_name(c);
  cards_.push_back(std::move(card_));
  card_ = ParsedCard{};
}

std::vector<ParsedCard> parse_vcards(std::string_view bytes) {
  VCardReader reader;
  reader.feed(bytes);
  reader.finish();
  return reader.take_cards();
}

}  // namespace platform::contacts
