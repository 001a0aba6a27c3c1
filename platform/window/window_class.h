#pragma once

#include <cstdint>
#include <string>

#include "platform/window/types.h"

namespace platform {

// What windows of one class share. Registered for the whole process.
struct WindowClass {
  std::u16string name;
  uint32_t style = 0;  // CS_* bits
  WindowProcedure procedure = nullptr;
};

// False when the name is empty, the procedure missing, or a class of that
// name already exists.
bool register_class(const WindowClass& window_class);

// False when no such class exists or windows of it still exist.
bool unregister_class(const std::u16string& name);

bool class_registered(const std::u16string& name);

}  // namespace platform
