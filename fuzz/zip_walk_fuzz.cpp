// Skin archives come from outside the program: any bytes must walk to an
// end, never hand out more of a member than its size or the file holds, and
// the pictures looked for in them must load or fail cleanly, through the
// decompressor or the program's own BMP reader.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/zip_file.h"
#include "platform/text/utf.h"
#include "ui/zipped_image.h"

namespace {

const std::string& scratch() {
  static const std::string path = [] {
    char folder[] = "/tmp/zip-walk-fuzz-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    return std::string(folder) + "/skin.zip";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(scratch().c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::u16string path = platform::from_utf8(scratch());

  liba::ZipFile zip(path);
  std::vector<uint8_t> bytes;
  std::u16string first;
  for (std::u16string name = zip.next_member(); !name.empty(); name = zip.next_member()) {
    if (first.empty()) first = name;
    // A header may place its data past the end: then none of it is there.
    if (zip.member_bytes_present() > zip.size() || (zip.member_offset() >= size && zip.member_bytes_present() != 0))
      std::abort();
    bytes.resize(zip.member_bytes_present());
    if (zip.read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) std::abort();
    if (zip.tell() != bytes.size() || zip.read(bytes.data(), 1) > (bytes.size() < zip.size() ? 1u : 0u)) std::abort();
  }
  if (!first.empty() && !zip.find_member(first)) std::abort();

  for (bool decompressor : {true, false}) {
    rirezar::set_image_decompressor_present(decompressor);
    liba::ZipFile archive(path);
    const liba::LoadResult<platform::Bitmap> picture = rirezar::load_zipped_image(u"pic", u"/nonexistent", archive, 0);
    if (!picture.ok() && !picture.value().empty()) std::abort();
  }
  return 0;
}
