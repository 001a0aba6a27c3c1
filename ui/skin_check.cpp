#include "ui/skin_check.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/text/utf.h"

namespace rirezar::skin_format {
namespace {

using Status = liba::LoadResult<void>;

std::u16string decimal(uint64_t value) { return platform::from_utf8(std::to_string(value)); }

// The length of the text at the offset, when a NUL ends it within
// max_text_units.
std::optional<uint32_t> bounded_length(const SkinBytes& skin, uint64_t offset) {
  for (uint32_t units = 0; units <= max_text_units; ++units) {
    const uint64_t at = offset + 2 * uint64_t{units};
    if (at + 2 > skin.size()) return std::nullopt;
    if (skin.u16(static_cast<uint32_t>(at)) == 0) return units;
  }
  return std::nullopt;
}

// The first of the texts at the offsets that does not end in time, if any.
// Thousands of entries may point into one long stretch without a NUL, so
// the texts are not scanned one by one: the offsets are taken from the
// highest down, and the bytes from one offset up to the last one looked at
// are read once, remembering the nearest NUL of each alignment (an offset
// may be odd).
std::optional<uint32_t> text_not_ending_in_time(const SkinBytes& skin, std::vector<uint32_t> offsets) {
  std::sort(offsets.begin(), offsets.end(), std::greater<>());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  constexpr uint64_t none = UINT64_MAX;
  constexpr uint64_t reach = 2 * uint64_t{max_text_units} + 1;  // past the last place a NUL may be
  uint64_t nul[2] = {none, none};
  uint64_t looked_from = skin.size();  // every position from here on has been looked at
  for (const uint32_t offset : offsets) {
    const uint64_t limit = std::min<uint64_t>(skin.size(), offset + reach);
    if (looked_from > limit) {
      // What lies beyond is too far for this text and every one below it.
      nul[0] = nul[1] = none;
      looked_from = limit;
    }
    for (uint64_t at = looked_from; at-- > offset;)
      if (at + 2 <= skin.size() && skin.u16(static_cast<uint32_t>(at)) == 0) nul[at & 1] = at;
    looked_from = std::min<uint64_t>(looked_from, offset);
    const uint64_t end = nul[offset & 1];
    if (end == none || (end - offset) / 2 > max_text_units) return offset;
  }
  return std::nullopt;
}

class StructureCheck {
 public:
  explicit StructureCheck(const SkinBytes& skin)
      : skin_(skin), pictures_(skin.u32(picture_count_offset)), fonts_(skin.u32(font_count_offset)) {}

  Status run() {
    if (skin_.size() > max_skin_bytes)
      return Status::failure(u"the skin is larger than " + decimal(max_skin_bytes) + u" bytes");
    if (!names_block_valid()) return fault();
    const auto forms = tree(skin_.u32(form_root_offset), form_autos, u"form");
    if (!forms) return fault();
    if (forms->size() > max_forms) return Status::failure(u"more than " + decimal(max_forms) + u" forms");
    for (uint32_t form : *forms) {
      if (!node_valid(form) || !autos_valid(form)) return fault();
      const auto controls = tree(skin_.u32(form + form_control_root), node_size, u"control");
      if (!controls) return fault();
      for (uint32_t control : *controls)
        if (!node_valid(control)) return fault();
    }
    const auto kinds = tree(skin_.u32(kind_root_offset), node_size, u"kind");
    if (!kinds) return fault();
    for (uint32_t kind : *kinds)
      if (!node_valid(kind)) return fault();
    if (const auto text = text_not_ending_in_time(skin_, std::move(texts_)))
      return Status::failure(u"the text at " + decimal(*text) + u" does not end within " +
                             decimal(max_text_units) + u" characters");
    return Status::success();
  }

 private:
  bool fail(std::u16string reason) {
    fault_ = std::move(reason);
    return false;
  }
  Status fault() const { return Status::failure(fault_); }

  // A node in two trees, or twice in one, would make a walk go round.
  std::optional<std::vector<uint32_t>> tree(uint32_t root, uint32_t node_bytes, const std::u16string& what) {
    auto nodes = walk_tree(skin_, root, node_bytes);
    const auto twice = [&] {
      for (uint32_t node : *nodes)
        if (!seen_.insert(node).second) return true;
      return false;
    };
    if (!nodes || twice()) {
      fail(u"a " + what + u" tree reaches outside the skin, a node twice, or deeper than " +
           decimal(max_tree_depth) + u" nodes");
      return std::nullopt;
    }
    return nodes;
  }

  // Texts are checked all at once at the end (text_not_ending_in_time).
  void text_at(uint32_t offset) { texts_.push_back(offset); }

  bool names_block_valid() {
    if (pictures_ > max_list_entries || fonts_ > max_list_entries)
      return fail(u"more than " + decimal(max_list_entries) + u" pictures or fonts");
    uint64_t at = skin_.u32(names_offset);
    for (uint32_t i = 0; i < pictures_ + fonts_; ++i) {
      const std::optional<uint32_t> length = bounded_length(skin_, at);
      if (!length)
        return fail(u"the names block does not hold the " + decimal(pictures_) + u" pictures and " +
                    decimal(fonts_) + u" fonts the header counts, each within " + decimal(max_text_units) +
                    u" characters");
      at += 2 * (uint64_t{*length} + 1);
    }
    return true;
  }

  bool autos_valid(uint32_t form) {
    const uint32_t count = skin_.u32(form + form_auto_count);
    if (count > max_auto_controls)
      return fail(u"the form at " + decimal(form) + u" has more than " + decimal(max_auto_controls) +
                  u" auto controls");
    if (!skin_.contains(form + form_autos, count * auto_control_size))
      return fail(u"the auto controls of the form at " + decimal(form) + u" run past the end");
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t entry = form + form_autos + i * auto_control_size;
      text_at(skin_.u16(entry));
      text_at(skin_.u16(entry + 2));
    }
    return true;
  }

  bool node_valid(uint32_t node) {
    text_at(skin_.u32(node + node_name));
    for (Table t : all_tables) {
      const uint32_t begin = skin_.u32(node + table_begin(t)), end = skin_.u32(node + table_end(t));
      if (begin == end) continue;
      const uint32_t size = entry_size(t);
      if (begin > end || !skin_.contains(begin, end - begin) || (end - begin) % size != 0)
        return fail(u"a property table of the node at " + decimal(node) + u" lies outside the skin");
      for (uint32_t entry = begin; entry < end; entry += size)
        if (!entry_valid(t, entry)) return false;
    }
    return true;
  }

  bool entry_valid(Table t, uint32_t entry) {
    text_at(skin_.u16(entry));
    switch (t) {
      case Table::string: text_at(skin_.u16(entry + string_value)); return true;
      case Table::picture:
        if (skin_.u8(entry + picture_index) < pictures_) return true;
        return fail(u"the picture property at " + decimal(entry) + u" names no picture of the list");
      case Table::font: {
        const int32_t font = skin_.i32(entry + integer_value);
        if (font >= 0 && static_cast<uint32_t>(font) < fonts_) return true;
        return fail(u"the font property at " + decimal(entry) + u" names no font of the list");
      }
      default: return true;
    }
  }

  const SkinBytes& skin_;
  const uint32_t pictures_;
  const uint32_t fonts_;
  std::unordered_set<uint32_t> seen_;
  std::vector<uint32_t> texts_;
  std::u16string fault_;
};

}  // namespace

Status check_header(const SkinBytes& skin) {
  if (skin.size() < header_size)
    return Status::failure(u"not a skin: " + decimal(skin.size()) + u" bytes, fewer than its header's " +
                           decimal(header_size));
  for (uint32_t i = 0; i < 4; ++i)
    if (skin.u16(2 * i) != magic[i]) return Status::failure(u"not a skin: another magic");
  if (!skin.fixed_text_valid(version_offset)) return Status::failure(u"the version field is broken");
  if (!skin.fixed_text_valid(devices_offset)) return Status::failure(u"the device letters field is broken");
  return Status::success();
}

Status check_structure(const SkinBytes& skin) { return StructureCheck(skin).run(); }

}  // namespace rirezar::skin_format
