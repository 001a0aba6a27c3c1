#pragma once

#include <string>
#include <utility>

namespace platform {

// What loading outside data gives (a picture, a font, an archive, a skin, a
// note): the value, or why there is none, in words that a log line or a
// message can show. A failure may still carry what was read before the
// fault, for a caller that makes do with part of it.
//
// It lives in the lowest layer because the graphics layer's decoders and
// fonts answer with it too; the program's own code names it
// liba::LoadResult (base/load_result.h).
template <typename T>
class [[nodiscard]] LoadResult {
 public:
  LoadResult(T value) : value_(std::move(value)) {}  // success

  // An empty reason still makes a failure.
  static LoadResult failure(std::u16string reason, T partial = T{}) {
    LoadResult result(std::move(partial));
    result.reason_ = reason.empty() ? u"failed" : std::move(reason);
    return result;
  }

  bool ok() const { return reason_.empty(); }
  explicit operator bool() const { return ok(); }
  // Empty on success.
  const std::u16string& reason() const { return reason_; }

  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }

 private:
  T value_;
  std::u16string reason_;
};

// A load that brings no value of its own, only whether it worked.
template <>
class [[nodiscard]] LoadResult<void> {
 public:
  static LoadResult success() { return LoadResult(); }
  static LoadResult failure(std::u16string reason) {
    LoadResult result;
    result.reason_ = reason.empty() ? u"failed" : std::move(reason);
    return result;
  }

  bool ok() const { return reason_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::u16string& reason() const { return reason_; }

 private:
  LoadResult() = default;
  std::u16string reason_;
};

}  // namespace platform
