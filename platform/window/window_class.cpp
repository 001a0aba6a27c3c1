/*
 * Keeps the table of window classes in the shared State, under its lock; create_window looks
 * classes up there by name.
 */
#include "platform/window/window_class.h"

#include "platform/window/window_system.h"

namespace platform {

using namespace detail;

bool register_class(const WindowClass& window_class) {
  if (window_class.name.empty() || !window_class.procedure) return false;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // A name already taken keeps its first entry: emplace then inserts nothing and reports false.
  return s.classes.emplace(window_class.name, WindowClassRecord{window_class.style, window_class.procedure}).second;
}

bool unregister_class(const std::u16string& name) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // Windows being destroyed still count.
  for (const auto& [id, record] : s.windows)
    if (record.class_name == name) return false;
  return s.classes.erase(name) == 1;
}

bool class_registered(const std::u16string& name) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.classes.count(name) == 1;
}

}  // namespace platform
