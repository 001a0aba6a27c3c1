// skinc: compiles skin sources into skin files, and turns skin files back
// into sources.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/text/utf.h"
#include "tools/skinc/skin_packer.h"
#include "tools/skinc/skin_reader.h"

namespace {

// Returns the exit code 2 so that callers can return the call itself; a failure in the work gives
// 1 instead.
int usage() {
  std::fputs(
      "usage: skinc compile SOURCE OUTPUT [--pictures FOLDER] [--plain]\n"
      "       skinc decompile SKIN [OUTPUT]\n"
      "compile: SOURCE is a skin source; OUTPUT becomes an archive of the binary skin and\n"
      "  its GIF and BMP pictures (from FOLDER, by default the source's folder); PNG and\n"
      "  JPEG pictures are copied beside OUTPUT. --plain writes the binary skin alone.\n"
      "decompile: writes the source of a skin file (archive or binary skin) to OUTPUT\n"
      "  or to standard output.\n",
      stderr);
  return 2;
}

int compile(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string source = argv[2], output = argv[3];
  std::string pictures;
  bool plain = false;
  // The options start at index 4, after the command, source and output. The ++i takes the folder
  // along with its option; a "--pictures" that comes last has no folder and ends in the usage
  // text. When the option is repeated, the last folder counts.
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plain") == 0)
      plain = true;
    else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc)
      pictures = argv[++i];
    else
      return usage();
  }
  // skins/a.txt gives the folder skins, and a bare a.txt gives ".".
  if (pictures.empty()) {
    const size_t slash = source.find_last_of('/');
    pictures = slash == std::string::npos ? "." : source.substr(0, slash);
  }
  const auto built = skinc::build_skin_file(source, output, pictures, plain);
  if (!built.ok()) {
    std::fprintf(stderr, "skinc: %s\n", platform::to_utf8(built.reason()).c_str());
    return 1;
  }
  return 0;
}

int decompile(int argc, char** argv) {
  if (argc < 3 || argc > 4) return usage();
  // The argument's bytes are taken as UTF-8, since the reader wants a UTF-16 path.
  const auto bytes = skinc::read_skin_file(platform::from_utf8(argv[2]));
  if (!bytes.ok()) {
    std::fprintf(stderr, "skinc: %s: %s\n", argv[2], platform::to_utf8(bytes.reason()).c_str());
    return 1;
  }
  const auto skin = skinc::decompile_skin(bytes.value());
  if (!skin.ok()) {
    std::fprintf(stderr, "skinc: %s: %s\n", argv[2], platform::to_utf8(skin.reason()).c_str());
    return 1;
  }
  const std::string text = skinc::write_skin_source(skin.value());
  if (argc == 3) {
    std::cout << text;
    return std::cout ? 0 : 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << text;
  // One test covers a failed open as well, since writing to a stream that did not open leaves it
  // failed.
  if (!out) {
    std::fprintf(stderr, "skinc: %s: cannot write\n", argv[3]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "compile") == 0) return compile(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "decompile") == 0) return decompile(argc, argv);
  return usage();
}
