#include "ui/skin_file.h"

#include "base/file.h"
#include "base/paths.h"
#include "base/zip_file.h"

namespace rirezar {
namespace {

bool is_skin_member(const std::u16string& name) {
  const std::u16string lower = os::expand_path_lower(name);
  return lower.size() >= 5 && lower.compare(lower.size() - 5, 5, u".skin") == 0;
}

}  // namespace

SkinFileBytes read_skin_file(const std::u16string& path) {
  SkinFileBytes out;
  liba::ZipFile archive(path);
  for (std::u16string member = archive.next_member(); !member.empty(); member = archive.next_member()) {
    if (!is_skin_member(member)) continue;
    // Never more than the archive holds, whatever the member's size says.
    out.bytes.resize(archive.member_bytes_present());
    out.bytes.resize(archive.read(out.bytes.data(), static_cast<uint32_t>(out.bytes.size())));
    out.from_archive = true;
    out.complete = out.bytes.size() == archive.size();
    return out;
  }
  os::File file(path, os::File::read_mode);
  out.bytes.resize(file.size());
  out.bytes.resize(file.read(out.bytes.data(), static_cast<uint32_t>(out.bytes.size())));
  out.complete = file.is_open() && out.bytes.size() == file.size();
  return out;
}

}  // namespace rirezar
