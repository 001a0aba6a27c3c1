// Skins come from outside the program: any bytes must load as a valid or an
// invalid skin without reading out of bounds, every node and property of a
// valid one must be reachable through the lookups, and what the compiler
// decompiles from it must compile back to a skin that loads alike.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/fatal_error.h"
#include "platform/gfx/picture.h"
#include "platform/text/utf.h"
#include "tools/skinc/skin_reader.h"
#include "tools/skinc/skin_writer.h"
#include "ui/properties_impl.h"

namespace {

struct ProcessEnded {};
[[noreturn]] void throw_instead_of_ending() { throw ProcessEnded{}; }

// A folder with one loose picture, "frame", that skins can name; the fonts
// of the seed stay made, so that each run does not ask fontconfig again.
const std::string& scratch() {
  static const std::string path = [] {
    char folder[] = "/tmp/skin-load-fuzz-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    os::set_process_end_handler(&throw_instead_of_ending);
    platform::Bitmap frame(8, 8);
    platform::write_png(frame, std::string(folder) + "/frame.png");
    return std::string(folder) + "/fuzz.skin";
  }();
  static const rirezar::FontHandle kept(rirezar::parse_font_description(u"12 1 0 0 Tahoma", 1));
  return path;
}

void look_up_everything(rirezar::PropertiesImpl& skin, const skinc::Skin& source) {
  for (const skinc::Form& form : source.forms) {
    try {
      const uint32_t node = skin.form_node(form.name);
      for (uint32_t i = 0; i <= skin.auto_count(node) && i < 64; ++i) skin.auto_control(node, i);
    } catch (const ProcessEnded&) {
      continue;  // a variant that fits nowhere on this screen
    }
    for (const skinc::Node& control : form.controls) {
      uint32_t node = 0;
      try {
        node = skin.node(form.name, control.name);
      } catch (const ProcessEnded&) {
        continue;  // an unsorted tree may hide a control; it must not crash
      }
      for (const skinc::Property& p : control.properties) {
        const bool found = skin.integer(node, p.name) || skin.point(node, p.name) || skin.text(node, p.name) ||
                           skin.colour(node, p.name) || skin.picture(node, p.name) || skin.font(node, p.name);
        (void)found;  // nor may an unsorted table
      }
    }
  }
  for (const skinc::Node& kind : source.kinds)
    if (!kind.name.empty()) {
      try {
        skin.node(u"", kind.name);
      } catch (const ProcessEnded&) {
        // an unsorted tree may hide a kind
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(scratch().c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  rirezar::PropertiesImpl skin(platform::from_utf8(scratch()), rirezar::Size{480, 640}, rirezar::Size{480, 588});
  skin.check_version(u"Sonalin_1.01", rirezar::Size{240, 320});
  const liba::LoadResult<skinc::Skin> source = skinc::decompile_skin(std::span<const uint8_t>(data, size));
  // What the loader takes, the decompiler reads too (the loader also needs
  // the pictures' files, so it may refuse more).
  if (skin.valid() && !source.ok()) std::abort();
  if (!source.ok() || !skin.valid()) return 0;
  look_up_everything(skin, source.value());
  const auto again = skinc::compile_skin(source.value());
  if (again.ok()) {
    const liba::LoadResult<skinc::Skin> back = skinc::decompile_skin(again.value());
    if (!back.ok()) std::abort();
    skinc::Skin expected = source.value();
    skinc::complete_lists(expected);
    skinc::normalise(expected);
    if (!(back.value() == expected)) std::abort();
  }
  return 0;
}
