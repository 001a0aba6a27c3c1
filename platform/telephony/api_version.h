#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/telephony/telephony.h"

namespace platform::telephony {

// The highest version in low..high that the layer speaks.
inline int32_t negotiate_api_version(uint32_t low, uint32_t high, uint32_t& version) {
  const uint32_t best = std::min(high, kHighestApiVersion);
  if (low > high || best < std::max(low, kLowestApiVersion)) return kErrIncompatibleVersion;
  version = best;
  return kOk;
}

inline bool api_version_known(uint32_t version) {
  return version >= kLowestApiVersion && version <= kHighestApiVersion;
}

}  // namespace platform::telephony
