#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/nocopy.h"
#include "base/string_translator.h"
#include "ui/cursor_names.h"
#include "ui/properties_impl.h"

namespace rirezar {

class Properties;

// Whatever shows a skin (a form) joins its skin object to be told when the
// skin or its language changes, and re-reads what it shows; or, when a newly
// loaded skin lacks a picture, which one: that skin is invalid, and nothing
// more can be read from it.
class SkinListener {
 public:
  virtual void on_skin_changed(Properties& skin) = 0;
  virtual void on_skin_picture_failed(const PictureDescription& /*description*/) {}

 protected:
  ~SkinListener() = default;
};

// A skin and the language its texts are translated into. Controls and forms
// ask it for their properties by form, control (or kind) and property name.
// A node that is not there, or any question to a skin that is not valid,
// ends the program with the skin's fatal error; a property that a node lacks
// gives the caller's default, which is never scaled or translated.
class Properties : liba::Nocopy {
 public:
  Properties();
  ~Properties();

  // Loads the skin in place of the current one and tells the listeners that
  // it changed, or, when one of its pictures cannot be loaded (which leaves
  // it invalid), which picture. A work area of 0 x 0 is computed from the
  // device.
  void load(const std::u16string& file_name, Size screen_size, Size work_area_size = {});
  // Loads the language's file (the file itself, "<name>.lng" beside the
  // program, or English) and tells the listeners; false, with the old table
  // kept, when it cannot be read.
  bool set_language(const std::u16string& language);
  // Whether the skin is valid, of that version and fits the device and
  // screen.
  bool check_version(const std::u16string& version, Size screen_size) const;
  int32_t scale() const;

  const liba::StringTranslator& language() const { return *language_; }
  std::u16string translate(const std::u16string& key) const { return language_->translate(key, key); }
  // Null before the first load.
  PropertiesImpl* impl() { return impl_.get(); }

  void add_listener(SkinListener* listener);
  void remove_listener(SkinListener* listener);

  // Form queries.
  uint32_t form_auto_count(const std::u16string& form);
  AutoControl form_auto_control(const std::u16string& form, uint32_t index);
  int32_t form_int(const std::u16string& form, std::u16string_view name, int32_t fallback);
  Point form_point(const std::u16string& form, std::u16string_view name, Point fallback);  // scaled
  SkinPicture form_picture(const std::u16string& form, std::u16string_view name, const SkinPicture& fallback);
  std::u16string form_text(const std::u16string& form, std::u16string_view name,
                           const std::u16string& fallback);  // translated

  // Control queries; with an empty form name the control name is a kind's.
  Colour get_colour(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                    Colour fallback);
  std::u16string get_text(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                          const std::u16string& fallback);  // translated
  int32_t get_int_scaled(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                         int32_t fallback);
  int32_t get_int(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                  int32_t fallback);
  Point get_point(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                  Point fallback);  // scaled
  platform::Cursor get_cursor(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                              platform::Cursor fallback);
  SkinPicture get_picture(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                          const SkinPicture& fallback);
  FontHandle get_font(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                      const FontHandle& fallback);

 private:
  PropertiesImpl& skin();
  template <typename Tell>
  void tell_listeners(Tell tell);

  std::unique_ptr<PropertiesImpl> impl_;
  std::unique_ptr<liba::StringTranslator> language_;
  std::vector<SkinListener*> listeners_;
};

}  // namespace rirezar
