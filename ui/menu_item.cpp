/*
 * Builds menu records, checks positions before reaching a child, and hands a listener down a whole
 * tree of records.
 */
#include "ui/menu_item.h"

#include "base/fatal_error.h"

namespace rirezar {
namespace {

// Does not return, so operator[] never goes on to index with a bad position.
[[noreturn]] void report_invalid_position() { os::fatal_error(u"VBCollection::operator[]", u"pos is invalid"); }

}  // namespace

MenuItem::MenuItem(std::u16string command_text, std::u16string caption)
    : command(std::move(command_text)), text(std::move(caption)) {}

MenuItem& MenuItem::operator[](size_t pos) {
  if (pos >= children.size()) report_invalid_position();
  return children[pos];
}

const MenuItem& MenuItem::operator[](size_t pos) const {
  if (pos >= children.size()) report_invalid_position();
  return children[pos];
}

void MenuItem::set_listener_deep(Listener* deep_listener) {
  // A listener set earlier stays, so entries from different sources can share one tree.
  if (!listener) listener = deep_listener;
  for (MenuItem& child : children) child.set_listener_deep(deep_listener);
}

}  // namespace rirezar
