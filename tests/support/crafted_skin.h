#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"
#include "ui/skin_format.h"

namespace sonalin_test {

// A skin made to be expensive: one form whose string table has `entries`
// entries, each pointing at another place in one long stretch of text that
// runs from below 64 KiB to the end of a file of `bytes` bytes, where a NUL
// ends it (at either alignment: entries point at odd offsets too). A check
// that reads each text from its start reads the stretch once per entry. For
// the tests and benchmarks of loading skins.
inline std::vector<uint8_t> crafted_skin(uint32_t bytes, uint32_t entries) {
  namespace fmt = rirezar::skin_format;
  std::vector<uint8_t> skin =
      skinc::compile_skin(skinc::parse_skin_source("version \"Sonalin_1.01\" form F { text T \"v\" }").value()).value();
  const fmt::SkinBytes base(skin);
  const uint32_t form = base.u32(fmt::form_root_offset);
  const uint32_t name = base.u16(base.u32(form + fmt::table_begin(fmt::Table::string)));
  const uint32_t first = static_cast<uint32_t>(skin.size());
  // No two zero bytes in a row anywhere in the stretch, at either alignment.
  skin.resize(0x10000, 0x41);
  auto put16 = [&](uint32_t v) {
    skin.push_back(static_cast<uint8_t>(v));
    skin.push_back(static_cast<uint8_t>(v >> 8));
  };
  const uint32_t table = static_cast<uint32_t>(skin.size());
  for (uint32_t i = 0; i < entries; ++i) {
    put16(name);
    put16(first + i % (0x10000 - first));
  }
  const uint32_t table_end = static_cast<uint32_t>(skin.size());
  skin.resize(std::max<size_t>(skin.size() + 3, bytes) - 3, 0x41);
  skin.insert(skin.end(), 3, 0);
  for (int i = 0; i < 4; ++i) {
    skin[form + fmt::table_begin(fmt::Table::string) + i] = static_cast<uint8_t>(table >> (8 * i));
    skin[form + fmt::table_end(fmt::Table::string) + i] = static_cast<uint8_t>(table_end >> (8 * i));
  }
  return skin;
}

}  // namespace sonalin_test
