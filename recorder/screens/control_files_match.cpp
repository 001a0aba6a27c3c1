#include "recorder/screens/control_files_match.h"

#include "base/text.h"

std::optional<NameMatch> find_filter_match(const std::u16string& name, const std::u16string& filter) {
  if (filter.empty()) return std::nullopt;
  const std::u16string lowered = os::lower_case(name);
  const size_t at = lowered.find(filter);
  if (at == std::u16string::npos) return std::nullopt;
  const size_t length = filter.size();
  if (lowered.size() == name.size()) return NameMatch{at, at + length};
  // A few characters change their length in lower case ("İ" becomes "i" and
  // a combining dot), so the positions found in the lower-cased name are
  // carried back over the lower-cased prefixes of the name; a character
  // only partly matched counts whole.
  auto lowered_length = [&](size_t prefix) { return os::lower_case(std::u16string_view(name).substr(0, prefix)).size(); };
  NameMatch match;
  while (match.begin < name.size() && lowered_length(match.begin + 1) <= at) ++match.begin;
  match.end = match.begin;
  while (match.end < name.size() && lowered_length(match.end) < at + length) ++match.end;
  return match;
}
