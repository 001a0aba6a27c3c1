#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/skin_format.h"

// A skin as the compiler and decompiler see it: what the source says, before
// it is laid out as a binary skin.
namespace skinc {

using rirezar::skin_format::Table;

struct PointValue {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const PointValue&, const PointValue&) = default;
};

struct PictureValue {
  std::u16string picture;  // a name of the picture list
  uint16_t corners[8] = {};  // P1..P4, each x then y
  bool stretch = false;
  friend bool operator==(const PictureValue&, const PictureValue&) = default;
};

struct ColourValue {
  uint8_t red = 0, green = 0, blue = 0, fourth = 0;
  friend bool operator==(const ColourValue&, const ColourValue&) = default;
};

struct FontValue {
  std::u16string description;  // a text of the font list
  friend bool operator==(const FontValue&, const FontValue&) = default;
};

// Alternatives in the order of Table.
using Value = std::variant<int32_t, PointValue, std::u16string, PictureValue, ColourValue, FontValue>;

struct Property {
  std::u16string name;
  Value value;
  Table table() const { return static_cast<Table>(value.index()); }
  friend bool operator==(const Property&, const Property&) = default;
};

struct Node {
  std::u16string name;
  std::vector<Property> properties;
  int line = 0;  // in the source, for messages
  friend bool operator==(const Node& a, const Node& b) { return a.name == b.name && a.properties == b.properties; }
};

struct Form : Node {
  std::vector<std::pair<std::u16string, std::u16string>> autos;  // name, type
  std::vector<Node> controls;
  friend bool operator==(const Form& a, const Form& b) {
    return static_cast<const Node&>(a) == static_cast<const Node&>(b) && a.autos == b.autos &&
           a.controls == b.controls;
  }
};

struct Resolution {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

struct Skin {
  std::u16string version;
  std::u16string devices;
  std::vector<Resolution> resolutions;
  // The lists in their order; pictures and fonts that properties name are
  // added after these when missing.
  std::vector<std::u16string> pictures;
  std::vector<std::u16string> fonts;
  std::vector<Form> forms;  // in the order the form search walks them
  std::vector<Node> kinds;
  friend bool operator==(const Skin&, const Skin&) = default;
};

// Adds the pictures and fonts that properties name to the lists, after the
// ones already there.
void complete_lists(Skin& skin);

// Sorts what the binary skin keeps sorted (properties of each table by name,
// controls and kinds by name), so that two skins compare by content.
void normalise(Skin& skin);

}  // namespace skinc
