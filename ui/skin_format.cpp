#include "ui/skin_format.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>

namespace rirezar::skin_format {

std::u16string SkinBytes::text(uint32_t offset) const {
  std::u16string out;
  for (uint64_t at = offset; at + 2 <= bytes_.size(); at += 2) {
    const char16_t c = static_cast<char16_t>(u16(static_cast<uint32_t>(at)));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

int SkinBytes::compare_text(uint32_t offset, std::u16string_view key) const {
  uint64_t at = offset;
  for (size_t i = 0;; ++i, at += 2) {
    const uint16_t c = at + 2 <= bytes_.size() ? u16(static_cast<uint32_t>(at)) : 0;
    if (i == key.size()) return c == 0 ? 0 : 1;
    if (c == 0) return -1;
    const uint16_t k = static_cast<uint16_t>(key[i]);
    if (c != k) return c < k ? -1 : 1;
  }
}

bool SkinBytes::text_starts_with(uint32_t offset, std::u16string_view prefix) const {
  uint64_t at = offset;
  for (size_t i = 0; i < prefix.size(); ++i, at += 2) {
    if (at + 2 > bytes_.size() || u16(static_cast<uint32_t>(at)) != static_cast<uint16_t>(prefix[i])) return false;
  }
  return true;
}

bool SkinBytes::fixed_text_valid(uint32_t offset) const {
  if (!contains(offset, text_field_units * 2)) return false;
  bool ended = false;
  for (uint32_t i = 0; i < text_field_units; ++i) {
    const uint16_t c = u16(offset + 2 * i);
    if (ended && c != 0) return false;
    if (c == 0) ended = true;
  }
  return ended;
}

bool header_valid(const SkinBytes& skin) {
  if (skin.size() < header_size) return false;
  if (!skin.fixed_text_valid(version_offset) || !skin.fixed_text_valid(devices_offset)) return false;
  for (uint32_t i = 0; i < 4; ++i)
    if (skin.u16(2 * i) != magic[i]) return false;
  return true;
}

std::optional<std::vector<uint32_t>> walk_tree(const SkinBytes& skin, uint32_t root, uint32_t node_bytes) {
  std::vector<uint32_t> order;
  std::unordered_set<uint32_t> seen;
  std::vector<std::pair<uint32_t, uint32_t>> pending;  // a node and its depth
  if (root != 0) pending.emplace_back(root, 1);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (depth > max_tree_depth || !skin.contains(node, node_bytes) || !seen.insert(node).second) return std::nullopt;
    order.push_back(node);
    if (const uint32_t right = skin.u32(node + node_right)) pending.emplace_back(right, depth + 1);
    if (const uint32_t left = skin.u32(node + node_left)) pending.emplace_back(left, depth + 1);
  }
  return order;
}

namespace {

// The length of the text at the offset, when a NUL ends it within
// max_text_units.
std::optional<uint32_t> bounded_length(const SkinBytes& skin, uint32_t offset) {
  for (uint32_t units = 0; units <= max_text_units; ++units) {
    const uint64_t at = uint64_t{offset} + 2 * units;
    if (at + 2 > skin.size()) return std::nullopt;
    if (skin.u16(static_cast<uint32_t>(at)) == 0) return units;
  }
  return std::nullopt;
}

// Whether every text at the offsets ends in time. Thousands of entries may
// point into one long stretch without a NUL, so the texts are not scanned
// one by one: the offsets are taken from the highest down, and the bytes
// from one offset up to the last one looked at are read once, remembering
// the nearest NUL of each alignment (an offset may be odd).
bool texts_end_in_time(const SkinBytes& skin, std::vector<uint32_t> offsets) {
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
    if (end == none || (end - offset) / 2 > max_text_units) return false;
  }
  return true;
}

class StructureCheck {
 public:
  explicit StructureCheck(const SkinBytes& skin)
      : skin_(skin),
        pictures_(skin.u32(picture_count_offset)),
        fonts_(skin.u32(font_count_offset)) {}

  bool run() {
    if (skin_.size() > max_skin_bytes || !names_block_valid()) return false;
    const auto forms = tree(skin_.u32(form_root_offset), form_autos);
    if (!forms || forms->size() > max_forms) return false;
    for (uint32_t form : *forms) {
      if (!node_valid(form) || !autos_valid(form)) return false;
      const auto controls = tree(skin_.u32(form + form_control_root), node_size);
      if (!controls) return false;
      for (uint32_t control : *controls)
        if (!node_valid(control)) return false;
    }
    const auto kinds = tree(skin_.u32(kind_root_offset), node_size);
    if (!kinds) return false;
    for (uint32_t kind : *kinds)
      if (!node_valid(kind)) return false;
    return texts_end_in_time(skin_, std::move(texts_));
  }

 private:
  // A node in two trees, or twice in one, would make a walk go round.
  std::optional<std::vector<uint32_t>> tree(uint32_t root, uint32_t node_bytes) {
    auto nodes = walk_tree(skin_, root, node_bytes);
    if (!nodes) return nodes;
    for (uint32_t node : *nodes)
      if (!seen_.insert(node).second) return std::nullopt;
    return nodes;
  }

  // Texts are checked all at once at the end (texts_end_in_time).
  void text_at(uint32_t offset) { texts_.push_back(offset); }

  bool names_block_valid() {
    if (pictures_ > max_list_entries || fonts_ > max_list_entries) return false;
    uint64_t at = skin_.u32(names_offset);
    for (uint32_t i = 0; i < pictures_ + fonts_; ++i) {
      const std::optional<uint32_t> length =
          at < skin_.size() ? bounded_length(skin_, static_cast<uint32_t>(at)) : std::nullopt;
      if (!length) return false;
      at += 2 * (uint64_t{*length} + 1);
    }
    return true;
  }

  bool autos_valid(uint32_t form) {
    const uint32_t count = skin_.u32(form + form_auto_count);
    if (count > max_auto_controls || !skin_.contains(form + form_autos, count * auto_control_size)) return false;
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
      if (begin > end || !skin_.contains(begin, end - begin) || (end - begin) % size != 0) return false;
      for (uint32_t entry = begin; entry < end; entry += size)
        if (!entry_valid(t, entry)) return false;
    }
    return true;
  }

  bool entry_valid(Table t, uint32_t entry) {
    text_at(skin_.u16(entry));
    switch (t) {
      case Table::string: text_at(skin_.u16(entry + string_value)); return true;
      case Table::picture: return skin_.u8(entry + picture_index) < pictures_;
      case Table::font: {
        const int32_t font = skin_.i32(entry + integer_value);
        return font >= 0 && static_cast<uint32_t>(font) < fonts_;
      }
      default: return true;
    }
  }

  const SkinBytes& skin_;
  const uint32_t pictures_;
  const uint32_t fonts_;
  std::unordered_set<uint32_t> seen_;
  std::vector<uint32_t> texts_;
};

}  // namespace

bool structure_valid(const SkinBytes& skin) { return StructureCheck(skin).run(); }

NamesBlock read_names_block(const SkinBytes& skin) {
  NamesBlock names;
  uint32_t at = skin.u32(names_offset);
  auto next = [&] {
    std::u16string text = skin.text(at);
    at += 2 * static_cast<uint32_t>(text.size() + 1);
    return text;
  };
  for (uint32_t i = 0; i < skin.u32(picture_count_offset); ++i) names.pictures.push_back(next());
  for (uint32_t i = 0; i < skin.u32(font_count_offset); ++i) names.fonts.push_back(next());
  return names;
}

}  // namespace rirezar::skin_format
