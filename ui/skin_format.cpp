#include "ui/skin_format.h"

#include <unordered_map>
#include <unordered_set>

namespace rirezar::skin_format {

bool SkinBytes::text_ok(uint32_t offset) const {
  for (uint64_t at = offset; at + 2 <= bytes_.size(); at += 2)
    if (u16(static_cast<uint32_t>(at)) == 0) return true;
  return false;
}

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
  std::vector<uint32_t> pending;
  if (root != 0) pending.push_back(root);
  while (!pending.empty()) {
    const uint32_t node = pending.back();
    pending.pop_back();
    if (!skin.contains(node, node_bytes) || !seen.insert(node).second) return std::nullopt;
    order.push_back(node);
    if (const uint32_t right = skin.u32(node + node_right)) pending.push_back(right);
    if (const uint32_t left = skin.u32(node + node_left)) pending.push_back(left);
  }
  return order;
}

namespace {

class StructureCheck {
 public:
  explicit StructureCheck(const SkinBytes& skin)
      : skin_(skin),
        pictures_(skin.u32(picture_count_offset)),
        fonts_(skin.u32(font_count_offset)) {}

  bool run() {
    if (!names_block_valid()) return false;
    const auto forms = tree(skin_.u32(form_root_offset), form_autos);
    if (!forms) return false;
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
    return true;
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

  // Many entries name the same few texts: each is scanned once.
  bool text_ok(uint32_t offset) {
    auto [it, added] = texts_.try_emplace(offset, false);
    if (added) it->second = skin_.text_ok(offset);
    return it->second;
  }

  bool names_block_valid() {
    const uint64_t texts = uint64_t{pictures_} + fonts_;
    if (texts == 0) return true;
    if (texts > skin_.size() / 2) return false;
    uint32_t at = skin_.u32(names_offset);
    for (uint64_t i = 0; i < texts; ++i) {
      if (!skin_.text_ok(at)) return false;
      at += 2 * static_cast<uint32_t>(skin_.text(at).size() + 1);
    }
    return true;
  }

  bool autos_valid(uint32_t form) {
    const uint32_t count = skin_.u32(form + form_auto_count);
    if (count > skin_.size() / auto_control_size || !skin_.contains(form + form_autos, count * auto_control_size))
      return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t entry = form + form_autos + i * auto_control_size;
      if (!text_ok(skin_.u16(entry)) || !text_ok(skin_.u16(entry + 2))) return false;
    }
    return true;
  }

  bool node_valid(uint32_t node) {
    if (!text_ok(skin_.u32(node + node_name))) return false;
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
    if (!text_ok(skin_.u16(entry))) return false;
    switch (t) {
      case Table::string: return text_ok(skin_.u16(entry + string_value));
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
  std::unordered_map<uint32_t, bool> texts_;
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
