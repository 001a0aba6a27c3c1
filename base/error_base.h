#pragma once

#include <string>
#include <vector>

namespace liba {

// Root of every stream object: failures are collected as texts instead of
// thrown, and once one is recorded the object stays failed.
class ErrorBase {
 public:
  virtual void set_error(const std::u16string& text);
  virtual ~ErrorBase() = default;

  bool good() const { return errors_.empty(); }
  const std::vector<std::u16string>& errors() const { return errors_; }

 private:
  std::vector<std::u16string> errors_;
};

// The commands launcher also writes every error text to the log, as
// "FILE ERROR = '<text>'", since it has no screen to show one on; the
// recorder only keeps them. For the whole process.
void log_error_texts(bool on);

}  // namespace liba
