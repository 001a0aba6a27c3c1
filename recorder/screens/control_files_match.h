#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Where the typed filter (lower case) lies in a note's name, as positions in
// the name itself: [begin, end). Nothing for an empty filter or a name
// that does not contain it in any letter case.
struct NameMatch {
  size_t begin = 0;
  size_t end = 0;

  friend bool operator==(const NameMatch&, const NameMatch&) = default;
};

std::optional<NameMatch> find_filter_match(const std::u16string& name, const std::u16string& filter);
