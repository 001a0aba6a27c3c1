/*
 * Keeps, for each window with attached objects, the procedure it had before and the list of those
 * objects, in one map that the shared procedure and the class both use. attach() makes the entry
 * and swaps the procedure; messages then run from shared_procedure() through process_message() of
 * the objects to the saved procedure. detach() takes the entry out again with its last object.
 */
#include "ui/control_subclass.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/window/message_numbers.h"
#include "platform/window/window.h"

namespace rirezar {
namespace {

struct Attached {
  platform::WindowProcedure previous = nullptr;
  std::vector<ControlSubclass*> objects;  // in the order they were attached
};

// Windows live on the user-interface thread, and so does this map.
std::unordered_map<platform::Window, Attached>& attached() {
  // Never destroyed, so an object that detaches while the program ends still finds the map.
  static auto* map = new std::unordered_map<platform::Window, Attached>;
  return *map;
}

bool is_attached(platform::Window window, const ControlSubclass* object) {
  auto it = attached().find(window);
  return it != attached().end() &&
         std::find(it->second.objects.begin(), it->second.objects.end(), object) != it->second.objects.end();
}

platform::LResult shared_procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                                   platform::LParam lparam) {
  auto it = attached().find(window);
  if (it == attached().end()) return platform::default_window_procedure(window, message, wparam, lparam);
  // Copied before any object runs: a handler that detaches the last object erases the entry, and
  // `it` may not be used after that.
  const platform::WindowProcedure previous = it->second.previous;
  // An object may attach or detach others (or itself) while it handles the
  // message: the ones attached now are asked, each only while it still is.
  const std::vector<ControlSubclass*> now = it->second.objects;
  bool kept = false;
  platform::LResult result = 0;
  for (auto object = now.rbegin(); object != now.rend(); ++object) {
    if (!is_attached(window, *object)) continue;
    bool pass_on = true;
    const platform::LResult answer = (*object)->process_message(message, wparam, lparam, pass_on);
    if (!pass_on) {
      kept = true;
      // Overwritten by each older object that keeps the message: if A was attached before B and
      // both keep it, B is asked first and A's answer stands.
      result = answer;
    }
  }
  // Comes after the loop so that detaching cannot hide WM_DESTROY from an object. The call below
  // still works from the copied `previous`.
  if (message == platform::WM_DESTROY)
    for (auto object = now.rbegin(); object != now.rend(); ++object)
      if (is_attached(window, *object)) (*object)->detach();
  if (kept) return result;
  return platform::call_window_procedure(previous, window, message, wparam, lparam);
}

}  // namespace

ControlSubclass::~ControlSubclass() { detach(); }

void ControlSubclass::attach(platform::Window window) {
  detach();
  if (!platform::is_window(window)) return;
  Attached& entry = attached()[window];
  // Only the first object swaps. A second swap would save shared_procedure as the previous one,
  // and passing a message on would call itself without end.
  if (entry.objects.empty()) entry.previous = platform::set_window_procedure(window, &shared_procedure);
  entry.objects.push_back(this);
  window_ = window;
}

void ControlSubclass::detach() {
  if (!window_) return;
  const platform::Window window = window_;
  window_ = {};
  auto it = attached().find(window);
  if (it == attached().end()) return;
  std::vector<ControlSubclass*>& objects = it->second.objects;
  objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
  if (!objects.empty()) return;
  // The window may be gone already; then there is nothing to put back.
  if (platform::get_window_procedure(window) == &shared_procedure)
    platform::set_window_procedure(window, it->second.previous);
  attached().erase(it);
}

platform::WindowProcedure ControlSubclass::previous_procedure(platform::Window window) {
  auto it = attached().find(window);
  return it == attached().end() ? nullptr : it->second.previous;
}

size_t ControlSubclass::attached_count(platform::Window window) {
  auto it = attached().find(window);
  return it == attached().end() ? 0 : it->second.objects.size();
}

}  // namespace rirezar
