/*
 * Deleted copying leaves derived classes without implicit copies or moves.
 */
#pragma once

namespace liba {

class Nocopy {
 protected:
  Nocopy() = default;
  ~Nocopy() = default;

 public:
  Nocopy(const Nocopy&) = delete;
  Nocopy& operator=(const Nocopy&) = delete;
};

}  // namespace liba
