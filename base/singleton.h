#pragma once

#include "base/fatal_error.h"
#include "base/nocopy.h"

namespace liba {

// The one instance of a class for the whole process. A second instance is a
// programming error and ends the program; the pointer is cleared again when
// the instance goes, so another may be made after it.
template <typename T>
class Singleton : Nocopy {
 public:
  // Null while there is none.
  static T* instance() { return static_cast<T*>(instance_); }

 protected:
  Singleton() {
    if (instance_) os::fatal_error(u"Singleton::Singleton()", u"Singleton is already instantiated");
    // Kept as the base: the instance is a T only once its construction is
    // over.
    instance_ = this;
  }
  ~Singleton() { instance_ = nullptr; }

 private:
  static inline Singleton* instance_ = nullptr;
};

}  // namespace liba
