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

}  // namespace liba
