#include "tools/skinc/skin_reader.h"

#include "ui/skin_check.h"
#include "ui/skin_file.h"

namespace skinc {
namespace {

namespace fmt = rirezar::skin_format;

class Decompiler {
 public:
  explicit Decompiler(std::span<const uint8_t> bytes) : skin_(bytes) {}

  liba::LoadResult<Skin> run() {
    // Both checks must pass before anything is read: the code below dereferences the results of
    // walk_tree and uses stored indices without tests of its own.
    liba::LoadResult<void> checked = fmt::check_header(skin_);
    if (checked.ok()) checked = fmt::check_structure(skin_);
    if (!checked.ok()) return liba::LoadResult<Skin>::failure(checked.reason());
    Skin out;
    out.version = skin_.text(fmt::version_offset);
    out.devices = skin_.text(fmt::devices_offset);
    for (uint32_t i = 0; i < fmt::resolution_entries; ++i) {
      const uint32_t at = fmt::resolutions_offset + i * fmt::resolution_entry_size;
      const Resolution r{skin_.i32(at), skin_.i32(at + 4)};
      // An entry of 0 by 0 is left out; one with a single zero side is kept.
      if (r.width != 0 || r.height != 0) out.resolutions.push_back(r);
    }
    // Has to be filled before the first read_node, which looks up pictures and fonts in it by
    // index.
    names_ = fmt::read_names_block(skin_);
    out.pictures = names_.pictures;
    out.fonts = names_.fonts;
    const std::vector<uint32_t> forms = *fmt::walk_tree(skin_, skin_.u32(fmt::form_root_offset), fmt::form_autos);
    for (uint32_t offset : forms) {
      Form form;
      // A Form is a Node, so this fills its name and properties; the autos and controls follow
      // separately.
      read_node(offset, form);
      for (uint32_t i = 0; i < skin_.u32(offset + fmt::form_auto_count); ++i) {
        // Each entry starts with two 16-bit text offsets, the name at 0 and the type at 2.
        const uint32_t at = offset + fmt::form_autos + i * fmt::auto_control_size;
        form.autos.emplace_back(skin_.text(skin_.u16(at)), skin_.text(skin_.u16(at + 2)));
      }
      form.controls = tree(skin_.u32(offset + fmt::form_control_root));
      out.forms.push_back(std::move(form));
    }
    out.kinds = tree(skin_.u32(fmt::kind_root_offset));
    // Controls and kinds end up sorted by name whatever order the walk gave; the forms keep the
    // order of the walk.
    normalise(out);
    return out;
  }

 private:
  std::vector<Node> tree(uint32_t root) {
    std::vector<Node> nodes;
    const std::vector<uint32_t> offsets = *fmt::walk_tree(skin_, root, fmt::node_size);
    for (uint32_t offset : offsets) {
      nodes.emplace_back();
      read_node(offset, nodes.back());
    }
    return nodes;
  }

  void read_node(uint32_t offset, Node& node) {
    node.name = skin_.text(skin_.u32(offset + fmt::node_name));
    for (Table t : fmt::all_tables) {
      // The end offset is exclusive, so a table whose begin and end are equal adds no property.
      const uint32_t begin = skin_.u32(offset + fmt::table_begin(t)), end = skin_.u32(offset + fmt::table_end(t));
      for (uint32_t at = begin; at < end; at += fmt::entry_size(t)) {
        Property p;
        p.name = skin_.text(skin_.u16(at));
        // The type assigned picks the variant's alternative, and so what Property::table()
        // returns; it has to match the table being read.
        switch (t) {
          case Table::integer: p.value = skin_.i32(at + fmt::integer_value); break;
          case Table::point: p.value = PointValue{skin_.i16(at + 2), skin_.i16(at + 4)}; break;
          case Table::string: p.value = skin_.text(skin_.u16(at + fmt::string_value)); break;
          case Table::picture: {
            PictureValue v;
            v.picture = names_.pictures[skin_.u8(at + fmt::picture_index)];
            // The corners lie 2 bytes apart, x before y: i = 3 reads at offset 6 from the first,
            // the y of P2.
            for (uint32_t i = 0; i < 8; ++i) v.corners[i] = skin_.u16(at + fmt::picture_corners + 2 * i);
            v.stretch = skin_.u8(at + fmt::picture_stretch) != 0;
            p.value = v;
            break;
          }
          case Table::colour:
            // The four bytes follow the 16-bit name offset, hence 2 to 5.
            p.value = ColourValue{skin_.u8(at + 2), skin_.u8(at + 3), skin_.u8(at + 4), skin_.u8(at + 5)};
            break;
          case Table::font:
            // The font's index is a 32-bit number in the same place as an integer property's
            // value.
            p.value = FontValue{names_.fonts[static_cast<size_t>(skin_.i32(at + fmt::integer_value))]};
            break;
        }
        node.properties.push_back(std::move(p));
      }
    }
  }

  fmt::SkinBytes skin_;
  fmt::NamesBlock names_;
};

}  // namespace

// The Skin holds its own strings, so the bytes are needed only during the call.
liba::LoadResult<Skin> decompile_skin(std::span<const uint8_t> bytes) { return Decompiler(bytes).run(); }

liba::LoadResult<std::vector<uint8_t>> read_skin_file(const std::u16string& path) {
  liba::LoadResult<rirezar::SkinFileBytes> file = rirezar::read_skin_file(path);
  if (!file.ok()) return liba::LoadResult<std::vector<uint8_t>>::failure(file.reason());
  // `file` is local, so its bytes are moved out rather than copied.
  return std::move(file.value().bytes);
}

}  // namespace skinc
