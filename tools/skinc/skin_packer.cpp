#include "tools/skinc/skin_packer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/text/utf.h"
#include "tools/skinc/skin_writer.h"
#include "tools/skinc/zip_writer.h"

namespace skinc {
namespace {

namespace fs = std::filesystem;

bool read_bytes(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

Result<PackedSkin> build_skin_file(const std::string& source_path, const std::string& output_path,
                                   const std::string& picture_folder, bool plain) {
  Result<PackedSkin> result;
  std::vector<uint8_t> source_bytes;
  if (!read_bytes(source_path, source_bytes)) {
    result.error = source_path + ": cannot read";
    return result;
  }
  Result<Skin> parsed = parse_skin_source(std::string(source_bytes.begin(), source_bytes.end()));
  if (!parsed.ok()) {
    result.error = source_path + ": " + parsed.error;
    return result;
  }
  complete_lists(parsed.value);
  Result<std::vector<uint8_t>> binary = compile_skin(parsed.value);
  if (binary.ok()) binary.error = refused_by_the_program(parsed.value, binary.value);
  if (!binary.ok()) {
    result.error = source_path + ": " + binary.error;
    return result;
  }
  const fs::path output(output_path);
  std::error_code made;
  if (output.has_parent_path()) fs::create_directories(output.parent_path(), made);
  if (plain) {
    if (!write_bytes(output, binary.value)) result.error = output_path + ": cannot write";
    return result;
  }
  std::vector<ArchiveMember> members{{output.stem().string() + ".skin", binary.value}};
  const fs::path folder(picture_folder);
  const fs::path beside = output.has_parent_path() ? output.parent_path() : fs::path(".");
  for (const std::u16string& name : parsed.value.pictures) {
    const std::string stem = platform::to_utf8(name);
    bool found = false;
    for (const char* variant : {"", "_1", "_8", "_x2", "_x2_1", "_x2_8"})
      for (const char* extension : {".gif", ".bmp", ".png", ".jpg"}) {
        const std::string file = stem + variant + extension;
        const fs::path path = folder / file;
        std::error_code error;
        if (!fs::is_regular_file(path, error)) continue;
        if (variant[0] == '\0') found = true;
        const bool loose = std::string(extension) == ".png" || std::string(extension) == ".jpg";
        if (!loose) {
          members.push_back({file, {}});
          if (!read_bytes(path, members.back().bytes)) result.error = path.string() + ": cannot read";
          result.value.members.push_back(file);
        } else if (!fs::equivalent(folder, beside, error)) {
          fs::create_directories(beside, error);
          fs::copy_file(path, beside / file, fs::copy_options::overwrite_existing, error);
          if (error) result.error = (beside / file).string() + ": cannot write";
          result.value.copied.push_back(file);
        }
      }
    // The prescaled variant serves scale 2 only: at scale 1 the skin would
    // have no picture.
    if (!found) result.error = "picture " + stem + ": no " + stem + ".gif, .bmp, .png or .jpg in " + folder.string();
    if (!result.ok()) return result;
  }
  if (!write_bytes(output, stored_archive(members))) result.error = output_path + ": cannot write";
  return result;
}

}  // namespace skinc
