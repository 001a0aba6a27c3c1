/*
 * Reads a skin file into memory, checks it, and answers property queries from its raw bytes by
 * offset. Loading runs in a fixed order: header and structure checks, the list of forms, the
 * scale, and then pictures and fonts, which both need the scale. A query first resolves names to a
 * node, remembering the last form, control and kind, and then searches one of the node's sorted
 * tables. For nodes and table entries, offset 0 means nothing was found.
 */
#include "ui/properties_impl.h"

#include <set>

#include "base/fatal_error.h"
#include "base/log.h"
#include "ui/skin_check.h"
#include "ui/skin_file.h"
#include "ui/work_area.h"

namespace rirezar {

namespace fmt = skin_format;

namespace {

// The digits and the minus sign are plain ASCII, so widening each character gives correct UTF-16.
std::u16string decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

void log_node_sizes() {
  liba::TextOStream<char16_t>& log = os::get_log();
  for (auto [name, size] : {std::pair{u"IntegerNode", fmt::entry_size(fmt::Table::integer)},
                            std::pair{u"PointNode", fmt::entry_size(fmt::Table::point)},
                            std::pair{u"ColorNode", fmt::entry_size(fmt::Table::colour)},
                            std::pair{u"StringNode", fmt::entry_size(fmt::Table::string)},
                            std::pair{u"PictureNode", fmt::entry_size(fmt::Table::picture)}}) {
    log << u"sizeof(" << name << u")=" << static_cast<int>(size) << u"\n";
    log << name << u"::Size=" << static_cast<int>(size) << u"\n";
  }
}

}  // namespace

PropertiesImpl::PropertiesImpl(const std::u16string& file_name, Size screen_size, Size work_area_size)
    : work_area_(work_area_size), screen_(screen_size), file_name_(file_name) {
  log_node_sizes();
  if (work_area_.width == 0 && work_area_.height == 0) work_area_ = rirezar::work_area_size(false);
  // One walk of the archive serves the skin and every picture in it.
  liba::ZipFile archive(file_name_);
  load_result_ = load(archive);
  // load() sets valid_ early for its own use; its result decides the final value, so a failed
  // picture or font makes the skin invalid again.
  valid_ = load_result_.ok();
  if (!valid_) liba::log_load_failure(u"skin [" + file_name_ + u"]", load_result_.reason());
}

PropertiesImpl::~PropertiesImpl() = default;

liba::LoadResult<void> PropertiesImpl::load(liba::ZipFile& archive) {
  using Status = liba::LoadResult<void>;
  // A short read keeps what was read: it may still be a whole skin.
  liba::LoadResult<SkinFileBytes> file = read_skin_file(archive, file_name_);
  data_ = std::move(file.value().bytes);
  if (!file.ok())
    os::get_log() << u"Error: skin [" << file_name_
                  << (file.value().from_archive ? u"] failed to load from archive\n" : u"] failed to load\n");
  // Made only once data_ holds its final bytes, since everything below reads through it.
  skin_ = fmt::SkinBytes(data_);
  Status checked = fmt::check_header(skin_);
  if (checked.ok()) checked = fmt::check_structure(skin_);
  // After a failed read, the read's reason is reported rather than what the checks made of the
  // incomplete bytes.
  if (!checked.ok()) return file.ok() ? checked : Status::failure(file.reason());
  valid_ = true;  // the resolution rule answers for valid skins only
  // The result is dereferenced untested, so the structure check has to come first.
  forms_ = *fmt::walk_tree(skin_, skin_.u32(fmt::form_root_offset), fmt::form_autos);
  // Only the scale is wanted here. The answer is ignored, and the scale stays 1 when no resolution
  // fits.
  resolution_rule(nullptr, screen_, scale_);
  const fmt::NamesBlock names = fmt::read_names_block(skin_);
  Status loaded = load_pictures(names.pictures, archive);
  if (loaded.ok()) loaded = load_fonts(names.fonts);
  return loaded;
}

liba::LoadResult<void> PropertiesImpl::load_pictures(const std::vector<std::u16string>& names,
                                                     liba::ZipFile& archive) {
  for (const std::u16string& name : names) {
    // Pictures keep the order of the name list, because table entries refer to them by index.
    pictures_.emplace_back(file_name_, name, false, scale_, &archive);
    // Loading stops at the first picture without an image, and its description is kept for the
    // listeners.
    if (!pictures_.back().has_image()) {
      os::get_log() << u"PropertiesImpl::PropertiesImpl picture failed to load {" << name << u"}\n";
      failed_picture_ = PictureDescription{name, scale_, skin_folder(file_name_)};
      return liba::LoadResult<void>::failure(u"picture " + name + u": " + pictures_.back().failure());
    }
  }
  return liba::LoadResult<void>::success();
}

liba::LoadResult<void> PropertiesImpl::load_fonts(const std::vector<std::u16string>& descriptions) {
  std::vector<FontDescription> parsed;
  for (const std::u16string& text : descriptions) parsed.push_back(parse_font_description(text, scale_));
  // Each distinct description becomes a system font, which costs a face
  // file: a skin asking for more than any skin needs is refused first.
  const size_t distinct = std::set<FontDescription>(parsed.begin(), parsed.end()).size();
  if (distinct > fmt::max_distinct_fonts)
    return liba::LoadResult<void>::failure(u"it makes " + decimal(static_cast<int64_t>(distinct)) +
                                           u" fonts, more than " + decimal(fmt::max_distinct_fonts));
  // Repeated descriptions are added again rather than merged, so each font's place still equals
  // its index in the list.
  for (const FontDescription& description : parsed) fonts_.emplace_back(description);
  return liba::LoadResult<void>::success();
}

bool PropertiesImpl::check_version(const std::u16string& version, Size screen_size) const {
  // The scale found here is dropped; the one chosen at loading stays in force.
  int32_t scale = 1;
  return resolution_rule(&version, screen_size, scale);
}

// Picks the resolution entry and scale that leave the least of the screen unused. On 480 x 640 an
// entry of 240 x 320 scores 640 * 240 + 320 = 153920 at scale 1 and 0 at scale 2, so scale 2 wins.
bool PropertiesImpl::resolution_rule(const std::u16string* version, Size screen, int32_t& scale) const {
  scale = 1;
  if (!valid_) return false;
  if (!devices_allow(skin_.text(fmt::devices_offset))) return false;
  if (version && *version != skin_.text(fmt::version_offset)) return false;
  const int64_t W = screen.width, H = screen.height;
  // Without a screen size only validity, device and version count, and the scale is 1.
  if (W == 0 && H == 0) return true;
  // This is the score of an entry of 0 x 0, and a winner must score less, so empty entries are
  // never chosen.
  int64_t best = H * (W + 1);
  bool found = false;
  for (int32_t k = 1; k <= 2; ++k)
    for (uint32_t i = 0; i < fmt::resolution_entries; ++i) {
      const uint32_t entry = fmt::resolutions_offset + i * fmt::resolution_entry_size;
      const int64_t w = skin_.i32(entry), h = skin_.i32(entry + 4);
      // A spare column costs H, as much as H spare rows, so width is matched before height. A
      // negative value means the scaled entry is larger than the screen and is passed over.
      const int64_t a = H * (W - k * w), b = H - k * h;
      if (a >= 0 && b >= 0 && a + b < best) {
        best = a + b;
        scale = k;
        found = true;
      }
    }
  return found;
}

void PropertiesImpl::report_no_skin() const {
  os::fatal_error(u"report_no_skin", u"Skin file {" + file_name_ + u"} was invalid, but no check_version performed");
}

// Unlike search_form, it ends the program when no form suits, and the message lists each form
// tried and how far it got.
uint32_t PropertiesImpl::form_node(const std::u16string& form) {
  if (!valid_) report_no_skin();
  uint32_t found = 0;
  if (!search_form(form, found))
    os::fatal_error(u"report_no_form", u"Skin file {" + file_name_ + u"} has no form {" + form +
                                           u"} for workarea_size=" + decimal(work_area_.width) + u" " +
                                           decimal(work_area_.height) + u". list of all forms:\n" + search_text_);
  return found;
}

// With an empty form name the control is looked up in the tree of kinds, otherwise in the control
// tree of the form that suits the screen. The last hit in each is remembered, so reading several
// properties of one control searches the tree once.
uint32_t PropertiesImpl::node(const std::u16string& form, const std::u16string& control) {
  if (!valid_) report_no_skin();
  if (form.empty()) {
    // Node 0 has no entries, so a query with both names empty gets the caller's default.
    if (control.empty()) return 0;
    if (cached_kind_ && cached_kind_name_ == control) return cached_kind_;
    const uint32_t kind = search_tree(skin_.u32(fmt::kind_root_offset), control);
    if (!kind)
      os::fatal_error(u"report_no_form", u"Skin file {" + file_name_ + u"} has no kind {" + control + u"}");
    cached_kind_ = kind;
    cached_kind_name_ = control;
    return kind;
  }
  uint32_t form_found = 0;
  const bool have_form = search_form(form, form_found);
  // The remembered control belongs to the remembered form. search_form forgets both when the form
  // name changes, so it must run before this test.
  if (have_form && cached_control_ && cached_control_name_ == control) return cached_control_;
  const uint32_t found = have_form ? search_tree(skin_.u32(form_found + fmt::form_control_root), control) : 0;
  if (!found)
    os::fatal_error(u"report_no_control", u"Skin file {" + file_name_ + u"} form {" + form + u"} has no control {" +
                                              control + u"}");
  cached_control_ = found;
  cached_control_name_ = control;
  return found;
}

// The name asked for is a prefix, so several forms may match as layouts for different screens. The
// one chosen allows this device, fits its area and is the widest, then the tallest. The search
// also writes the text that form_node reports when nothing suits.
bool PropertiesImpl::search_form(const std::u16string& form, uint32_t& found) {
  if (cached_form_ && cached_form_name_ == form) {
    found = cached_form_;
    return true;
  }
  cached_form_ = cached_control_ = 0;
  cached_form_name_.clear();
  cached_control_name_.clear();
  if (form.empty()) return false;
  search_text_.clear();
  found = 0;
  Size best;
  for (uint32_t node : forms_) {
    const std::u16string name = skin_.text(skin_.u32(node + fmt::node_name));
    if (!skin_.text_starts_with(skin_.u32(node + fmt::node_name), form)) {
      search_text_ += u"-" + name + u"\n";
      continue;
    }
    // A form without a Size counts as 0 x 0: it fits any area but loses to any wider form.
    const Point stored = point(node, u"Size").value_or(Point{});
    const Size size{stored.x * scale_, stored.y * scale_};
    const std::u16string letters = text(node, u"Devices").value_or(u"");
    // A full-screen form may cover the whole screen; others must fit the work area.
    const Size area = integer(node, u"Fullscreen").value_or(0) != 0 ? screen_ : work_area_;
    search_text_ += u"+" + name + u" Size=" + decimal(size.width) + u" " + decimal(size.height) + u" Devices=" + letters;
    if (devices_allow(letters)) {
      search_text_ += u" good_for_device";
      const bool fits = size.width <= area.width && size.height <= area.height;
      // In an area of 240 x 268, a form of 240 x 200 beats one of 176 x 220, and 240 x 268 beats
      // both. Of two equal sizes the later one in the list wins.
      const bool better = !found || size.width > best.width || (size.width == best.width && size.height >= best.height);
      if (fits && better) {
        found = node;
        best = size;
      }
    }
    search_text_ += u"\n";
  }
  if (!found) return false;
  cached_form_ = found;
  cached_form_name_ = form;
  return true;
}

uint32_t PropertiesImpl::search_tree(uint32_t node, const std::u16string& name) const {
  // The structure check saw every node of the tree once, so the descent ends.
  while (node) {
    // A positive order means the node's name sorts after the one wanted, so the search goes left.
    // The tree must be ordered by the same comparison.
    const int order = skin_.compare_text(skin_.u32(node + fmt::node_name), name);
    if (order == 0) return node;
    node = skin_.u32(node + (order > 0 ? fmt::node_left : fmt::node_right));
  }
  return 0;
}

// Binary search over fixed-size entries whose first 16 bits refer to their name, so each table
// must be sorted by name. With 5 entries it looks at the third first, then narrows [lo, hi) until
// the name is found or the range is empty. An end at or before the beginning counts as an empty
// table.
uint32_t PropertiesImpl::entry(uint32_t node, fmt::Table table, std::u16string_view name) const {
  if (!node) return 0;
  const uint32_t begin = skin_.u32(node + fmt::table_begin(table)), end = skin_.u32(node + fmt::table_end(table));
  const uint32_t size = fmt::entry_size(table);
  uint32_t lo = 0, hi = end > begin ? (end - begin) / size : 0;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const uint32_t at = begin + mid * size;
    const int order = skin_.compare_text(skin_.u16(at), name);
    if (order == 0) return at;
    if (order < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return 0;
}

std::optional<int32_t> PropertiesImpl::integer(uint32_t node, std::u16string_view name) const {
  const uint32_t at = entry(node, fmt::Table::integer, name);
  if (!at) return std::nullopt;
  return skin_.i32(at + fmt::integer_value);
}

std::optional<Point> PropertiesImpl::point(uint32_t node, std::u16string_view name) const {
  const uint32_t at = entry(node, fmt::Table::point, name);
  if (!at) return std::nullopt;
  // The name reference takes the first two bytes, and the signed coordinates follow; they are not
  // scaled here.
  return Point{skin_.i16(at + 2), skin_.i16(at + 4)};
}

std::optional<std::u16string> PropertiesImpl::text(uint32_t node, std::u16string_view name) const {
  const uint32_t at = entry(node, fmt::Table::string, name);
  if (!at) return std::nullopt;
  return skin_.text(skin_.u16(at + fmt::string_value));
}

std::optional<Colour> PropertiesImpl::colour(uint32_t node, std::u16string_view name) const {
  const uint32_t at = entry(node, fmt::Table::colour, name);
  if (!at) return std::nullopt;
  return skin_.u32(at + 2);
}

std::optional<SkinPicture> PropertiesImpl::picture(uint32_t node, std::u16string_view name) const {
  const uint32_t at = entry(node, fmt::Table::picture, name);
  if (!at) return std::nullopt;
  // The copy shares the loaded bitmap and only its corners change, so many areas can be cut from
  // one image.
  SkinPicture picture = pictures_[skin_.u8(at + fmt::picture_index)];
  Point* corners[] = {&picture.p1, &picture.p2, &picture.p3, &picture.p4};
  for (uint32_t i = 0; i < 4; ++i) {
    // Each corner is two unsigned 16-bit values, 4 bytes in all. They are multiplied by the scale
    // because the bitmap was loaded at that scale.
    const uint32_t corner = at + fmt::picture_corners + 4 * i;
    *corners[i] = Point{skin_.u16(corner) * scale_, skin_.u16(corner + 2) * scale_};
  }
  picture.stretch = skin_.u8(at + fmt::picture_stretch) != 0;
  return picture;
}

std::optional<FontHandle> PropertiesImpl::font(uint32_t node, std::u16string_view name) const {
  const uint32_t at = entry(node, fmt::Table::font, name);
  if (!at) return std::nullopt;
  // The entry holds a place in fonts_, counted in the order in which load_fonts filled it.
  return fonts_[static_cast<size_t>(skin_.i32(at + fmt::integer_value))];
}

uint32_t PropertiesImpl::auto_count(uint32_t form) const { return form ? skin_.u32(form + fmt::form_auto_count) : 0; }

// An index past the count, or form 0, gives an empty pair of texts. The records lie one after
// another from form_autos, each beginning with two 16-bit text references.
AutoControl PropertiesImpl::auto_control(uint32_t form, uint32_t index) const {
  if (index >= auto_count(form)) return {};
  const uint32_t at = form + fmt::form_autos + index * fmt::auto_control_size;
  return AutoControl{skin_.text(skin_.u16(at)), skin_.text(skin_.u16(at + 2))};
}

}  // namespace rirezar
