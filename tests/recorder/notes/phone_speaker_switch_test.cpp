/*
 * Selects a telephony backend before making each switch, then checks whether the switch is usable
 * and what it does to the simulated speaker.
 */
#include "recorder/notes/phone_speaker_switch.h"

#include <gtest/gtest.h>

#include "platform/telephony/backend_choice.h"
#include "platform/telephony/sim_line.h"

namespace os {
namespace {

namespace sim = platform::telephony::sim;

TEST(PhoneSpeakerSwitch, SwitchesTheSpeakerOnAndOff) {
  ASSERT_TRUE(platform::telephony::select_telephony_backend("sim"));
  // Clears what earlier tests left in the simulated line.
  sim::reset();
  PhoneSpeakerSwitch speaker;
  ASSERT_TRUE(speaker.is_usable());
  speaker.switch_speaker(true);
  EXPECT_TRUE(sim::speaker_on());
  speaker.switch_speaker(false);
  EXPECT_FALSE(sim::speaker_on());
}

TEST(PhoneSpeakerSwitch, WithoutPhoneDevicesItIsNotOfferedAndDoesNothing) {
  ASSERT_TRUE(platform::telephony::select_telephony_backend("none"));
  PhoneSpeakerSwitch speaker;
  EXPECT_FALSE(speaker.is_usable());
  // Nothing is checked afterwards: the call only has to return.
  speaker.switch_speaker(true);
}

}  // namespace
}  // namespace os
