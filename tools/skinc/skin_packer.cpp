/*
 * Builds a skin file from a source and a folder of pictures. compile_source fills a Compiled with
 * the skin and its binary, gather_pictures uses the skin's picture list to collect archive members
 * and copy loose files, and build_skin_file writes the result. The helpers report errors as UTF-8
 * text, where an empty string means success, and failure turns that text into a LoadResult.
 */
#include "tools/skinc/skin_packer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/text/utf.h"
#include "tools/skinc/skin_writer.h"
#include "tools/skinc/zip_writer.h"

namespace skinc {
namespace {

namespace fs = std::filesystem;

// Replaces whatever `bytes` held. An empty file counts as read and gives no bytes.
bool read_bytes(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The stream is tested once, after the write, which also catches a file that could not be opened.
bool write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

struct Compiled {
  Skin skin;
  std::vector<uint8_t> binary;
};

// Reads, parses and compiles the source into a binary skin the program
// loads. Errors in UTF-8, for the messages of the tool.
std::string compile_source(const std::string& source_path, Compiled& out) {
  std::vector<uint8_t> source_bytes;
  if (!read_bytes(source_path, source_bytes)) return source_path + ": cannot read";
  liba::LoadResult<Skin> parsed = parse_skin_source(std::string(source_bytes.begin(), source_bytes.end()));
  if (!parsed.ok()) return source_path + ": " + platform::to_utf8(parsed.reason());
  out.skin = std::move(parsed).value();
  // Must come before compile_skin, so that pictures and fonts named only by properties are in the
  // lists it gets. gather_pictures later goes through the same completed list.
  complete_lists(out.skin);
  liba::LoadResult<std::vector<uint8_t>> binary = compile_skin(out.skin);
  if (!binary.ok()) return source_path + ": " + platform::to_utf8(binary.reason());
  out.binary = std::move(binary).value();
  // Checked before build_skin_file touches the disk, so a binary that is refused here leaves an
  // existing output alone.
  const liba::LoadResult<void> loadable = loadable_by_the_program(out.skin, out.binary);
  if (!loadable.ok()) return source_path + ": " + platform::to_utf8(loadable.reason());
  return {};
}

// Adds the GIF and BMP files of each picture of the list, with their
// variants, to the members, and copies PNG and JPEG files beside the skin.
std::string gather_pictures(const Skin& skin, const fs::path& folder, const fs::path& beside,
                            std::vector<ArchiveMember>& members, PackedSkin& packed) {
  for (const std::u16string& name : skin.pictures) {
    const std::string stem = platform::to_utf8(name);
    bool found = false;
    for (const char* variant : {"", "_1", "_8", "_x2", "_x2_1", "_x2_8"})
      for (const char* extension : {".gif", ".bmp", ".png", ".jpg"}) {
        // Each name is tried with 6 variants and 4 extensions, 24 files in all, and those that
        // exist are all taken: play_8 with .bmp gives play_8.bmp.
        const std::string file = stem + variant + extension;
        const fs::path path = folder / file;
        std::error_code error;
        if (!fs::is_regular_file(path, error)) continue;
        // Only the plain name counts, in any of the four formats; play_x2.png alone leaves `found`
        // false.
        if (variant[0] == '\0') found = true;
        const bool loose = std::string(extension) == ".png" || std::string(extension) == ".jpg";
        if (!loose) {
          members.push_back({file, {}});
          if (!read_bytes(path, members.back().bytes)) return path.string() + ": cannot read";
          packed.members.push_back(file);
        } else if (!fs::equivalent(folder, beside, error)) {
          fs::create_directories(beside, error);
          // Sets the error anew, so a folder that could not be made shows up here as a failed
          // copy.
          fs::copy_file(path, beside / file, fs::copy_options::overwrite_existing, error);
          if (error) return (beside / file).string() + ": cannot write";
          packed.copied.push_back(file);
        }
      }
    // The prescaled variant serves scale 2 only: at scale 1 the skin would
    // have no picture.
    if (!found) return "picture " + stem + ": no " + stem + ".gif, .bmp, .png or .jpg in " + folder.string();
  }
  return {};
}

liba::LoadResult<PackedSkin> failure(const std::string& error) {
  return liba::LoadResult<PackedSkin>::failure(platform::from_utf8(error));
}

}  // namespace

liba::LoadResult<PackedSkin> build_skin_file(const std::string& source_path, const std::string& output_path,
                                             const std::string& picture_folder, bool plain) {
  Compiled compiled;
  if (std::string error = compile_source(source_path, compiled); !error.empty()) return failure(error);
  const fs::path output(output_path);
  std::error_code made;
  // The error is not looked at, because without the folder the later write fails and reports the
  // output path.
  if (output.has_parent_path()) fs::create_directories(output.parent_path(), made);
  PackedSkin packed;
  if (plain) {
    if (!write_bytes(output, compiled.binary)) return failure(output_path + ": cannot write");
    return packed;
  }
  // For out/blue.zip the first member is blue.skin.
  std::vector<ArchiveMember> members{{output.stem().string() + ".skin", compiled.binary}};
  // A bare file name has an empty parent path; "." gives gather_pictures a real folder to compare
  // and copy to.
  const fs::path beside = output.has_parent_path() ? output.parent_path() : fs::path(".");
  if (std::string error = gather_pictures(compiled.skin, fs::path(picture_folder), beside, members, packed);
      !error.empty())
    return failure(error);
  // Written last, so a missing picture leaves no new archive, though loose pictures may have been
  // copied by then.
  if (!write_bytes(output, stored_archive(members))) return failure(output_path + ": cannot write");
  return packed;
}

}  // namespace skinc
