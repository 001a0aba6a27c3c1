/*
 * Finds the binary skin behind a path and reads it into memory. Archive members are tried first,
 * and the plain file is opened when none is a skin; both go through one reader that enforces the
 * size limit and detects short data.
 */
#include "ui/skin_file.h"

#include <string>

#include "base/file.h"
#include "base/paths.h"
#include "platform/text/utf.h"
#include "ui/skin_format.h"

namespace rirezar {
namespace {

using Result = liba::LoadResult<SkinFileBytes>;

bool is_skin_member(const std::u16string& name) {
  const std::u16string lower = os::expand_path_lower(name);
  // The length test comes first, since size() - 5 would wrap round for a shorter name.
  return lower.size() >= 5 && lower.compare(lower.size() - 5, 5, u".skin") == 0;
}

std::u16string decimal(uint64_t value) { return platform::from_utf8(std::to_string(value)); }

// Never more than the source holds, whatever a size field says, and nothing
// of a skin too large to be loaded.
Result read_whole(liba::StreamReader& source, uint32_t present, SkinFileBytes out, const std::u16string& what) {
  const uint32_t size = source.size();
  if (size > skin_format::max_skin_bytes)
    return Result::failure(what + u" holds " + decimal(size) + u" bytes, more than any skin may (" +
                           decimal(skin_format::max_skin_bytes) + u")");
  // Memory is taken for what is present, not for the stated size: with 1000 bytes stated and 600
  // present, at most 600 are read and the skin counts as cut off.
  out.bytes.resize(present);
  out.bytes.resize(source.read(out.bytes.data(), present));
  if (out.bytes.size() != size) {
    std::u16string reason =
        what + u" is cut off: " + decimal(out.bytes.size()) + u" of its " + decimal(size) + u" bytes are there";
    return Result::failure(std::move(reason), std::move(out));
  }
  return out;
}

}  // namespace

Result read_skin_file(const std::u16string& path) {
  liba::ZipFile archive(path);
  return read_skin_file(archive, path);
}

Result read_skin_file(liba::ZipFile& archive, const std::u16string& path) {
  // The first skin member decides: if reading it fails, neither later members nor the plain file
  // are tried.
  for (std::u16string member = archive.next_member(); !member.empty(); member = archive.next_member()) {
    if (!is_skin_member(member)) continue;
    SkinFileBytes out;
    out.from_archive = true;
    return read_whole(archive, archive.member_bytes_present(), std::move(out), u"the archive's member " + member);
  }
  os::File file(path, os::File::read_mode);
  if (!file.is_open()) return Result::failure(u"cannot open the file", SkinFileBytes{});
  return read_whole(file, file.size(), SkinFileBytes{}, u"the file");
}

}  // namespace rirezar
