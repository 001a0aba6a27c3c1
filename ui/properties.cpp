/*
 * Stands between the controls and the loaded skin: it resolves a name to a node, reads one
 * property from it, and applies scaling, translation or the caller's default. Loading a skin or a
 * language replaces the old object only after the new one has been built, and then tells the
 * listeners. The read queries all go through one guard that demands a loaded skin, while the
 * version check and the scale also answer before any load.
 */
#include "ui/properties.h"

#include <algorithm>

#include "base/fatal_error.h"

namespace rirezar {

Properties::Properties() : language_(std::make_unique<liba::StringTranslator>()) {}

Properties::~Properties() = default;

void Properties::load(const std::u16string& file_name, Size screen_size, Size work_area_size) {
  // The new skin takes its pictures before the old one lets go of them, so
  // that pictures both use are not loaded twice.
  auto loaded = std::make_unique<PropertiesImpl>(file_name, screen_size, work_area_size);
  impl_ = std::move(loaded);
  // The new skin is already in place here, so listeners that query during the call read the new
  // one. Only a picture failure takes the first branch; after any other load failure the listeners
  // hear of a change, and check_version answers false.
  if (const PictureDescription* failed = impl_->failed_picture())
    tell_listeners([&](SkinListener& listener) { listener.on_skin_picture_failed(*failed); });
  else
    tell_listeners([&](SkinListener& listener) { listener.on_skin_changed(*this); });
}

bool Properties::set_language(const std::u16string& language) {
  // The table is filled aside, so a failed read leaves the current language untouched and the
  // listeners undisturbed.
  auto table = std::make_unique<liba::StringTranslator>();
  if (!table->load(liba::choose_language_file(language))) return false;
  language_ = std::move(table);
  tell_listeners([&](SkinListener& listener) { listener.on_skin_changed(*this); });
  return true;
}

bool Properties::check_version(const std::u16string& version, Size screen_size) const {
  return impl_ && impl_->check_version(version, screen_size);
}

// Before the first load there is no skin to ask, and 1 leaves sizes as they are.
int32_t Properties::scale() const { return impl_ ? impl_->scale() : 1; }

// The pointer is not owned, so a listener must remove itself before it is destroyed. One added
// twice is told twice.
void Properties::add_listener(SkinListener* listener) { listeners_.push_back(listener); }

// Removes every occurrence, so one call undoes repeated additions.
void Properties::remove_listener(SkinListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <typename Tell>
void Properties::tell_listeners(Tell tell) {
  // A listener may leave (or another join) while it hears of it.
  const std::vector<SkinListener*> now = listeners_;
  // The copy keeps the loop valid while the list changes. The lookup skips listeners that have
  // left since, whose objects may be gone; those that joined during the round wait for the next
  // one.
  for (SkinListener* listener : now)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) tell(*listener);
}

// Guards against queries before the first load only; a skin that was loaded but is invalid is
// stopped by the node lookup that follows.
PropertiesImpl& Properties::skin() {
  if (!impl_) os::fatal_error(u"report_no_skin", u"Skin file {} was invalid, but no check_version performed");
  return *impl_;
}

uint32_t Properties::form_auto_count(const std::u16string& form) {
  PropertiesImpl& s = skin();
  return s.auto_count(s.form_node(form));
}

AutoControl Properties::form_auto_control(const std::u16string& form, uint32_t index) {
  PropertiesImpl& s = skin();
  return s.auto_control(s.form_node(form), index);
}

int32_t Properties::form_int(const std::u16string& form, std::u16string_view name, int32_t fallback) {
  PropertiesImpl& s = skin();
  return s.integer(s.form_node(form), name).value_or(fallback);
}

// At scale 2 a stored (10, 20) comes back as (20, 40).
Point Properties::form_point(const std::u16string& form, std::u16string_view name, Point fallback) {
  PropertiesImpl& s = skin();
  const auto p = s.point(s.form_node(form), name);
  return p ? Point{p->x * s.scale(), p->y * s.scale()} : fallback;
}

SkinPicture Properties::form_picture(const std::u16string& form, std::u16string_view name,
                                     const SkinPicture& fallback) {
  PropertiesImpl& s = skin();
  // The corners were already multiplied by the scale when the picture was read, so nothing is
  // scaled here.
  return s.picture(s.form_node(form), name).value_or(fallback);
}

std::u16string Properties::form_text(const std::u16string& form, std::u16string_view name,
                                     const std::u16string& fallback) {
  PropertiesImpl& s = skin();
  const auto text = s.text(s.form_node(form), name);
  // The stored text serves as the translation key, and the key itself is shown when the language
  // has no entry for it.
  return text ? translate(*text) : fallback;
}

Colour Properties::get_colour(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                              Colour fallback) {
  PropertiesImpl& s = skin();
  return s.colour(s.node(form, control), name).value_or(fallback);
}

std::u16string Properties::get_text(const std::u16string& form, const std::u16string& control,
                                    std::u16string_view name, const std::u16string& fallback) {
  PropertiesImpl& s = skin();
  const auto text = s.text(s.node(form, control), name);
  return text ? translate(*text) : fallback;
}

int32_t Properties::get_int_scaled(const std::u16string& form, const std::u16string& control,
                                   std::u16string_view name, int32_t fallback) {
  PropertiesImpl& s = skin();
  const auto value = s.integer(s.node(form, control), name);
  // The product is formed in 64 bits, so a large stored value cannot overflow a signed 32-bit
  // multiplication.
  return value ? static_cast<int32_t>(int64_t{*value} * s.scale()) : fallback;
}

// Gives the stored number as it is, for values that are not lengths in pixels or that the caller
// scales.
int32_t Properties::get_int(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                            int32_t fallback) {
  PropertiesImpl& s = skin();
  return s.integer(s.node(form, control), name).value_or(fallback);
}

Point Properties::get_point(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                            Point fallback) {
  PropertiesImpl& s = skin();
  const auto p = s.point(s.node(form, control), name);
  return p ? Point{p->x * s.scale(), p->y * s.scale()} : fallback;
}

platform::Cursor Properties::get_cursor(const std::u16string& form, const std::u16string& control,
                                        std::u16string_view name, platform::Cursor fallback) {
  PropertiesImpl& s = skin();
  const auto text = s.text(s.node(form, control), name);
  const platform::Cursor cursor = text ? cursor_by_name(*text) : platform::Cursor{};
  // The default covers two cases: the node has no such property, or its name leads to no cursor.
  return cursor ? cursor : fallback;
}

// The result is a copy that holds its own use of the shared bitmap, so it stays usable after
// another skin is loaded.
SkinPicture Properties::get_picture(const std::u16string& form, const std::u16string& control,
                                    std::u16string_view name, const SkinPicture& fallback) {
  PropertiesImpl& s = skin();
  return s.picture(s.node(form, control), name).value_or(fallback);
}

FontHandle Properties::get_font(const std::u16string& form, const std::u16string& control, std::u16string_view name,
                                const FontHandle& fallback) {
  PropertiesImpl& s = skin();
  return s.font(s.node(form, control), name).value_or(fallback);
}

}  // namespace rirezar
