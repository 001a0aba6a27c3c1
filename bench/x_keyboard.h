#pragma once

#include <string>

// A client of an X server that presses keys as a keyboard does: through the
// server's XTEST extension, which is what xdotool uses, so the key travels
// the server's input path to the window with the focus. Kept apart from the
// benchmark: the X headers define names (Window, None, Status) that clash
// with the program's own.
namespace sonalin_bench {

class XKeyboard {
 public:
  explicit XKeyboard(const std::string& display);
  ~XKeyboard();
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  // Connected, and the server has the extension.
  bool ok() const { return display_ != nullptr; }
  // Presses or lets go the key of a keysym name ("a") and hands it to the
  // server at once; false when the name has no key.
  bool key(const char* keysym_name, bool down);

 private:
  void* display_ = nullptr;
};

}  // namespace sonalin_bench
