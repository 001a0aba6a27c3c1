/*
 * Registers with the telephony API once for the object's lifetime and opens a phone device just
 * long enough to change its speaker's hook state.
 */
#include "recorder/notes/phone_speaker_switch.h"

namespace os {

using namespace platform::telephony;

PhoneSpeakerSwitch::PhoneSpeakerSwitch() {
  // Zero stands for no registration: it makes the object unusable and keeps the destructor from
  // shutting anything down.
  if (phone_initialize(u"Sonalin", app_, device_count_) != kOk) app_ = 0;
  // Offered only where there is a speaker to switch.
  usable_ = app_ != 0 && device_count_ > 0;
}

PhoneSpeakerSwitch::~PhoneSpeakerSwitch() {
  if (app_) phone_shutdown(app_);
}

void PhoneSpeakerSwitch::switch_speaker(bool on) {
  if (!usable_) return;
  for (uint32_t device = 0; device < device_count_; ++device) {
    uint32_t version = 0;
    Phone phone = 0;
    if (phone_negotiate_api_version(app_, device, 0x00010004, 0x00020001, version) != kOk ||
        phone_open(app_, device, phone, version, PHONEPRIVILEGE_OWNER) != kOk)
      continue;
    phone_set_hook_switch(phone, PHONEHOOKSWITCHDEV_SPEAKER,
                          on ? PHONEHOOKSWITCHMODE_SPEAKER : PHONEHOOKSWITCHMODE_ONHOOK);
    phone_close(phone);
  }
}

}  // namespace os
