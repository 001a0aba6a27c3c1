/*
 * Turns the text of a rules file into Rules and answers which layer holds a path. parse_rules cuts
 * the text into lines, and read_line adds each one to the same Rules or returns an error text.
 * When no line gave an error, check_whole looks at the rules together, so it works on a complete
 * set of layers. Folders are compared through is_below throughout, which keeps layer_of, covers
 * and the search for cycles to one idea of "below".
 */
#include "tools/layer_check/include_rules.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace layer_check {
namespace {

std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// One line of the file, added to the rules; an error text when it is wrong.
std::string read_line(const std::vector<std::string>& words, Rules& rules) {
  const std::string& kind = words[0];
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (kind == "layer") {
    if (rest.empty()) return "a layer needs a folder";
    Layer layer{rest[0], {}, true};
    if (rest.size() > 1) {
      // A layer without "uses" is complete and may include nothing besides its own folder, but
      // "uses" with no folder after it is an error.
      if (rest[1] != "uses" || rest.size() == 2) return "expected \"uses\" and folders after the layer's folder";
      layer.uses.assign(rest.begin() + 2, rest.end());
    }
    rules.layers.push_back(layer);
  } else if (kind == "unchecked") {
    if (rest.empty()) return "\"unchecked\" needs folders";
    for (const auto& folder : rest) rules.layers.push_back(Layer{folder, {}, false});
  } else if (kind == "internal") {
    if (rest.empty()) return "\"internal\" needs headers";
    rules.internal.insert(rules.internal.end(), rest.begin(), rest.end());
  } else if (kind == "outside") {
    const auto only = std::find(rest.begin(), rest.end(), "only");
    // The tests run from left to right, so each iterator is known to be before the end when it is
    // read. "outside a/ b/ only in ui" puts "only" at index 2, which gives the prefixes a/ and b/
    // and the folder ui.
    if (only == rest.begin() || only == rest.end() || only + 1 == rest.end() || *(only + 1) != "in" ||
        only + 2 == rest.end())
      return "expected: outside PREFIX... only in FOLDER...";
    rules.outside.push_back(OutsideRule{{rest.begin(), only}, {only + 2, rest.end()}});
  } else {
    return "unknown rule \"" + kind + "\"";
  }
  return {};
}

// Looks both ways: with the one layer ui/gfx, the folder ui is covered because the layer lies
// below it, and ui/gfx/png because it lies below the layer.
bool covers(const Rules& rules, const std::string& folder) {
  return std::any_of(rules.layers.begin(), rules.layers.end(),
                     [&](const Layer& l) { return is_below(l.folder, folder) || is_below(folder, l.folder); });
}

// Errors of the rules as a whole: folders named twice or nowhere, and layers
// that use each other, which would make the order no order.
void check_whole(const Rules& rules, std::vector<std::string>& errors) {
  std::set<std::string> seen;
  for (const Layer& layer : rules.layers) {
    if (!seen.insert(layer.folder).second) errors.push_back("folder " + layer.folder + " has two rules");
    for (const auto& used : layer.uses)
      if (!covers(rules, used)) errors.push_back("layer " + layer.folder + " uses " + used + ", which no layer covers");
  }
  for (const auto& header : rules.internal) {
    const Layer* layer = rules.layer_of(header);
    if (!layer || !layer->checked) errors.push_back("internal header " + header + " is in no checked layer");
  }

  // Which layers each layer may include, then a search for a way back.
  std::map<const Layer*, std::vector<const Layer*>> below;
  // A used folder stands for the layers at or below it and for the layer that holds it. A layer's
  // use of its own folder is skipped, as it would count as a cycle.
  for (const Layer& layer : rules.layers)
    for (const auto& used : layer.uses)
      for (const Layer& other : rules.layers)
        if (&other != &layer && (is_below(other.folder, used) || rules.layer_of(used) == &other))
          below[&layer].push_back(&other);
  std::map<const Layer*, int> state;  // 1: on the current path, 2: done
  std::vector<const Layer*> path;
  std::function<bool(const Layer*)> visit = [&](const Layer* layer) {
    if (state[layer] == 2) return false;
    // Pushed before the test for a cycle, so the repeated layer stands in the path twice. A find
    // returns without popping, which leaves the path for the message.
    path.push_back(layer);
    if (state[layer] == 1) return true;
    state[layer] = 1;
    for (const Layer* next : below[layer])
      if (visit(next)) return true;
    state[layer] = 2;
    path.pop_back();
    return false;
  };
  for (const Layer& layer : rules.layers) {
    path.clear();
    if (!visit(&layer)) continue;
    std::string text;
    // The path may begin with layers that merely lead into the cycle: for a, b, c, b the text
    // starts at the first b and reads "b -> c -> b".
    for (auto it = std::find(path.begin(), path.end() - 1, path.back()); it != path.end(); ++it)
      text += (text.empty() ? "" : " -> ") + (*it)->folder;
    errors.push_back("layers use each other: " + text);
    return;
  }
}

}  // namespace

// The character after the folder must be a slash, so ui/a is below ui but uikit/a is not. The
// sizes are compared first to keep the index inside the path. Folders are expected without a
// trailing slash.
bool is_below(std::string_view path, std::string_view folder) {
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The result points into `layers`, so it holds only as long as that vector is not changed. Of two
// equally long folders the first one stays.
const Layer* Rules::layer_of(std::string_view path) const {
  const Layer* best = nullptr;
  for (const Layer& layer : layers)
    if (is_below(path, layer.folder) && (!best || layer.folder.size() > best->folder.size())) best = &layer;
  return best;
}

ParsedRules parse_rules(std::string_view text) {
  ParsedRules parsed;
  size_t number = 0;
  // A last line without a newline ends at text.size(), which sets start one past it and stops the
  // loop. After a final newline one empty line is still read and skipped.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    line = line.substr(0, line.find('#'));
    const auto words = words_of(line);
    // read_line takes words[0] without a test, so blank lines and lines with just a comment must
    // stop here.
    if (words.empty()) continue;
    const std::string error = read_line(words, parsed.rules);
    if (!error.empty()) parsed.errors.push_back("line " + std::to_string(number) + ": " + error);
  }
  if (parsed.errors.empty()) check_whole(parsed.rules, parsed.errors);
  return parsed;
}

}  // namespace layer_check
