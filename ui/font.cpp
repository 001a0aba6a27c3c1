/*
 * Turns a skin's font text into a description, and a description into a system font shared through
 * one process-wide cache. A FontHandle looks its description up, makes a FontRep when there is
 * none, and counts itself on the entry; copies share that entry. The counts and the cache have no
 * lock, so handles belong on one thread.
 */
#include "ui/font.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "base/load_result.h"
#include "base/log.h"
#include "platform/shell/device.h"

namespace rirezar {

struct FontHandle::Entry {
  FontDescription description;
  FontRep rep;
  int32_t references = 0;
};

namespace {

// The process-wide cache: made with the first handle, gone with the last.
using FontCache = std::map<FontDescription, std::unique_ptr<FontHandle::Entry>>;
std::unique_ptr<FontCache> g_cache;

}  // namespace

// The cache finds its entries by this order, so it has to compare every field that equality does:
// with one left out, two different fonts would share an entry.
bool operator<(const FontDescription& a, const FontDescription& b) {
  return std::tie(a.scale, a.size, a.bold, a.italic, a.underline, a.face) <
         std::tie(b.scale, b.size, b.bold, b.italic, b.underline, b.face);
}

FontDescription default_font_description(int32_t scale) {
  FontDescription d;
  d.scale = scale;
  return d;
}

namespace {

bool is_blank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// One integer of a font text; false, with `at` where it was, when there is
// none (or it does not fit an int).
bool read_integer(std::u16string_view text, size_t& at, int32_t& value) {
  size_t i = at;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  const size_t digits = i;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    // Checked after each digit, so `v` stays far from overflowing 64 bits. The sign is applied
    // later, so -2147483648 is refused too.
    if (v > std::numeric_limits<int32_t>::max()) return false;
  }
  if (i == digits) return false;
  value = static_cast<int32_t>(negative ? -v : v);
  at = i;
  return true;
}

}  // namespace

// "10 1 0 0 Courier New" gives 10 points, bold, face "Courier New"; "10 1 x" keeps the size and
// bold and leaves the face at Tahoma.
FontDescription parse_font_description(std::u16string_view text, int32_t scale) {
  FontDescription d = default_font_description(scale);
  size_t at = 0;
  int32_t value = 0;
  if (!read_integer(text, at, value)) return d;
  d.size = value;
  if (!read_integer(text, at, value)) return d;
  d.bold = value != 0;
  if (!read_integer(text, at, value)) return d;
  d.italic = value != 0;
  if (!read_integer(text, at, value)) return d;
  d.underline = value != 0;
  while (at < text.size() && is_blank(text[at])) ++at;
  // Set even when nothing follows the fourth integer; the face is then empty, not the default.
  d.face = std::u16string(text.substr(at));
  return d;
}

int32_t logical_font_height(const FontDescription& d) {
  // 12 points at scale 1 give -1152 / 72 = -16; 10 points give -960 / 72, cut to -13.
  const int64_t height = -(static_cast<int64_t>(d.size) * d.scale * 96) / 72;
  // A size no font can have still gives a height, one the font layer refuses.
  return static_cast<int32_t>(std::clamp<int64_t>(height, std::numeric_limits<int32_t>::min() + 1,
                                                  std::numeric_limits<int32_t>::max()));
}

FontRep::FontRep(const FontDescription& d) {
  platform::FontDescription log_font;
  log_font.height = logical_font_height(d);
  log_font.weight = d.bold ? 700 : 400;
  log_font.italic = d.italic;
  log_font.underline = d.underline;
  log_font.face = d.face.substr(0, 31);
  liba::TextOStream<char16_t>& log = os::get_log();
  log << u"dpiy=" << platform::screen_caps(platform::LOGPIXELSY) << u" log_font.lfHeight=" << log_font.height
      << u"}\n";
  liba::LoadResult<std::unique_ptr<platform::Font>> made = platform::create_font(log_font);
  if (!made.ok()) {
    log << u"ERROR: FontRep::FontRep() Failed to create font\n";
    liba::log_load_failure(u"font " + log_font.face, made.reason());
  }
  font_ = std::move(made).value();
}

// A local static, so it is ready even for handles made while other statics are being initialised.
int32_t& FontHandle::live_handles() {
  static int32_t count = 0;
  return count;
}

FontHandle::FontHandle(const FontDescription& description) : FontHandle() {
  if (!g_cache) g_cache = std::make_unique<FontCache>();
  auto it = g_cache->find(description);
  // An entry is stored even when its font could not be made, so later handles with the same
  // description share the failure and do not try again.
  if (it == g_cache->end())
    it = g_cache->emplace(description, std::make_unique<Entry>(Entry{description, FontRep(description), 0})).first;
  entry_ = it->second.get();
  ++entry_->references;
}

FontHandle::FontHandle(const FontHandle& other) : FontHandle() {
  entry_ = other.entry_;
  if (entry_) ++entry_->references;
}

// The new reference is counted before the old one is released; otherwise assigning the only handle
// of an entry to itself would erase the entry in between.
FontHandle& FontHandle::operator=(const FontHandle& other) {
  if (other.entry_) ++other.entry_->references;
  release();
  entry_ = other.entry_;
  return *this;
}

FontHandle::~FontHandle() {
  release();
  // Only after release(), which still needs the cache to erase its entry.
  if (--live_handles() == 0) g_cache.reset();
}

void FontHandle::release() {
  if (!entry_) return;
  Entry* entry = std::exchange(entry_, nullptr);
  if (--entry->references == 0) g_cache->erase(g_cache->find(entry->description));
}

const platform::Font* FontHandle::font() const { return entry_ ? entry_->rep.font() : nullptr; }

const FontDescription* FontHandle::description() const { return entry_ ? &entry_->description : nullptr; }

int32_t FontHandle::references() const { return entry_ ? entry_->references : 0; }

size_t FontHandle::cached_fonts() { return g_cache ? g_cache->size() : 0; }

}  // namespace rirezar
