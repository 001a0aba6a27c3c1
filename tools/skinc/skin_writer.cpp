/*
 * Compiles a Skin into the bytes of a binary skin and checks whether the program would load them.
 * Compiler works on a normalised copy in two steps: check_and_collect refuses what the format
 * cannot express and completes the lists of pictures and fonts, then lay_out appends everything to
 * one growing buffer. The order of the layout matters, since a record can name only what already
 * has an offset: after the header come the texts, then the kinds, the controls and at last the
 * forms that point to them. Offsets count from the start of the buffer, and 0 stands for none.
 */
#include "tools/skinc/skin_writer.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/bytes/byte_order.h"
#include "platform/text/utf.h"
#include "ui/font.h"
#include "ui/skin_check.h"

namespace skinc {
namespace {

namespace fmt = rirezar::skin_format;

// Callers keep offsets and not pointers, as any growth may move the storage. New room is filled
// with zeros, so a field that nobody writes reads as 0.
class Bytes {
 public:
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  // Pads to a multiple of four: a size of 10 grows to 12, and 12 stays.
  void align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  uint32_t reserve(uint32_t n) {
    const uint32_t at = size();
    bytes_.resize(bytes_.size() + n);
    return at;
  }
  void put8(uint32_t at, uint8_t v) { bytes_[at] = v; }
  void put16(uint32_t at, uint16_t v) { platform::store_le16(&bytes_[at], v); }
  void put32(uint32_t at, uint32_t v) { platform::store_le32(&bytes_[at], v); }
  // The last unit is not written here: it is the zero left by reserve() and ends the text. A text
  // of two units takes 6 bytes.
  uint32_t text(const std::u16string& t) {
    const uint32_t at = reserve(static_cast<uint32_t>(2 * (t.size() + 1)));
    for (size_t i = 0; i < t.size(); ++i) put16(at + static_cast<uint32_t>(2 * i), t[i]);
    return at;
  }
  // Moves the buffer out, so it has to be the last call.
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

std::string utf8(const std::u16string& t) { return platform::to_utf8(t); }

// A search tree over nodes sorted by name: the middle one is the root.
void balanced(const std::vector<size_t>& sorted, size_t lo, size_t hi, std::vector<uint32_t>& left,
              std::vector<uint32_t>& right, const std::vector<uint32_t>& offsets, uint32_t& root) {
  // The range is half open. An empty one gives 0 for no child, which cannot be mistaken for a node
  // because the header lies at that offset.
  if (lo >= hi) {
    root = 0;
    return;
  }
  // For three names the range 0 to 3 gives mid 1, with one node on each side. For four, mid is 2,
  // with two nodes on the left and one on the right.
  const size_t mid = lo + (hi - lo) / 2;
  const size_t node = sorted[mid];
  root = offsets[node];
  // The recursion writes the child's offset straight into left[node] through the reference root.
  // That works because the vectors have their full size beforehand and do not grow here.
  balanced(sorted, lo, mid, left, right, offsets, left[node]);
  balanced(sorted, mid + 1, hi, left, right, offsets, right[node]);
}

// A tree whose walk (node, left subtree, right subtree) visits the nodes in
// their order.
uint32_t in_walk_order(size_t lo, size_t hi, std::vector<uint32_t>& left, std::vector<uint32_t>& right,
                       const std::vector<uint32_t>& offsets) {
  if (lo >= hi) return 0;
  // The node at lo is visited first, and the rest is halved to keep the tree shallow. For 0 to 5
  // the split is 3: nodes 1 and 2 go left, 3 and 4 go right, and the walk gives 0, 1, 2, 3, 4.
  const size_t split = lo + 1 + (hi - lo - 1) / 2;
  left[lo] = in_walk_order(lo + 1, split, left, right, offsets);
  right[lo] = in_walk_order(split, hi, left, right, offsets);
  return offsets[lo];
}

class Compiler {
 public:
  // Laid out from the skin's sorted form, so that the same content always
  // makes the same bytes, whatever the order of the source.
  explicit Compiler(const Skin& skin) : skin_(skin) { normalise(skin_); }

  liba::LoadResult<std::vector<uint8_t>> run() {
    check_and_collect();
    // The layout relies on the checks: it copies the fixed texts and resolutions into the header
    // without testing their length, and it casts picture indexes to a byte.
    if (error_.empty()) lay_out();
    if (!error_.empty()) return liba::LoadResult<std::vector<uint8_t>>::failure(platform::from_utf8(error_));
    return out_.take();
  }

 private:
  void fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

  void check_node(const Node& node, const std::string& where) {
    // Names have to be unique within one table only, so an int and a text of the same node may
    // share a name.
    for (Table t : fmt::all_tables) {
      std::vector<std::u16string> names;
      for (const Property& p : node.properties)
        if (p.table() == t) names.push_back(p.name);
      std::sort(names.begin(), names.end());
      if (auto twin = std::adjacent_find(names.begin(), names.end()); twin != names.end())
        fail(where + " has two properties of one type named " + utf8(*twin));
    }
    // Pictures and fonts that only a property mentions are appended to the declared ones, so that
    // they get an index too.
    for (const Property& p : node.properties) {
      if (const auto* picture = std::get_if<PictureValue>(&p.value)) index_of(pictures_, picture->picture);
      if (const auto* font = std::get_if<FontValue>(&p.value)) index_of(fonts_, font->description);
    }
  }

  // Adds the name if it is missing. During the layout it only looks up, because check_node has
  // entered each name by then; growth at that point would contradict the counts already in the
  // header.
  static uint32_t index_of(std::vector<std::u16string>& list, const std::u16string& name) {
    const auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end()) return static_cast<uint32_t>(it - list.begin());
    list.push_back(name);
    return static_cast<uint32_t>(list.size() - 1);
  }

  // Sorts its own copy, which brings equal names side by side for adjacent_find and leaves the
  // caller's order alone.
  void check_names(std::vector<std::u16string> names, const std::string& what) {
    std::sort(names.begin(), names.end());
    if (auto twin = std::adjacent_find(names.begin(), names.end()); twin != names.end())
      fail("two " + what + " are named " + utf8(*twin));
  }

  void check_and_collect() {
    // size() counts UTF-16 units, so a character outside the basic plane uses up two of the 31.
    if (skin_.version.size() > 31) fail("the version text has more than 31 characters");
    if (skin_.devices.size() > 31) fail("the device letters are more than 31 characters");
    if (skin_.version.find(u'\0') != std::u16string::npos || skin_.devices.find(u'\0') != std::u16string::npos)
      fail("the version and device letters cannot hold a NUL");
    if (skin_.resolutions.size() > fmt::resolution_entries) fail("a skin holds at most 32 resolutions");
    pictures_ = skin_.pictures;
    fonts_ = skin_.fonts;
    for (const Form& form : skin_.forms) {
      check_node(form, "form " + utf8(form.name));
      std::vector<std::u16string> controls;
      for (const Node& control : form.controls) {
        check_node(control, "control " + utf8(control.name) + " of form " + utf8(form.name));
        controls.push_back(control.name);
      }
      check_names(controls, "controls of form " + utf8(form.name));
    }
    std::vector<std::u16string> kinds;
    for (const Node& kind : skin_.kinds) {
      check_node(kind, "kind " + utf8(kind.name));
      kinds.push_back(kind.name);
    }
    check_names(kinds, "kinds");
    // Has to follow the loops above, when each picture has its final index. The index is stored in
    // one byte: 255 is the last that fits, and 256 would come out as 0.
    each_node([&](const Node& node) {
      for (const Property& p : node.properties)
        if (const auto* picture = std::get_if<PictureValue>(&p.value))
          if (index_of(pictures_, picture->picture) > 255)
            fail("picture " + utf8(picture->picture) + " is past the first 256 pictures, which properties reach");
    });
    for (const std::u16string& picture : pictures_)
      if (!stays_in_folder(picture))
        fail("picture " + utf8(picture) + " leaves the skin's folder: a picture name is not absolute and holds no ..");
  }

  // Pictures are members of the archive and files beside the skin, found by
  // their names: a name must not lead out of that folder.
  static bool stays_in_folder(const std::u16string& name) {
    if (!name.empty() && (name[0] == u'/' || name[0] == u'\\')) return false;
    // Whole parts between slashes of either kind are compared: a..b/c passes with the parts a..b
    // and c, while a/../b fails at its second part. At the last part end is npos, and substr takes
    // the rest.
    size_t start = 0;
    for (;;) {
      const size_t end = name.find_first_of(u"/\\", start);
      if (name.substr(start, end - start) == u"..") return false;
      if (end == std::u16string::npos) return true;
      start = end + 1;
    }
  }

  // Texts that entries name by 16-bit offsets, each written once.
  uint32_t short_text(const std::u16string& text) {
    // A text seen before returns its known offset and writes nothing. Only the start has to be
    // within reach: a text that begins at 65534 is accepted although it runs on past the limit.
    auto [it, added] = short_texts_.try_emplace(text, 0);
    if (added) it->second = out_.text(text);
    if (it->second > 0xFFFF)
      fail("the texts of properties and auto controls run past the first 65536 bytes of the skin, where 16-bit "
           "offsets reach");
    return it->second;
  }

  template <typename Visit>
  void each_node(Visit visit) {
    // A form comes before its controls, and kinds come last. The order decides where the texts of
    // properties land, so changing it changes the bytes of the output.
    for (const Form& form : skin_.forms) {
      visit(static_cast<const Node&>(form));
      for (const Node& control : form.controls) visit(control);
    }
    for (const Node& kind : skin_.kinds) visit(kind);
  }

  // Must run on the empty buffer, because the header offsets are used as absolute positions. The
  // offset of the names and the two tree roots stay 0 until lay_out knows them.
  void write_header() {
    out_.reserve(fmt::header_size);
    for (uint32_t i = 0; i < 4; ++i) out_.put16(2 * i, fmt::magic[i]);
    for (size_t i = 0; i < skin_.version.size(); ++i)
      out_.put16(fmt::version_offset + static_cast<uint32_t>(2 * i), skin_.version[i]);
    for (size_t i = 0; i < skin_.devices.size(); ++i)
      out_.put16(fmt::devices_offset + static_cast<uint32_t>(2 * i), skin_.devices[i]);
    for (size_t i = 0; i < skin_.resolutions.size(); ++i) {
      const uint32_t at = fmt::resolutions_offset + static_cast<uint32_t>(i) * fmt::resolution_entry_size;
      out_.put32(at, static_cast<uint32_t>(skin_.resolutions[i].width));
      out_.put32(at + 4, static_cast<uint32_t>(skin_.resolutions[i].height));
    }
    // Counts the completed lists, including what only properties mention, as the names block holds
    // those too.
    out_.put32(fmt::picture_count_offset, static_cast<uint32_t>(pictures_.size()));
    out_.put32(fmt::font_count_offset, static_cast<uint32_t>(fonts_.size()));
  }

  // Offsets for each table, indexed by the value of Table.
  struct Tables {
    uint32_t begin[6] = {};
    uint32_t end[6] = {};
  };

  Tables write_tables(const Node& node) {
    Tables tables;
    for (Table t : fmt::all_tables) {
      std::vector<const Property*> entries;
      for (const Property& p : node.properties)
        if (p.table() == t) entries.push_back(&p);
      // Sorted by UTF-16 unit, the same comparison that orders the search trees.
      std::sort(entries.begin(), entries.end(), [](const Property* a, const Property* b) { return a->name < b->name; });
      const size_t i = static_cast<size_t>(t);
      // Padding has to come before begin is taken, or the table would start on the padding.
      out_.align();
      tables.begin[i] = out_.size();
      for (const Property* p : entries) write_entry(*p);
      tables.end[i] = out_.size();
      // A table without entries is marked by 0 and 0 and not by an empty range at the current
      // position.
      if (entries.empty()) tables.begin[i] = tables.end[i] = 0;
    }
    return tables;
  }

  void write_entry(const Property& p) {
    // Texts are resolved before the entry is reserved. As lay_out has written them all already,
    // nothing is appended here, and the entries of a table stay adjacent.
    const uint32_t name = short_text(p.name);
    const uint32_t value = p.table() == Table::string ? short_text(std::get<std::u16string>(p.value)) : 0;
    const uint32_t at = out_.reserve(fmt::entry_size(p.table()));
    out_.put16(at, static_cast<uint16_t>(name));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            out_.put32(at + fmt::integer_value, static_cast<uint32_t>(v));
          } else if constexpr (std::is_same_v<T, PointValue>) {
            out_.put16(at + 2, static_cast<uint16_t>(v.x));
            out_.put16(at + 4, static_cast<uint16_t>(v.y));
          } else if constexpr (std::is_same_v<T, std::u16string>) {
            out_.put16(at + fmt::string_value, static_cast<uint16_t>(value));
          } else if constexpr (std::is_same_v<T, PictureValue>) {
            for (uint32_t i = 0; i < 8; ++i) out_.put16(at + fmt::picture_corners + 2 * i, v.corners[i]);
            // The cast loses nothing, since check_and_collect refused any index above 255.
            out_.put8(at + fmt::picture_index, static_cast<uint8_t>(index_of(pictures_, v.picture)));
            out_.put8(at + fmt::picture_stretch, v.stretch ? 1 : 0);
          } else if constexpr (std::is_same_v<T, ColourValue>) {
            out_.put8(at + 2, v.red);
            out_.put8(at + 3, v.green);
            out_.put8(at + 4, v.blue);
            out_.put8(at + 5, v.fourth);
          } else {
            // A font entry holds the index into the fonts, at the same place where an integer
            // entry holds its number.
            out_.put32(at + fmt::integer_value, index_of(fonts_, v.description));
          }
        },
        p.value);
  }

  void write_node(uint32_t at, uint32_t name, const Tables& tables, uint32_t left, uint32_t right) {
    out_.put32(at + fmt::node_left, left);
    out_.put32(at + fmt::node_right, right);
    out_.put32(at + fmt::node_name, name);
    for (Table t : fmt::all_tables) {
      const size_t i = static_cast<size_t>(t);
      out_.put32(at + fmt::table_begin(t), tables.begin[i]);
      out_.put32(at + fmt::table_end(t), tables.end[i]);
    }
  }

  // Node records of a list, their children to be filled in.
  struct Records {
    // Parallel lists: index i in each belongs to node i of the list given to records_for.
    std::vector<uint32_t> offsets, names, left, right;
    std::vector<Tables> tables;
  };

  // Names and tables are written first, so that the node records follow one another without a gap.
  // Reserving all records before any is filled gives each its offset, which the tree builders need
  // to link them. Node names are 32-bit offsets and so need not lie among the short texts.
  Records records_for(const std::vector<const Node*>& nodes, uint32_t bytes_each(const Node*)) {
    Records r;
    for (const Node* node : nodes) {
      r.names.push_back(out_.text(node->name));
      r.tables.push_back(write_tables(*node));
    }
    out_.align();
    for (const Node* node : nodes) r.offsets.push_back(out_.reserve(bytes_each(node)));
    r.left.assign(nodes.size(), 0);
    r.right.assign(nodes.size(), 0);
    return r;
  }

  static uint32_t plain_node(const Node*) { return fmt::node_size; }

  // Returns the offset of the root, or 0 for an empty list.
  uint32_t search_tree(const std::vector<const Node*>& nodes) {
    Records r = records_for(nodes, plain_node);
    std::vector<size_t> sorted(nodes.size());
    // Indexes are sorted and not the nodes, so that they still match the lists in Records. For the
    // names c, a, b sorted becomes 1, 2, 0, and node 2 is the root.
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return nodes[a]->name < nodes[b]->name; });
    uint32_t root = 0;
    balanced(sorted, 0, sorted.size(), r.left, r.right, r.offsets, root);
    for (size_t i = 0; i < nodes.size(); ++i) write_node(r.offsets[i], r.names[i], r.tables[i], r.left[i], r.right[i]);
    return root;
  }

  void lay_out() {
    write_header();
    // First the texts entries name, so that they lie where 16-bit offsets
    // reach.
    each_node([&](const Node& node) {
      for (const Property& p : node.properties) {
        // The offset is not needed yet: the call only places the text early, and write_entry looks
        // it up later.
        short_text(p.name);
        if (const auto* text = std::get_if<std::u16string>(&p.value)) short_text(*text);
      }
    });
    for (const Form& form : skin_.forms)
      for (const auto& [name, type] : form.autos) {
        short_text(name);
        short_text(type);
      }
    // One run of texts, pictures before fonts, each ended by its zero. Entries refer to them by
    // position in the lists, so the order must stay that of pictures_ and fonts_.
    if (!pictures_.empty() || !fonts_.empty()) {
      out_.put32(fmt::names_offset, out_.size());
      for (const std::u16string& picture : pictures_) out_.text(picture);
      for (const std::u16string& font : fonts_) out_.text(font);
    }
    std::vector<const Node*> kinds;
    for (const Node& kind : skin_.kinds) kinds.push_back(&kind);
    // search_tree grows the buffer, and put32 takes its address only after that has finished.
    out_.put32(fmt::kind_root_offset, search_tree(kinds));

    // Collected before the forms are written, since each form record holds the root of its
    // controls; index i belongs to form i.
    std::vector<uint32_t> control_roots;
    for (const Form& form : skin_.forms) {
      std::vector<const Node*> controls;
      for (const Node& control : form.controls) controls.push_back(&control);
      control_roots.push_back(search_tree(controls));
    }
    std::vector<const Node*> forms;
    for (const Form& form : skin_.forms) forms.push_back(&form);
    // A form record varies in size, as its auto controls follow the fixed part: form_autos bytes
    // plus one entry for each. The cast from Node is valid because this list holds forms only.
    Records r = records_for(forms, [](const Node* node) {
      return fmt::form_autos + static_cast<uint32_t>(static_cast<const Form*>(node)->autos.size()) * fmt::auto_control_size;
    });
    out_.put32(fmt::form_root_offset, in_walk_order(0, forms.size(), r.left, r.right, r.offsets));
    for (size_t i = 0; i < forms.size(); ++i) {
      write_node(r.offsets[i], r.names[i], r.tables[i], r.left[i], r.right[i]);
      const Form& form = skin_.forms[i];
      out_.put32(r.offsets[i] + fmt::form_control_root, control_roots[i]);
      out_.put32(r.offsets[i] + fmt::form_auto_count, static_cast<uint32_t>(form.autos.size()));
      for (size_t a = 0; a < form.autos.size(); ++a) {
        const uint32_t at = r.offsets[i] + fmt::form_autos + static_cast<uint32_t>(a) * fmt::auto_control_size;
        // Both texts were placed at the start of the layout, so these calls only look up offsets,
        // already checked to fit 16 bits.
        out_.put16(at, static_cast<uint16_t>(short_text(form.autos[a].first)));
        out_.put16(at + 2, static_cast<uint16_t>(short_text(form.autos[a].second)));
      }
    }
  }

  // The layout keeps pointers to the nodes in this copy, so it must not change after the checks.
  Skin skin_;
  std::vector<std::u16string> pictures_;
  std::vector<std::u16string> fonts_;
  // Offset of each text already written for 16-bit use.
  std::map<std::u16string, uint32_t> short_texts_;
  Bytes out_;
  std::string error_;
};

}  // namespace

liba::LoadResult<std::vector<uint8_t>> compile_skin(const Skin& skin) { return Compiler(skin).run(); }

liba::LoadResult<void> loadable_by_the_program(const Skin& skin, const std::vector<uint8_t>& binary) {
  using Status = liba::LoadResult<void>;
  const fmt::SkinBytes written(binary);
  Status checked = fmt::check_header(written);
  // The structure is examined only if the header passed, so the reason given is that of the first
  // check to fail.
  if (checked.ok()) checked = fmt::check_structure(written);
  if (!checked.ok()) return Status::failure(u"the program would refuse the skin: " + checked.reason());
  std::set<rirezar::FontDescription> fonts;
  // The set holds parsed descriptions, so two spellings that parse to the same font count once.
  // Exactly max_distinct_fonts is still accepted.
  for (const std::u16string& font : skin.fonts) fonts.insert(rirezar::parse_font_description(font, 1));
  if (fonts.size() > fmt::max_distinct_fonts)
    return Status::failure(u"the program would refuse the skin: it makes " +
                           platform::from_utf8(std::to_string(fonts.size())) + u" fonts, more than " +
                           platform::from_utf8(std::to_string(fmt::max_distinct_fonts)));
  return Status::success();
}

}  // namespace skinc
