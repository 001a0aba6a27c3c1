#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace layer_check {

// A folder of the tree and the folders whose headers its files may include
// besides its own.
struct Layer {
  std::string folder;
  std::vector<std::string> uses;
  bool checked = true;  // false: its files may include anything
};

// Headers of an outside library (<...> includes starting with one of the
// prefixes) that only the files below the named folders may include.
struct OutsideRule {
  std::vector<std::string> prefixes;
  std::vector<std::string> folders;
};

struct Rules {
  std::vector<Layer> layers;
  // Headers that only the files of their own folder may include.
  std::vector<std::string> internal;
  std::vector<OutsideRule> outside;

  // The layer that holds a path: the one with the longest folder above it;
  // nullptr when none does.
  const Layer* layer_of(std::string_view path) const;
};

struct ParsedRules {
  Rules rules;
  std::vector<std::string> errors;  // "line N: what is wrong"
};

// Reads the rules file; see layers.txt beside this file for its form.
ParsedRules parse_rules(std::string_view text);

// True when `path` is `folder` or lies below it.
bool is_below(std::string_view path, std::string_view folder);

}  // namespace layer_check
