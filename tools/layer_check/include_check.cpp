/*
 * Checks the include lines of a source tree against layering rules and collects a violation for
 * each one that breaks them. Every file is first matched to its layer; its text is then scanned
 * for includes, and each name is resolved either to a path in the tree or to something outside it.
 * Tree paths are judged by the layers the includer may use and by the internal headers, outside
 * names by prefix rules. The scan is purely textual, so includes in both branches of a conditional
 * are judged.
 */
#include "tools/layer_check/include_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

namespace layer_check {
namespace {

struct Include {
  int line;
  bool quoted;
  std::string name;
};

// The `#include` lines of a file; an include whose name is a macro is not
// one of ours to judge.
std::vector<Include> includes_of(std::string_view text) {
  std::vector<Include> found;
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    // Without a final newline find gives npos, which min cuts to the text's size; start then
    // passes the end and the loop stops.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    auto skip_blanks = [&] {
      while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    };
    skip_blanks();
    if (!line.starts_with('#')) continue;
    line.remove_prefix(1);
    skip_blanks();
    if (!line.starts_with("include")) continue;
    line.remove_prefix(7);
    skip_blanks();
    if (line.empty() || (line[0] != '"' && line[0] != '<')) continue;
    const char close = line[0] == '"' ? '"' : '>';
    const size_t stop = line.find(close, 1);
    if (stop == std::string_view::npos) continue;
    // For "a.h" with its quotes, stop is 4, so three characters from index 1 are taken: a.h.
    found.push_back(Include{number, close == '"', std::string(line.substr(1, stop - 1))});
  }
  return found;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Works on the text of the path alone, never the disk: ui/../base/log.h becomes base/log.h.
std::string normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().generic_string();
}

class Checker {
 public:
  // All paths go in before any check, so an include resolves whatever the order of the files. They
  // are stored as given and must already be in the form normal() yields to match.
  Checker(const Rules& rules, const std::vector<SourceFile>& files) : rules_(rules) {
    for (const auto& file : files) paths_.insert(file.path);
  }

  void check(const SourceFile& file, std::vector<Violation>& out) const {
    const Layer* layer = rules_.layer_of(file.path);
    if (!layer) {
      out.push_back({file.path, 1, "no layer rule covers " + folder_of(file.path) + "/"});
      return;
    }
    if (!layer->checked) return;
    for (const Include& include : includes_of(file.text)) {
      const std::optional<std::string> target = tree_file(file.path, include);
      std::string message = target ? check_tree_include(file.path, *layer, *target)
                                   : check_outside_include(*layer, include.name);
      if (!message.empty()) out.push_back({file.path, include.line, std::move(message)});
    }
  }

 private:
  // The file of the tree an include names, if it names one.
  std::optional<std::string> tree_file(const std::string& includer, const Include& include) const {
    // From tests/ui/a.cpp, "ui/control.h" is tried first as tests/ui/ui/control.h, then from the
    // top as ui/control.h.
    const std::string beside = normal(folder_of(includer) + "/" + include.name);
    if (include.quoted && paths_.count(beside)) return beside;
    const std::string from_top = normal(include.name);
    // A quoted name is ours even when the file is missing (generated, or
    // removed): it is judged by its folder.
    if (include.quoted || paths_.count(from_top)) return from_top;
    return std::nullopt;
  }

  std::string check_tree_include(const std::string& includer, const Layer& layer, const std::string& target) const {
    const auto allowed = [&](const std::string& folder) { return is_below(target, folder); };
    // Permission is not transitive: a layer used by a used layer must itself be listed.
    if (!allowed(layer.folder) && std::none_of(layer.uses.begin(), layer.uses.end(), allowed)) {
      const Layer* owner = rules_.layer_of(target);
      return layer.folder + " may not include " + target +
             (owner ? " (layer " + owner->folder + ")" : " (in no layer)");
    }
    const bool internal = std::find(rules_.internal.begin(), rules_.internal.end(), target) != rules_.internal.end();
    // The folders must be equal; even a subfolder of the header's folder is refused.
    if (internal && folder_of(target) != folder_of(includer))
      return target + " is internal to " + folder_of(target) + "/";
    return {};
  }

  std::string check_outside_include(const Layer& layer, const std::string& name) const {
    for (const OutsideRule& rule : rules_.outside) {
      const bool matches = std::any_of(rule.prefixes.begin(), rule.prefixes.end(),
                                       [&](const std::string& p) { return name.starts_with(p); });
      if (!matches) continue;
      const bool here = std::any_of(rule.folders.begin(), rule.folders.end(),
                                    [&](const std::string& f) { return is_below(layer.folder, f); });
      // A rule that permits the layer does not settle it, since a later rule matching the same
      // name may still refuse.
      if (here) continue;
      std::string folders;
      for (const auto& f : rule.folders) folders += (folders.empty() ? "" : ", ") + f;
      return "<" + name + "> may be included only in " + folders;
    }
    return {};
  }

  const Rules& rules_;
  std::set<std::string> paths_;
};

}  // namespace

std::vector<Violation> check_includes(const Rules& rules, const std::vector<SourceFile>& files) {
  const Checker checker(rules, files);
  // Sorting pointers leaves the caller's list untouched and reports violations by path, then by
  // line.
  std::vector<const SourceFile*> ordered;
  for (const auto& file : files) ordered.push_back(&file);
  std::sort(ordered.begin(), ordered.end(), [](const SourceFile* a, const SourceFile* b) { return a->path < b->path; });
  std::vector<Violation> violations;
  for (const SourceFile* file : ordered) checker.check(*file, violations);
  return violations;
}

}  // namespace layer_check
