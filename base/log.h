#pragma once

#include <optional>
#include <string>

#include "base/file.h"
#include "base/locks.h"
#include "base/text_ostream.h"

namespace os {

// Writes UTF-16LE text after a byte-order mark, straight to the file with no
// buffering of its own. A file that cannot be opened drops every write.
class TextOStreamFile : public liba::TextOStream<char16_t> {
 public:
  explicit TextOStreamFile(const std::u16string& name);
  void write(const char16_t* first, const char16_t* last) override;
  void flush() override;

 protected:
  // Empty once closed.
  std::optional<File> file_;
};

// The file log: each write and flush is one serialised operation, so lines
// from several threads never interleave within one write.
class Log : public TextOStreamFile {
 public:
  explicit Log(const std::u16string& name);
  void write(const char16_t* first, const char16_t* last) override;
  void flush() override;
  // Closes the file at once; later writes are dropped. Used when logging is
  // switched off while another thread may still hold this sink.
  void close();

 private:
  liba::Mutex lock_;
};

// The current trace sink: the file "<program>.txt" in the user's state
// folder ($XDG_STATE_HOME/sonalin) while the DWORD
// "Log" under HKEY_CURRENT_USER\Software\Tarn is non-zero, else a sink that
// discards. The switch is read again whenever the registry store may have
// changed: at once after a change by this process, a moment after one by
// another.
liba::TextOStream<char16_t>& get_log();

}  // namespace os
