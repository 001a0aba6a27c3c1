#pragma once

// A form of 200 controls in nested panels, as the tests and the benchmark
// build it from a skin:
//
//   FormTree (480 x 588)
//     under0..3   bands under the panels (z-order -1, tab order 1)
//     col0..3     column panels, 120 x 588, over the section "Column"
//       row0..3   row panels, 120 x 147, over the section "Row"
//         box0..9   20 x 50 in two lines of five, tab order 7k mod 11
//         box10     30 x 20 over box0 and box1 (z-order 1), cursor HAND
//
// No panel has a background, so a tap on a row's empty band at its bottom
// falls through to the band under it.

#include <memory>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "ui/control_panel.h"

namespace control_tree {

inline constexpr int columns = 4;
inline constexpr int rows = 4;
inline constexpr int boxes = 11;
inline constexpr int column_width = 120;
inline constexpr int row_height = 147;
inline constexpr int band_top = 112;  // within a row
inline constexpr int band_height = 30;

inline int tab_order_of_box(int k) { return (7 * k) % boxes; }
inline rirezar::Point box_offset(int k) {
  return k == 10 ? rirezar::Point{10, 10} : rirezar::Point{(k % 5) * 24, (k / 5) * 55};
}
inline rirezar::Size box_size(int k) { return k == 10 ? rirezar::Size{30, 20} : rirezar::Size{20, 50}; }
// Where box k of a row lies on the form.
inline rirezar::Point box_position(int column, int row, int k) {
  const rirezar::Point offset = box_offset(k);
  return rirezar::Point{column * column_width + offset.x, row * row_height + offset.y};
}
inline rirezar::Colour box_colour(int k) {
  return k == 10 ? platform::rgb(255, 0, 0) : platform::rgb(static_cast<uint8_t>(20 * k), 100,
                                                            static_cast<uint8_t>(200 - 10 * k));
}
inline rirezar::Colour band_colour(int row) { return platform::rgb(0, static_cast<uint8_t>(200 + 10 * row), 0); }

// The skin source; with pictures, every row has the background "panel" and
// every box the face "face" (BMP pictures the caller puts beside it).
inline std::string skin_source(bool pictures = false) {
  auto colour = [](rirezar::Colour c) {
    return std::to_string(platform::red_of(c)) + " " + std::to_string(platform::green_of(c)) + " " +
           std::to_string(platform::blue_of(c));
  };
  std::string s = "version \"Sonalin_1.01\"\nresolution 480 640\n";
  s += "form \"FormTree\" {\n  point Size 480 588\n";
  for (int j = 0; j < rows; ++j)
    s += "  control \"under" + std::to_string(j) + "\" { point Position 0 " +
         std::to_string(j * row_height + band_top) + " point Size 480 " + std::to_string(band_height) +
         " int ZOrder -1 int TabOrder 1 colour Colour " + colour(band_colour(j)) + " }\n";
  for (int i = 0; i < columns; ++i)
    s += "  control \"col" + std::to_string(i) + "\" { point Position " + std::to_string(i * column_width) +
         " 0 point Size 120 588 text FormTemplate \"Column\" }\n";
  s += "}\nform \"Column\" {\n  point Size 120 588\n";
  for (int j = 0; j < rows; ++j)
    s += "  control \"row" + std::to_string(j) + "\" { point Position 0 " + std::to_string(j * row_height) +
         " point Size 120 147 text FormTemplate \"Row\" }\n";
  s += "}\nform \"Row\" {\n  point Size 120 147\n";
  if (pictures) s += "  picture Background \"panel\" 0 0 4 4 12 12 16 16 stretch\n";
  for (int k = 0; k < boxes; ++k) {
    const rirezar::Point p = box_offset(k);
    const rirezar::Size z = box_size(k);
    s += "  control \"box" + std::to_string(k) + "\" { point Position " + std::to_string(p.x) + " " +
         std::to_string(p.y) + " point Size " + std::to_string(z.width) + " " + std::to_string(z.height) +
         " int TabOrder " + std::to_string(tab_order_of_box(k)) + " colour Colour " + colour(box_colour(k));
    if (k == 10) s += " int ZOrder 1 text Cursor \"HAND\"";
    if (pictures) s += " picture Face \"face\" 0 0 3 3 9 9 12 12 stretch";
    s += " }\n";
  }
  s += "}\n";
  return s;
}

// The controls of the tree over a form built from that skin; the leaves are
// of the caller's type, made as Leaf(container, id). Destroyed in reverse
// creation order, children before their panels.
template <typename Leaf>
struct Tree {
  explicit Tree(rirezar::Container& form) {
    using rirezar::ControlPanel;
    using rirezar::PropertySource;
    for (int j = 0; j < rows; ++j) under.push_back(add<Leaf>(form, "under" + std::to_string(j)));
    for (int i = 0; i < columns; ++i) {
      column.push_back(add<ControlPanel>(form, "col" + std::to_string(i), PropertySource::own_section));
      for (int j = 0; j < rows; ++j) {
        ControlPanel* r =
            add<ControlPanel>(*column[i]->get_panel_container(), "row" + std::to_string(j), PropertySource::own_section);
        row.push_back(r);
        for (int k = 0; k < boxes; ++k) box.push_back(add<Leaf>(*r->get_panel_container(), "box" + std::to_string(k)));
      }
    }
  }
  ~Tree() {
    while (!owned.empty()) owned.pop_back();
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  Leaf& at(int column_index, int row_index, int k) { return *box[(column_index * rows + row_index) * boxes + k]; }
  rirezar::ControlPanel& row_of(int column_index, int row_index) { return *row[column_index * rows + row_index]; }
  size_t size() const { return owned.size(); }

  std::vector<Leaf*> under;
  std::vector<rirezar::ControlPanel*> column;
  std::vector<rirezar::ControlPanel*> row;
  std::vector<Leaf*> box;

 private:
  template <typename T, typename... Rest>
  T* add(rirezar::Container& container, const std::string& id, Rest... rest) {
    auto control = std::make_unique<T>(container, platform::from_utf8(id), rest...);
    T* raw = control.get();
    owned.push_back(std::move(control));
    return raw;
  }

  std::vector<std::unique_ptr<rirezar::Control>> owned;
};

}  // namespace control_tree
