#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The binary skin: a header, then nodes (forms, controls, kinds) with sorted
// property tables, all found by byte offsets from the start. Numbers are
// little-endian, texts UTF-16LE ending with a NUL code unit.
namespace rirezar::skin_format {

inline constexpr uint32_t header_size = 540;
inline constexpr char16_t magic[4] = {0x0421, 0x043A, 0x0438, 0x043D};

inline constexpr uint32_t version_offset = 8;
inline constexpr uint32_t form_root_offset = 72;
inline constexpr uint32_t kind_root_offset = 76;
inline constexpr uint32_t picture_count_offset = 80;
inline constexpr uint32_t font_count_offset = 84;
inline constexpr uint32_t names_offset = 88;
inline constexpr uint32_t resolutions_offset = 92;
inline constexpr uint32_t resolution_entries = 32;
inline constexpr uint32_t resolution_entry_size = 12;
inline constexpr uint32_t devices_offset = 476;
inline constexpr uint32_t text_field_units = 32;  // a fixed text field: at most 31 characters and a NUL

// Node: left child, right child, name, then a (first, past last) pair of
// offsets per table. A form node goes on with its control root, the number
// of its auto controls, and those (name, type name) as 16-bit text offsets.
inline constexpr uint32_t node_left = 0;
inline constexpr uint32_t node_right = 4;
inline constexpr uint32_t node_name = 8;
inline constexpr uint32_t node_size = 60;
inline constexpr uint32_t form_control_root = 60;
inline constexpr uint32_t form_auto_count = 64;
inline constexpr uint32_t form_autos = 68;
inline constexpr uint32_t auto_control_size = 4;

enum class Table { integer, point, string, picture, colour, font };
inline constexpr Table all_tables[] = {Table::integer, Table::point,  Table::string,
                                       Table::picture, Table::colour, Table::font};
constexpr uint32_t table_begin(Table t) { return 12 + 8 * static_cast<uint32_t>(t); }
constexpr uint32_t table_end(Table t) { return table_begin(t) + 4; }
// Every entry starts with the 16-bit offset of its name.
constexpr uint32_t entry_size(Table t) {
  switch (t) {
    case Table::integer: return 8;  // name, 2 unused bytes, int32 value
    case Table::point: return 6;    // name, int16 x, int16 y
    case Table::string: return 4;   // name, 16-bit offset of the value
    case Table::picture: return 20; // name, P1..P4 as uint16 x, y, picture index, stretch flag
    case Table::colour: return 6;   // name, red, green, blue, a fourth byte
    case Table::font: return 8;     // as integer; the value is a font index
  }
  return 0;
}
inline constexpr uint32_t integer_value = 4;
inline constexpr uint32_t string_value = 2;
inline constexpr uint32_t picture_corners = 2;
inline constexpr uint32_t picture_index = 18;
inline constexpr uint32_t picture_stretch = 19;

// What one skin may hold. Real skins stay far below every bound; they are
// there so that no skin, however it was made, makes a load or a lookup cost
// more than a skin many times the size of ours: beyond them a skin is
// refused as invalid.
inline constexpr uint32_t max_skin_bytes = 16u << 20;
inline constexpr uint32_t max_text_units = 1024;     // any text, its NUL not counted
inline constexpr uint32_t max_tree_depth = 1024;     // names one control or kind lookup compares
inline constexpr uint32_t max_forms = 256;           // each one a line of every form search's text
inline constexpr uint32_t max_list_entries = 1024;   // pictures, and fonts, of the names block
inline constexpr uint32_t max_auto_controls = 256;   // of one form
inline constexpr uint32_t max_distinct_fonts = 64;   // system fonts a skin makes (each costs its face file)

// Reads a binary skin. Every read is bounds-checked and answers 0 (or the
// empty text) outside the bytes, so that even an unchecked skin is never
// read out of bounds; the checks of ui/skin_check.h refuse skins whose
// offsets point outside.
class SkinBytes {
 public:
  SkinBytes() = default;
  explicit SkinBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  uint8_t u8(uint32_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
  uint16_t u16(uint32_t offset) const { return static_cast<uint16_t>(u8(offset) | (u8(offset + 1u) << 8)); }
  uint32_t u32(uint32_t offset) const {
    return static_cast<uint32_t>(u16(offset)) | (static_cast<uint32_t>(u16(offset + 2u)) << 16);
  }
  int16_t i16(uint32_t offset) const { return static_cast<int16_t>(u16(offset)); }
  int32_t i32(uint32_t offset) const { return static_cast<int32_t>(u32(offset)); }
  bool contains(uint32_t offset, uint32_t length) const { return uint64_t{offset} + length <= bytes_.size(); }

  std::u16string text(uint32_t offset) const;
  // The stored text against the key, code units as unsigned numbers, a
  // proper prefix first: negative, 0 or positive.
  int compare_text(uint32_t offset, std::u16string_view key) const;
  bool text_starts_with(uint32_t offset, std::u16string_view prefix) const;
  // A fixed field of 32 code units: a NUL among them, only zeros after it.
  bool fixed_text_valid(uint32_t offset) const;

 private:
  std::span<const uint8_t> bytes_;
};

// Offsets of the nodes of a tree in walk order: each node before its left
// subtree, the left subtree before the right. Nothing when a node lies
// outside the bytes, a node is reached twice or lies deeper than
// max_tree_depth.
std::optional<std::vector<uint32_t>> walk_tree(const SkinBytes& skin, uint32_t root, uint32_t node_bytes);

// The names block: picture names, then font descriptions. Call only on a
// skin whose structure is valid.
struct NamesBlock {
  std::vector<std::u16string> pictures;
  std::vector<std::u16string> fonts;
};
NamesBlock read_names_block(const SkinBytes& skin);

}  // namespace rirezar::skin_format
