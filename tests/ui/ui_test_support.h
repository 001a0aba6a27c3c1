#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "base/log.h"
#include "platform/gfx/bitmap.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/device.h"
#include "platform/text/utf.h"
#include "tests/support/fatal_end.h"
#include "platform/gfx/picture.h"
#include "tests/support/test_environment.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"
#include "tools/skinc/zip_writer.h"
#include "ui/device_class.h"

namespace ui_test {

// The program plays that device from now on; the framework asks the device
// class again.
inline void as_device(const platform::DeviceDescription& description) {
  platform::set_device(description);
  rirezar::forget_device_class();
}
inline void as_device(const char16_t* platform_type) {
  platform::DeviceDescription d;
  d.platform_type = platform_type;
  as_device(d);
}

inline std::string as_string(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline std::vector<uint8_t> as_bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

using platform::encode_bmp24;

inline platform::Bitmap solid(int32_t w, int32_t h, platform::Pixel p) {
  platform::Bitmap b(w, h);
  for (platform::Pixel& q : b.pixels()) q = p;
  return b;
}

// A bitmap whose every pixel is different, so a copy shows where each one
// came from: red = x, green = y, blue = a tag.
inline platform::Bitmap numbered(int32_t w, int32_t h, uint8_t tag = 0x40) {
  platform::Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.set_pixel(x, y, (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | tag);
  return b;
}

// The binary skin of a source; the test fails when it does not compile.
inline std::vector<uint8_t> compiled(const std::string& source) {
  const auto parsed = skinc::parse_skin_source(source);
  EXPECT_TRUE(parsed.ok()) << platform::to_utf8(parsed.reason());
  const auto binary = skinc::compile_skin(parsed.value());
  EXPECT_TRUE(binary.ok()) << platform::to_utf8(binary.reason());
  return binary.value();
}

// Writes an archive of stored members; returns its path.
inline std::string write_archive(const std::string& path, const std::vector<skinc::ArchiveMember>& members) {
  sonalin_test::write_file(path, as_string(skinc::stored_archive(members)));
  return path;
}

inline std::u16string wide(const std::string& s) { return platform::from_utf8(s); }

inline void set_logging(bool on) {
  namespace reg = platform::registry;
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(on ? 1 : 0)));
  os::get_log();  // switches the sink now: a log switched on starts a new file
}

// The log file as narrow text (the lines checked are ASCII).
inline std::string log_text() {
  const std::string raw = sonalin_test::read_file(sonalin_test::log_file());
  std::string text;
  for (size_t i = 2; i + 1 < raw.size(); i += 2) text.push_back(raw[i]);
  return text;
}

// Runs the code, which must end the program through fatal_error; answers
// what the log says of it ("Gluck: <message> @ <place>").
template <typename Code>
std::string fatal_message(Code code) {
  set_logging(true);
  const size_t before = log_text().size();
  EXPECT_TRUE(sonalin_test::run_to_fatal_end(code).ended) << "the program did not end";
  const std::string log = log_text().substr(before);
  const size_t at = log.find("Gluck: ");
  return at == std::string::npos ? std::string() : log.substr(at);
}

}  // namespace ui_test
