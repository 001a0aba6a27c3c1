#pragma once

#include <cstdint>

#include "base/nocopy.h"
#include "platform/telephony/telephony.h"

namespace os {

// The telephone's loudspeaker, switched on while a new recording runs when
// the user asks for it, so that the other party of a call is heard by the
// microphone too.
class PhoneSpeakerSwitch : liba::Nocopy {
 public:
  PhoneSpeakerSwitch();
  ~PhoneSpeakerSwitch();

  // There are phone devices to switch; the main menu offers "Speaker" only
  // then.
  bool is_usable() const { return usable_; }
  // Every phone device that can be reached is switched; one that fails does
  // not keep the others from it.
  void switch_speaker(bool on);

 private:
  platform::telephony::PhoneApp app_ = 0;
  uint32_t device_count_ = 0;
  bool usable_ = false;
};

}  // namespace os
