/*
 * Edits a Skin in place: complete_lists gathers the pictures and fonts its properties name, and
 * normalise puts its parts in a fixed order. Both go through the forms, their controls and the
 * kinds.
 */
#include "tools/skinc/skin_model.h"

#include <algorithm>

namespace skinc {
namespace {

// The variant's index is the table, so an integer named b comes before a string named a; names
// decide only within a table.
void sort_properties(Node& node) {
  std::stable_sort(node.properties.begin(), node.properties.end(), [](const Property& a, const Property& b) {
    return a.value.index() != b.value.index() ? a.value.index() < b.value.index() : a.name < b.name;
  });
}

void sort_nodes(std::vector<Node>& nodes) {
  for (Node& node : nodes) sort_properties(node);
  std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.name < b.name; });
}

// Names already listed keep their positions, so indices into the list stay valid.
void add_once(std::vector<std::u16string>& list, const std::u16string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void add_names(Skin& skin, const Node& node) {
  for (const Property& p : node.properties) {
    if (const auto* picture = std::get_if<PictureValue>(&p.value)) add_once(skin.pictures, picture->picture);
    if (const auto* font = std::get_if<FontValue>(&p.value)) add_once(skin.fonts, font->description);
  }
}

}  // namespace

void complete_lists(Skin& skin) {
  for (const Form& form : skin.forms) {
    add_names(skin, form);
    for (const Node& control : form.controls) add_names(skin, control);
  }
  for (const Node& kind : skin.kinds) add_names(skin, kind);
}

// Forms and their autos keep their order, which equality of skins therefore still compares.
void normalise(Skin& skin) {
  for (Form& form : skin.forms) {
    sort_properties(form);
    sort_nodes(form.controls);
  }
  sort_nodes(skin.kinds);
}

}  // namespace skinc
