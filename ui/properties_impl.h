#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/load_result.h"
#include "base/string_translator.h"
#include "base/zip_file.h"
#include "ui/canvas.h"
#include "ui/font.h"
#include "ui/pictures.h"
#include "ui/skin_format.h"

namespace rirezar {

// What the skin tells of a picture that could not be loaded: its name, the
// scale it was asked for, and the folder of the skin file it belongs to.
struct PictureDescription {
  std::u16string name;
  int32_t scale = 1;
  std::u16string base_path;
};

// An auto control of a form: the form makes one control of the type for
// each entry.
struct AutoControl {
  std::u16string name;
  std::u16string type;
};

// One loaded skin file: the binary skin kept whole in memory and searched in
// place, its pictures and fonts, and one-entry caches of the last form,
// control and kind found. Used on the UI thread only.
class PropertiesImpl : public liba::StringTranslator {
 public:
  // Loads the skin from an archive member "*.skin" or, failing that, from
  // the file itself. A work area of 0 x 0 is computed from the device. A skin
  // that cannot be used stays loaded as invalid (see valid()).
  PropertiesImpl(const std::u16string& file_name, Size screen_size, Size work_area_size);
  ~PropertiesImpl() override;

  bool valid() const { return valid_; }
  // Why the skin is not valid: what could not be read or what is wrong in
  // it. Written to the log when the skin is loaded.
  const liba::LoadResult<void>& load_result() const { return load_result_; }
  // The picture that made the skin invalid; null when none did.
  const PictureDescription* failed_picture() const { return failed_picture_ ? &*failed_picture_ : nullptr; }
  // Whether the skin carries the version for this device and screen (0 x 0:
  // any screen).
  bool check_version(const std::u16string& version, Size screen_size) const;
  int32_t scale() const { return scale_; }
  const std::u16string& file_name() const { return file_name_; }
  Size work_area() const { return work_area_; }
  // What the last form search looked at, one line per form node.
  const std::u16string& search_text() const { return search_text_; }

  // Nodes, by name. A missing node, or any lookup on an invalid skin, ends
  // the program with the skin's fatal error.
  uint32_t form_node(const std::u16string& form);
  // With an empty form name the second name is a kind; with both empty the
  // answer is 0, for which every property is missing.
  uint32_t node(const std::u16string& form, const std::u16string& control);

  // Properties of a node as stored (0: none is found).
  std::optional<int32_t> integer(uint32_t node, std::u16string_view name) const;
  std::optional<Point> point(uint32_t node, std::u16string_view name) const;
  std::optional<std::u16string> text(uint32_t node, std::u16string_view name) const;
  std::optional<Colour> colour(uint32_t node, std::u16string_view name) const;
  // Corners scaled to the skin.
  std::optional<SkinPicture> picture(uint32_t node, std::u16string_view name) const;
  std::optional<FontHandle> font(uint32_t node, std::u16string_view name) const;

  uint32_t auto_count(uint32_t form) const;
  AutoControl auto_control(uint32_t form, uint32_t index) const;

  const std::vector<SkinPicture>& pictures() const { return pictures_; }
  const std::vector<FontHandle>& fonts() const { return fonts_; }

 private:
  liba::LoadResult<void> load(liba::ZipFile& archive);
  liba::LoadResult<void> load_pictures(const std::vector<std::u16string>& names, liba::ZipFile& archive);
  liba::LoadResult<void> load_fonts(const std::vector<std::u16string>& descriptions);
  bool resolution_rule(const std::u16string* version, Size screen, int32_t& scale) const;
  bool search_form(const std::u16string& form, uint32_t& found);
  uint32_t search_tree(uint32_t root, const std::u16string& name) const;
  uint32_t entry(uint32_t node, skin_format::Table table, std::u16string_view name) const;
  [[noreturn]] void report_no_skin() const;

  Size work_area_;
  Size screen_;
  std::vector<uint8_t> data_;
  skin_format::SkinBytes skin_;
  bool valid_ = false;
  liba::LoadResult<void> load_result_ = liba::LoadResult<void>::success();
  std::optional<PictureDescription> failed_picture_;
  std::vector<uint32_t> forms_;  // in walk order
  std::vector<SkinPicture> pictures_;
  std::vector<FontHandle> fonts_;
  uint32_t cached_form_ = 0;
  std::u16string cached_form_name_;
  uint32_t cached_control_ = 0;
  std::u16string cached_control_name_;
  uint32_t cached_kind_ = 0;
  std::u16string cached_kind_name_;
  std::u16string file_name_;
  int32_t scale_ = 1;
  std::u16string search_text_;
};

}  // namespace rirezar
