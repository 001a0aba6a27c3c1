/*
 * Reads texts, trees and the names block straight from the skin's bytes by offset. The text
 * functions keep their reads within the data, and the tree walk reports damage by returning
 * nothing.
 */
#include "ui/skin_format.h"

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

// Negative when the stored text sorts before key by code unit: "ab" against "abc" meets its NUL at
// i = 2 and gives -1. The end of the data counts as a NUL.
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
    // Units after the first NUL must be zero too, and a field with no NUL is refused.
    if (ended && c != 0) return false;
    if (c == 0) ended = true;
  }
  return ended;
}

std::optional<std::vector<uint32_t>> walk_tree(const SkinBytes& skin, uint32_t root, uint32_t node_bytes) {
  std::vector<uint32_t> order;
  std::unordered_set<uint32_t> seen;
  std::vector<std::pair<uint32_t, uint32_t>> pending;  // a node and its depth
  if (root != 0) pending.emplace_back(root, 1);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    // The bounds test precedes the reads of the child offsets, and seen ends a walk that loops.
    // The root has depth 1, so a path may hold max_tree_depth nodes.
    if (depth > max_tree_depth || !skin.contains(node, node_bytes) || !seen.insert(node).second) return std::nullopt;
    order.push_back(node);
    // Right is pushed first so that left is popped first: node, left subtree, right subtree.
    if (const uint32_t right = skin.u32(node + node_right)) pending.emplace_back(right, depth + 1);
    if (const uint32_t left = skin.u32(node + node_left)) pending.emplace_back(left, depth + 1);
  }
  return order;
}

// Counts and text lengths are taken as stored, so check_structure must have passed first.
NamesBlock read_names_block(const SkinBytes& skin) {
  NamesBlock names;
  uint32_t at = skin.u32(names_offset);
  auto next = [&] {
    std::u16string text = skin.text(at);
    at += 2 * static_cast<uint32_t>(text.size() + 1);
    return text;
  };
  // Both loops advance the same position, so pictures must be read before fonts; a name of 3 units
  // moves it 8 bytes.
  for (uint32_t i = 0; i < skin.u32(picture_count_offset); ++i) names.pictures.push_back(next());
  for (uint32_t i = 0; i < skin.u32(font_count_offset); ++i) names.fonts.push_back(next());
  return names;
}

}  // namespace rirezar::skin_format
