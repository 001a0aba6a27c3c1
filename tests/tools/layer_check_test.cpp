/*
 * Tests the layer checker from its parts up to the built program. A rule text goes through
 * parse_rules, and the resulting rules go with a list of files, each a path and its text, to
 * check_includes, which returns the violations. One small rule text serves both the in-memory
 * cases and the program's run on a temporary folder, so the two can be compared. Another test
 * applies the tree's real rules to its real sources plus one planted file, which exists only in
 * memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_environment.h"
#include "tools/layer_check/include_check.h"
#include "tools/layer_check/include_rules.h"
#include "tools/layer_check/source_tree.h"

namespace layer_check {
namespace {

// The cases below depend on what is left out here: platform uses nothing, the two recorder folders
// do not name each other, and neither recorder/core nor tools has a rule. The trailing comment
// after a rule is part of the test too, as it must not be read as more folders.
const char kRules[] = R"(# a small tree's rules
layer platform
layer base uses platform
layer recorder/audio uses base platform
layer recorder/notes uses base platform   # peers of audio
unchecked tests
internal platform/window/window_system.h
outside SDL systemd/ only in platform
)";

Rules small_rules() {
  const ParsedRules parsed = parse_rules(kRules);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list. ASSERT cannot stand here, as it needs a function that returns void.
  EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  return parsed.rules;
}

// What the files of the small tree include, each case one file with one
// include on its second line.
TEST(LayerCheck, IncludesAgainstTheRules) {
  // Quoted names may be relative to the including file: "../blocks.h" from recorder/audio/codec/
  // means recorder/audio/blocks.h, which is the same layer and so allowed. An include that is
  // commented out or named by a macro counts for nothing, and blanks around the # do not hide one.
  const struct {
    const char* file;
    const char* include;
    const char* violation;  // nullptr: none
  } cases[] = {
      {"base/paths.cpp", "#include \"platform/window/window.h\"", nullptr},
      {"platform/shell/menu.cpp", "#include \"base/log.h\"", "platform may not include base/log.h (layer base)"},
      {"recorder/notes/name.cpp", "#include \"recorder/audio/blocks.h\"",
       "recorder/notes may not include recorder/audio/blocks.h (layer recorder/audio)"},
      {"base/paths.cpp", "#include \"recorder/core/gone.h\"", "base may not include recorder/core/gone.h (in no layer)"},
      {"recorder/audio/wav.cpp", "#include \"blocks.h\"", nullptr},
      {"recorder/audio/codec/gsm.cpp", "#include \"../blocks.h\"", nullptr},
      {"platform/window/timers.cpp", "  #  include \"platform/window/window_system.h\"", nullptr},
      {"platform/shell/menu.cpp", "#include \"platform/window/window_system.h\"",
       "platform/window/window_system.h is internal to platform/window/"},
      {"platform/gfx/text.cpp", "#include <SDL_ttf.h>", nullptr},
      {"base/paths.cpp", "#include <SDL.h>", "<SDL.h> may be included only in platform"},
      {"base/paths.cpp", "#include <systemd/sd-bus.h>", "<systemd/sd-bus.h> may be included only in platform"},
      {"base/paths.cpp", "#include <sys/stat.h>", nullptr},
      {"base/paths.cpp", "// #include \"recorder/audio/blocks.h\"", nullptr},
      {"base/paths.cpp", "#include HEADER_OF(x)", nullptr},
      {"tests/base/paths_test.cpp", "#include \"platform/window/window_system.h\"", nullptr},
      {"tools/skinc/main.cpp", "#include <string>", "no layer rule covers tools/skinc/"},
  };
  const Rules rules = small_rules();
  for (const auto& c : cases) {
    const std::vector<SourceFile> files = {
        {"platform/window/window.h", ""},    {"platform/window/window_system.h", ""}, {"base/log.h", ""},
        {"recorder/audio/blocks.h", ""},     {"recorder/notes/note.h", ""},
        {c.file, std::string("#include <string>\n") + c.include + "\n"},
    };
    const std::vector<Violation> found = check_includes(rules, files);
    if (!c.violation) {
      EXPECT_TRUE(found.empty()) << c.file << ": " << c.include << " -> " << found.front().message;
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << c.file << ": " << c.include;
    EXPECT_EQ(found[0].path, c.file);
    EXPECT_EQ(found[0].message, c.violation);
    // This violation is about a folder without a rule and not about one include, so its line
    // number is left unchecked.
    if (std::string(c.violation).starts_with("no layer")) continue;
    EXPECT_EQ(found[0].line, 2) << c.include;
  }
}

TEST(LayerCheck, RulesThatMakeNoOrderAreRefused) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"layer", "line 1: a layer needs a folder"},
      {"layer a\nlayer b a", "line 2: expected \"uses\" and folders after the layer's folder"},
      {"\nstratum a", "line 2: unknown rule \"stratum\""},
      {"layer a\noutside SDL in a", "line 2: expected: outside PREFIX... only in FOLDER..."},
      {"layer a\noutside only in a", "line 2: expected: outside PREFIX... only in FOLDER..."},
      {"layer a\nunchecked a", "folder a has two rules"},
      {"layer a uses b", "layer a uses b, which no layer covers"},
      {"layer a\ninternal b/x.h", "internal header b/x.h is in no checked layer"},
      {"layer a uses c\nlayer b uses a\nlayer c uses b", "layers use each other: a -> c -> b -> a"},
      {"layer a uses b\nlayer b/c uses a", "layers use each other: a -> b/c -> a"},
  };
  for (const auto& c : cases) {
    const ParsedRules parsed = parse_rules(c.text);
    // Stops the test before errors[0] is read from an empty list.
    ASSERT_EQ(parsed.errors.size(), 1u) << c.text;
    EXPECT_EQ(parsed.errors[0], c.error) << c.text;
  }
}

// The tree's own rules find a violation planted in the tree: the platform
// layer reaching up into the recorder.
TEST(LayerCheck, TheTreesRulesFindAViolationPlantedInTheTree) {
  const ParsedRules parsed = parse_rules(read_whole_file(SONALIN_SOURCE_DIR "/tools/layer_check/layers.txt"));
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  std::vector<SourceFile> files = read_source_tree(SONALIN_SOURCE_DIR);
  // The planted file would be reported even if hardly anything had been read, so the size shows
  // that the tree was really found.
  ASSERT_GT(files.size(), 100u);
  const std::string planted = "platform/shell/planted_violation.cpp";
  files.push_back({planted, "#include \"platform/shell/device.h\"\n#include \"recorder/core/document.h\"\n"});
  std::vector<Violation> found;
  // Keeps only the planted file's violations, so that others in the tree do not change the count.
  for (const auto& v : check_includes(parsed.rules, files))
    if (v.path == planted) found.push_back(v);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 2);
  EXPECT_EQ(found[0].message, "platform may not include recorder/core/document.h (layer recorder/core)");
}

// The program as the test suite runs it on the tree: one line per
// violation and a failing exit code; build folders and hidden folders are
// not the tree's sources.
TEST(LayerCheck, TheProgramFailsOnAViolationAndPassesWithout) {
  namespace fs = std::filesystem;
  const std::string top = sonalin_test::make_temp_folder("layers");
  for (const char* folder : {"platform/window", "base", "build/CMakeFiles", ".git"}) fs::create_directories(top + "/" + folder);
  sonalin_test::write_file(top + "/rules.txt", kRules);
  sonalin_test::write_file(top + "/platform/window/window.h", "#pragma once\n");
  sonalin_test::write_file(top + "/base/log.cpp", "#include \"platform/window/window.h\"\n");
  sonalin_test::write_file(top + "/build/CMakeCache.txt", "");
  // This file and the one in .git would each be a violation if read: build has no layer, and SDL
  // is allowed only in platform. The exit code 0 below therefore shows that both folders are
  // skipped.
  sonalin_test::write_file(top + "/build/CMakeFiles/probe.cpp", "#include \"recorder/core/document.h\"\n");
  sonalin_test::write_file(top + "/.git/hook.c", "#include <SDL.h>\n");
  const std::string command = std::string(SONALIN_LAYER_CHECK) + " '" + top + "' '" + top + "/rules.txt' 2>&1";
  std::string output;
  EXPECT_EQ(sonalin_test::run_command(command, &output), 0) << output;

  // The same header now includes upwards, from platform to base, on its second line.
  sonalin_test::write_file(top + "/platform/window/window.h", "#pragma once\n#include \"base/log.h\"\n");
  output.clear();
  EXPECT_EQ(sonalin_test::run_command(command, &output), 1);
  EXPECT_NE(output.find("platform/window/window.h:2: platform may not include base/log.h (layer base)\n"),
            std::string::npos)
      << output;

  // Rules that cannot be used end the program with 2, apart from the 1 for violations, although
  // the tree still holds the violation written above.
  sonalin_test::write_file(top + "/rules.txt", "layer base uses base/log.h\nlayer base\n");
  output.clear();
  EXPECT_EQ(sonalin_test::run_command(command, &output), 2);
  EXPECT_NE(output.find("folder base has two rules"), std::string::npos) << output;
}

}  // namespace
}  // namespace layer_check
