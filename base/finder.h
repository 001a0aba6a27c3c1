#pragma once

#include <string>

namespace os {

// Walks a folder: files matching one pattern, then folders matching another,
// each reported to an overridable handler that can end the whole search.
// Patterns take "*" and "?" as shells do ("*" also matches names that begin
// with a dot). A symbolic link to a folder is not reported, so that a link
// back up the tree cannot make a search endless; a link to a file is a file.
class Finder {
 public:
  virtual ~Finder() = default;

  // A file in the folder; false ends the search.
  virtual bool on_file(const std::u16string& path);
  // A folder in the folder, neither "." nor ".."; false ends the search.
  virtual bool on_folder(const std::u16string& path);

  // Reports folder + "/" + name for each entry (path macros in the folder
  // are expanded first; an empty folder is the current one, and then the
  // name alone is reported). With `recursive` each folder reported is then
  // searched the same way. False when a handler ended the search; a folder
  // that cannot be read has nothing in it.
  bool find(const std::u16string& folder, const std::u16string& file_pattern, const std::u16string& folder_pattern,
            bool recursive);
};

}  // namespace os
