#include "ui/skin_file.h"

#include "base/file.h"
#include "base/paths.h"
#include "ui/skin_format.h"

namespace rirezar {
namespace {

bool is_skin_member(const std::u16string& name) {
  const std::u16string lower = os::expand_path_lower(name);
  return lower.size() >= 5 && lower.compare(lower.size() - 5, 5, u".skin") == 0;
}

// Never more than the source holds, whatever a size field says, and nothing
// of a skin too large to be loaded.
void read_whole(liba::StreamReader& source, uint32_t present, SkinFileBytes& out) {
  if (present > skin_format::max_skin_bytes) return;
  out.bytes.resize(present);
  out.bytes.resize(source.read(out.bytes.data(), present));
  out.complete = out.bytes.size() == source.size();
}

}  // namespace

SkinFileBytes read_skin_file(const std::u16string& path) {
  liba::ZipFile archive(path);
  return read_skin_file(archive, path);
}

SkinFileBytes read_skin_file(liba::ZipFile& archive, const std::u16string& path) {
  SkinFileBytes out;
  for (std::u16string member = archive.next_member(); !member.empty(); member = archive.next_member()) {
    if (!is_skin_member(member)) continue;
    out.from_archive = true;
    read_whole(archive, archive.member_bytes_present(), out);
    return out;
  }
  os::File file(path, os::File::read_mode);
  if (file.is_open()) read_whole(file, file.size(), out);
  return out;
}

}  // namespace rirezar
