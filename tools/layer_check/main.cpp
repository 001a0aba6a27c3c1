// layer-check [TOP [RULES]]: checks the includes of the source tree below TOP
// (default: the current folder) against RULES (default:
// TOP/tools/layer_check/layers.txt). Prints each include against the rules
// as "file:line: what"; exit code 0 when there is none, 1 when there are,
// 2 when the rules cannot be read.
#include <cstdio>
#include <string>

#include "tools/layer_check/include_check.h"
#include "tools/layer_check/include_rules.h"
#include "tools/layer_check/source_tree.h"

int main(int argc, char** argv) {
  if (argc > 3) {
    std::fprintf(stderr, "usage: layer-check [TOP [RULES]]\n");
    return 2;
  }
  const std::string top = argc > 1 ? argv[1] : ".";
  const std::string rules_path = argc > 2 ? argv[2] : top + "/tools/layer_check/layers.txt";
  const std::string text = layer_check::read_whole_file(rules_path);
  if (text.empty()) {
    std::fprintf(stderr, "layer-check: cannot read the rules %s\n", rules_path.c_str());
    return 2;
  }
  const layer_check::ParsedRules parsed = layer_check::parse_rules(text);
  for (const auto& error : parsed.errors) std::fprintf(stderr, "%s: %s\n", rules_path.c_str(), error.c_str());
  if (!parsed.errors.empty()) return 2;

  const auto files = layer_check::read_source_tree(top);
  const auto violations = layer_check::check_includes(parsed.rules, files);
  for (const auto& v : violations) std::printf("%s:%d: %s\n", v.path.c_str(), v.line, v.message.c_str());
  if (!violations.empty()) {
    std::fprintf(stderr, "layer-check: %zu include(s) against the rules in %s\n", violations.size(), rules_path.c_str());
    return 1;
  }
  std::printf("layer-check: %zu files keep the rules of %s\n", files.size(), rules_path.c_str());
  return 0;
}
