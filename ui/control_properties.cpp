// A control's skin properties: where its node is, the typed getters, the
// common properties every control reads, and the properties this framework
// refuses.

#include "base/log.h"
#include "platform/shell/message_box.h"
#include "ui/container.h"
#include "ui/control.h"

namespace rirezar {
namespace {

// A value no skin means: reading it back says the property is absent.
constexpr int32_t absent_count = 199901;
constexpr char16_t absent_text[] = u"199901";

}  // namespace

// The typed getters ask this before they use the skin, so the pointer is followed only when there
// is one.
bool Control::reads_properties() const { return source_ != PropertySource::none && container_->skin(); }

// The result is a reference, so the name for kind templates is a static that outlives the call.
const std::u16string& Control::section() const {
  static const std::u16string no_form;
  return source_ == PropertySource::kind_template ? no_form : container_->form_name();
}

// Kind templates are found by the kind's name, so controls of one kind read the same node; others
// are found by their own id within the form.
const std::u16string& Control::node_name() const {
  return source_ == PropertySource::kind_template ? kind_name_ : id_;
}

// This getter and the typed ones below share one shape: section and node name pick the place in
// the skin, and the caller's fallback comes back untouched when the control reads no properties.
Colour Control::get_colour(std::u16string_view name, Colour fallback) const {
  return reads_properties() ? container_->skin()->get_colour(section(), node_name(), name, fallback) : fallback;
}

std::u16string Control::get_text(std::u16string_view name, const std::u16string& fallback) const {
  return reads_properties() ? container_->skin()->get_text(section(), node_name(), name, fallback) : fallback;
}

int32_t Control::get_int_scaled(std::u16string_view name, int32_t fallback) const {
  return reads_properties() ? container_->skin()->get_int_scaled(section(), node_name(), name, fallback) : fallback;
}

int32_t Control::get_int(std::u16string_view name, int32_t fallback) const {
  return reads_properties() ? container_->skin()->get_int(section(), node_name(), name, fallback) : fallback;
}

Point Control::get_point(std::u16string_view name, Point fallback) const {
  return reads_properties() ? container_->skin()->get_point(section(), node_name(), name, fallback) : fallback;
}

Cursor Control::get_cursor_property(std::u16string_view name, Cursor fallback) const {
  return reads_properties() ? container_->skin()->get_cursor(section(), node_name(), name, fallback) : fallback;
}

SkinPicture Control::get_picture(std::u16string_view name, const SkinPicture& fallback) const {
  return reads_properties() ? container_->skin()->get_picture(section(), node_name(), name, fallback) : fallback;
}

FontHandle Control::get_font(std::u16string_view name, const FontHandle& fallback) const {
  return reads_properties() ? container_->skin()->get_font(section(), node_name(), name, fallback) : fallback;
}

// The text is its own fallback, so without a skin it is shown as it stands.
std::u16string Control::translate(const std::u16string& text) const { return translate(text, text); }

// Asks for the skin directly instead of through reads_properties, so a control whose source is
// none still has its texts translated.
std::u16string Control::translate(const std::u16string& text, const std::u16string& fallback) const {
  const Properties* skin = container_->skin();
  return skin ? skin->language().translate(text, fallback) : fallback;
}

void Control::read_common_properties() {
  // A control without a source keeps its fields as they are. With a source but no skin, the reads
  // below go on and set the fields to their fallbacks.
  if (source_ == PropertySource::none) return;
  cursor_ = get_cursor_property(u"Cursor", Cursor{});
  anchor_x_ = anchor_by_name(get_text(u"AnchorX", u""));
  anchor_y_ = anchor_by_name(get_text(u"AnchorY", u""));
  focus_picture_ = get_picture(u"Focus", SkinPicture());
  tab_order_ = get_int(u"TabOrder", 0);
  design_position_ = get_point(u"Position", Point{});
  // The size is stored as a point: x is the width, y the height.
  const Point size = get_point(u"Size", Point{});
  design_size_ = Size{size.x, size.y};
  // Nothing is stored for the properties checked this way; a skin that sets one gets a report
  // instead.
  check_count_property(u"Visible");
  check_count_property(u"Enabled");
  check_count_property(u"Gestures");
  zorder_ = get_int(u"ZOrder", 0);
  check_count_property(u"WantFocus");
}

void Control::check_count_property(std::u16string_view name) {
  // The marker goes in as the fallback, so getting it back means the skin has no such property.
  // Any other number is reported, 0 included; without a skin the marker comes back and nothing is
  // reported.
  if (get_int(name, absent_count) != absent_count) report_unsupported(u"Count Property {", name);
}

// The same test for texts; get_text returns a string object, so the characters are compared and
// not the pointers.
void Control::check_string_property(std::u16string_view name) {
  if (get_text(name, absent_text) != absent_text) report_unsupported(u"String Property {", name);
}

void Control::report_unsupported(const std::u16string& what, std::u16string_view name) {
  const std::u16string text = u"Form {" + container_->form_name() + u"}\nControl {" + id_ + u"}\n" + what +
                              std::u16string(name) + u"}\n";
  os::get_log() << u"Unsupported: " << text;
  const FormWindow* form = container_->get_form();
  // Without a form, a default Window is passed as the owner.
  platform::message_box(text, u"Unsupported", form ? form->window() : platform::Window{}, platform::MB_OK);
}

}  // namespace rirezar
