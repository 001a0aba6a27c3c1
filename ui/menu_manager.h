#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/nocopy.h"
#include "ui/menu_item.h"

namespace rirezar {

class Form;

// A button that the form presses by a key: Enter for the default button,
// Escape for the cancel button. Pressed shows it down; the release clicks
// it.
class FormKeyButton {
 public:
  virtual void press_by_form_key(bool pressed) = 0;

 protected:
  ~FormKeyButton() = default;
};

// Where an entry goes on a device with soft keys.
namespace menu_name {
inline constexpr char16_t left_soft_key[] = u"#smartphone_ok#";
inline constexpr char16_t right_soft_key[] = u"#smartphone_menu#";
// In the right soft key's menu, after everything else, between separators.
inline constexpr char16_t tab[] = u"#smartphone_tab#";
}  // namespace menu_name

// A form's registry of menu entries, from which its menu bar or soft keys
// are built; and the buttons its Enter and Escape keys press. The entries
// are kept in their order (smaller first; equal orders in the order they
// came). Not owned.
class MenuManager : liba::Nocopy {
 public:
  class Item {
   public:
    virtual ~Item() = default;
    // The entry as it is now; a submenu's entries are not filled here.
    virtual MenuItem describe() const = 0;
    virtual bool is_submenu() const = 0;
    // Where the entry goes on soft-key devices (see menu_name).
    virtual std::u16string get_menu_name() const = 0;
    // Smaller first.
    virtual int32_t get_order() const = 0;
  };

  explicit MenuManager(Form& form) : form_(form) {}

  void add_item(Item* item);
  // Every registration of it.
  void remove_item(Item* item);
  // The form's bar follows after the current message; nothing while the
  // form has no main menu.
  void refresh_menu();

  // What the left and the right soft key hold, into the target: one entry
  // makes the key that entry itself; more make a menu, captioned by the
  // first spread submenu or the key's language text.
  void build_left_menu(MenuItem& target);
  void build_right_menu(MenuItem& target);
  // Lets the entries that carry the record's command fill it before it
  // opens.
  void notify_menu_popup(MenuItem& record);

  const std::vector<Item*>& items() const { return items_; }
  Form& form() const { return form_; }

  FormKeyButton* default_button() const { return default_button_; }
  FormKeyButton* cancel_button() const { return cancel_button_; }
  void set_default_button(FormKeyButton* button) { default_button_ = button; }
  void set_cancel_button(FormKeyButton* button) { cancel_button_ = button; }

 private:
  // With `spread` a submenu gives its entries to the target instead of
  // standing in it as one cascading entry.
  void add_to(MenuItem& target, const Item& item, bool spread) const;
  void collapse(MenuItem& target, const std::u16string& key, const std::u16string& fallback) const;

  Form& form_;
  std::vector<Item*> items_;
  FormKeyButton* default_button_ = nullptr;
  FormKeyButton* cancel_button_ = nullptr;
};

}  // namespace rirezar
