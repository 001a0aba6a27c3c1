/*
 * Turns the text form of a skin into a Skin and back. Reading has two levels: Tokens cuts the
 * characters into words, quoted texts and braces, and Parser builds the Skin from them by
 * recursive descent, looking at one token at a time. The first error ends the reading and is
 * returned with its line. Writing is a single pass over the Skin, in which quote and word choose
 * spellings that the tokenizer takes back. Both directions share one grammar, so a new keyword or
 * property type has to be added to each of them.
 */
#include "tools/skinc/skin_source.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <optional>

#include "platform/text/utf.h"

namespace skinc {
namespace {

// Only the member that belongs to the kind is filled: spelling for a word, wide for a quoted text,
// neither for a brace or the end.
struct Token {
  enum Kind { word, text, open, close, end } kind = end;
  std::string spelling;  // UTF-8 of a word
  std::u16string wide;   // a quoted text without its quotes and escapes
  // For a quoted text, bad UTF-8 is only noted here while the reading goes on; Parser::name turns
  // it into an error.
  bool utf8_ok = true;
  int line = 0;
};

class Tokens {
 public:
  explicit Tokens(const std::string& source) : s_(source) {}

  // False with the error set when the source does not split into tokens.
  bool next(Token& token, std::string& error) {
    skip_blanks_and_comments();
    token = Token{};
    // Taken after the blanks, so that it is the line the token starts on.
    token.line = line_;
    // A fresh Token already has the kind end, so running out of input is a success, and further
    // calls keep giving end tokens.
    if (at_ >= s_.size()) return true;
    const char c = s_[at_];
    if (c == '{' || c == '}') {
      token.kind = c == '{' ? Token::open : Token::close;
      ++at_;
      return true;
    }
    if (c == '"') return quoted(token, error);
    token.kind = Token::word;
    // The first character is known to be none of the stoppers, so a word is never empty. Braces
    // and quotes end a word without a blank between: main{ gives the word main and then an open
    // brace.
    while (at_ < s_.size() && !is_blank(s_[at_]) && s_[at_] != '{' && s_[at_] != '}' && s_[at_] != '"' &&
           s_[at_] != '#')
      token.spelling.push_back(s_[at_++]);
    return true;
  }

 private:
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  void skip_blanks_and_comments() {
    while (at_ < s_.size()) {
      // A newline is counted before it is skipped as a blank. A comment stops in front of its
      // newline, so that the next round of the loop counts that one too.
      if (s_[at_] == '\n') ++line_;
      if (is_blank(s_[at_])) {
        ++at_;
      } else if (s_[at_] == '#') {
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
  }

  // Expects at_ on the opening quote. Plain bytes gather in run and are converted in one piece,
  // because a character beyond ASCII spans several bytes that cannot be decoded singly.
  bool quoted(Token& token, std::string& error) {
    token.kind = Token::text;
    ++at_;
    // Escaped code units go straight into the text, so that even a lone
    // half of a surrogate pair comes back as it was written.
    std::string run;
    auto flush = [&] {
      std::u16string part;
      if (!platform::utf8_to_utf16(run, part)) token.utf8_ok = false;
      token.wide += part;
      run.clear();
    };
    while (at_ < s_.size() && s_[at_] != '"') {
      char c = s_[at_++];
      if (c == '\n') break;
      if (c == '\\') {
        if (at_ >= s_.size()) break;
        c = s_[at_++];
        switch (c) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          // Both stand for themselves, and c already holds the character to add.
          case '\\': case '"': break;
          case 'u': {
            unsigned code = 0;
            if (at_ + 4 > s_.size() || std::from_chars(s_.data() + at_, s_.data() + at_ + 4, code, 16).ptr !=
                                           s_.data() + at_ + 4) {
              error = "line " + std::to_string(line_) + ": \\u needs four hexadecimal digits";
              return false;
            }
            at_ += 4;
            flush();
            token.wide.push_back(static_cast<char16_t>(code));
            // The unit is already in the text, so the push_back below must not run.
            continue;
          }
          default:
            error = "line " + std::to_string(line_) + ": unknown escape \\" + std::string(1, c);
            return false;
        }
      }
      run.push_back(c);
    }
    flush();
    if (at_ >= s_.size() || s_[at_] != '"') {
      error = "line " + std::to_string(token.line) + ": a quoted text does not end on its line";
      return false;
    }
    ++at_;
    return true;
  }

  const std::string& s_;
  size_t at_ = 0;
  int line_ = 1;
};

// token_ is the one token of lookahead: read, but not yet used up. A method that uses it up calls
// advance() to fetch the next. An error turns token_ into an end token, which stops the loops, so
// callers need not test after each step.
class Parser {
 public:
  explicit Parser(const std::string& source) : tokens_(source) {}

  liba::LoadResult<Skin> run() {
    Skin skin;
    // Loads the first token, which the test below and top_level expect to find in token_.
    advance();
    // A source of nothing but blanks and comments fails here as well, since neither gives a token.
    if (error_.empty() && token_.kind == Token::end) fail("the source is empty");
    while (error_.empty() && token_.kind != Token::end) top_level(skin);
    if (!error_.empty()) return liba::LoadResult<Skin>::failure(platform::from_utf8(error_));
    return skin;
  }

 private:
  void advance() {
    // Does nothing once an error is set, so token_ stays the end token that stops the loops.
    if (error_.empty() && !tokens_.next(token_, error_)) token_.kind = Token::end;
  }

  void fail(const std::string& what) {
    if (error_.empty()) error_ = "line " + std::to_string(token_.line) + ": " + what;
    token_.kind = Token::end;
  }

  // A name or text: a bare word or a quoted text.
  std::u16string name(const char* what) {
    if (token_.kind != Token::word && token_.kind != Token::text) {
      fail(std::string("expected ") + what);
      return {};
    }
    // For a bare word wide is empty, and the line below replaces it with the converted spelling.
    std::u16string out = token_.wide;
    if (token_.kind == Token::word && !platform::utf8_to_utf16(token_.spelling, out)) token_.utf8_ok = false;
    if (!token_.utf8_ok) fail("the source is not UTF-8");
    // A NUL ends every text of a binary skin: what follows it would be lost.
    if (out.find(u'\0') != std::u16string::npos) fail(std::string(what) + " cannot hold U+0000");
    advance();
    return out;
  }

  // Takes a bare word only, and all of it: 12px fails because from_chars stops at the p, and +5
  // because it accepts no plus sign. The range is tested on 64 bits, so callers can narrow the
  // result to the type whose limits they passed without losing anything.
  std::optional<int64_t> number(const char* what, int64_t low, int64_t high) {
    int64_t value = 0;
    const std::string& s = token_.spelling;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (token_.kind != Token::word || ec != std::errc() || end != s.data() + s.size() || value < low ||
        value > high) {
      fail(std::string("expected ") + what + " from " + std::to_string(low) + " to " + std::to_string(high));
      return std::nullopt;
    }
    advance();
    return value;
  }

  void top_level(Skin& skin) {
    const std::string keyword = token_.kind == Token::word ? token_.spelling : "";
    // Saved before advance() moves on, because a node keeps the line of its keyword, and the name
    // may stand on a later one.
    const int line = token_.line;
    advance();
    if (keyword == "version") {
      skin.version = name("the version text");
    } else if (keyword == "devices") {
      skin.devices = name("the device letters");
    } else if (keyword == "resolution") {
      const auto w = number("a width", 0, std::numeric_limits<int32_t>::max());
      const auto h = number("a height", 0, std::numeric_limits<int32_t>::max());
      if (w && h) skin.resolutions.push_back(Resolution{static_cast<int32_t>(*w), static_cast<int32_t>(*h)});
    } else if (keyword == "picture") {
      skin.pictures.push_back(name("a picture name"));
    } else if (keyword == "font") {
      skin.fonts.push_back(name("a font description"));
    } else if (keyword == "form") {
      Form form;
      form.line = line;
      form.name = name("a form name");
      block(form, &form);
      skin.forms.push_back(std::move(form));
    } else if (keyword == "kind") {
      Node kind;
      kind.line = line;
      kind.name = name("a kind name");
      block(kind, nullptr);
      skin.kinds.push_back(std::move(kind));
    } else {
      // advance() has already left the unknown keyword, so its line is put back for the message.
      token_.line = line;
      fail("expected version, devices, resolution, picture, font, form or kind");
    }
  }

  // The properties of a node between braces; a form's also holds its auto
  // controls and controls.
  void block(Node& node, Form* form) {
    if (token_.kind != Token::open) return fail("expected {");
    advance();
    while (error_.empty() && token_.kind != Token::close) {
      // Caught here so that the message names the block that was left open.
      if (token_.kind == Token::end) return fail("the block of " + platform::to_utf8(node.name) + " does not end");
      const std::string keyword = token_.kind == Token::word ? token_.spelling : "";
      const int line = token_.line;
      // form is null for controls and kinds. There auto and control fall through to property(),
      // which refuses them as types, so controls cannot nest.
      if (form && keyword == "auto") {
        advance();
        std::u16string control = name("an auto control's name");
        std::u16string type = name("an auto control's type");
        form->autos.emplace_back(std::move(control), std::move(type));
      } else if (form && keyword == "control") {
        advance();
        Node control;
        control.line = line;
        control.name = name("a control name");
        block(control, nullptr);
        form->controls.push_back(std::move(control));
      } else {
        property(node);
      }
    }
    advance();
  }

  // A number that fails leaves its part of the value at the default, and the property may still be
  // added. That does no harm, since run() then returns the error and not the skin.
  void property(Node& node) {
    const std::string type = token_.kind == Token::word ? token_.spelling : "";
    advance();
    Property p;
    p.name = name("a property name");
    if (type == "int") {
      if (auto v = number("an integer", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
        p.value = static_cast<int32_t>(*v);
    } else if (type == "point") {
      const auto x = number("x", INT16_MIN, INT16_MAX), y = number("y", INT16_MIN, INT16_MAX);
      if (x && y) p.value = PointValue{static_cast<int16_t>(*x), static_cast<int16_t>(*y)};
    } else if (type == "text") {
      p.value = name("a text");
    } else if (type == "picture") {
      PictureValue v;
      v.picture = name("a picture name");
      for (uint16_t& c : v.corners)
        if (auto n = number("a corner coordinate", 0, UINT16_MAX)) c = static_cast<uint16_t>(*n);
      // Without either word, stretch keeps the default of PictureValue. Neither word is a property
      // type, so taking one here cannot swallow the start of the next property.
      if (token_.kind == Token::word && (token_.spelling == "stretch" || token_.spelling == "tile")) {
        v.stretch = token_.spelling == "stretch";
        advance();
      }
      p.value = v;
    } else if (type == "colour") {
      // Whatever else may follow a colour starts with a letter or is a brace, so a leading digit
      // is enough to tell the fourth byte from the next property.
      ColourValue v;
      uint8_t* channels[] = {&v.red, &v.green, &v.blue};
      for (uint8_t* c : channels)
        if (auto n = number("a colour channel", 0, 255)) *c = static_cast<uint8_t>(*n);
      // The fourth byte is optional: a bare number after the blue one.
      if (token_.kind == Token::word && !token_.spelling.empty() && std::isdigit(static_cast<unsigned char>(token_.spelling[0])))
        if (auto n = number("the fourth colour byte", 0, 255)) v.fourth = static_cast<uint8_t>(*n);
      p.value = v;
    } else if (type == "font") {
      p.value = FontValue{name("a font description")};
    } else {
      return fail("expected a property type (int, point, text, picture, colour, font), auto or control");
    }
    node.properties.push_back(std::move(p));
  }

  Tokens tokens_;
  Token token_;
  std::string error_;
};

// A text written so that it reads back the same.
std::string quote(const std::u16string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Both halves have to be converted together: U+1F600 is held as D83D DE00, and only the two
    // units in one call give its four bytes of UTF-8.
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (pair) {
      out += platform::to_utf8(text.substr(i, 2));
      ++i;
      continue;
    }
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c == u'\t') {
      out += "\\t";
    } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
      // Control characters and lone halves of surrogate pairs have no UTF-8
      // of their own.
      static const char digits[] = "0123456789ABCDEF";
      out += "\\u";
      // Goes from the top four bits down: 0x001F gives 0, 0, 1 and F.
      for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
    } else {
      out += platform::to_utf8(std::u16string(1, c));
    }
  }
  return out + "\"";
}

// A name as a bare word where it reads back as one.
std::string word(const std::u16string& name) {
  // An empty name must be quoted, as a bare word without characters would vanish from the line.
  // Units from 0x80 up are replaced by 0 first, because isalpha takes only values that fit an
  // unsigned char.
  if (name.empty() || !std::isalpha(name[0] < 0x80 ? static_cast<unsigned char>(name[0]) : 0)) return quote(name);
  for (char16_t c : name)
    if (c >= 0x80 || !(std::isalnum(static_cast<unsigned char>(c)) || c == u'_' || c == u'.' || c == u'-'))
      return quote(name);
  return platform::to_utf8(name);
}

// Each line has the order in which property() reads it: type, name, values. The parts a source may
// omit, the fourth colour byte and the word stretch or tile, are written every time, so that the
// result does not lean on defaults.
void write_properties(std::string& out, const Node& node, const std::string& indent) {
  for (const Property& p : node.properties) {
    out += indent;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            out += "int " + word(p.name) + " " + std::to_string(v);
          } else if constexpr (std::is_same_v<T, PointValue>) {
            out += "point " + word(p.name) + " " + std::to_string(v.x) + " " + std::to_string(v.y);
          } else if constexpr (std::is_same_v<T, std::u16string>) {
            out += "text " + word(p.name) + " " + quote(v);
          } else if constexpr (std::is_same_v<T, PictureValue>) {
            out += "picture " + word(p.name) + " " + word(v.picture);
            for (uint16_t c : v.corners) out += " " + std::to_string(c);
            out += v.stretch ? " stretch" : " tile";
          } else if constexpr (std::is_same_v<T, ColourValue>) {
            out += "colour " + word(p.name) + " " + std::to_string(v.red) + " " + std::to_string(v.green) + " " +
                   std::to_string(v.blue) + " " + std::to_string(v.fourth);
          } else {
            out += "font " + word(p.name) + " " + quote(v.description);
          }
        },
        p.value);
    out += "\n";
  }
}

}  // namespace

liba::LoadResult<Skin> parse_skin_source(const std::string& text) { return Parser(text).run(); }

// Version and devices are written even when empty. A form's properties come before its autos and
// controls, though block() accepts them in any order.
std::string write_skin_source(const Skin& skin) {
  std::string out = "version " + quote(skin.version) + "\ndevices " + quote(skin.devices) + "\n";
  for (const Resolution& r : skin.resolutions)
    out += "resolution " + std::to_string(r.width) + " " + std::to_string(r.height) + "\n";
  for (const std::u16string& picture : skin.pictures) out += "picture " + word(picture) + "\n";
  for (const std::u16string& font : skin.fonts) out += "font " + quote(font) + "\n";
  for (const Form& form : skin.forms) {
    out += "\nform " + word(form.name) + " {\n";
    write_properties(out, form, "  ");
    for (const auto& [name, type] : form.autos) out += "  auto " + word(name) + " " + word(type) + "\n";
    for (const Node& control : form.controls) {
      out += "  control " + word(control.name) + " {\n";
      write_properties(out, control, "    ");
      out += "  }\n";
    }
    out += "}\n";
  }
  for (const Node& kind : skin.kinds) {
    out += "\nkind " + word(kind.name) + " {\n";
    write_properties(out, kind, "  ");
    out += "}\n";
  }
  return out;
}

}  // namespace skinc
