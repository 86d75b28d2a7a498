// Tests: a virtual Ferrin-family aid on each side over HI-PRO, each detected by the screen's
// binding of the driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "aids/identity_aid.h"
#include "faderon_records/record_sets.h"
#include "ferrin_screen/ferrin_driver.h"
#include "vbus/vbus.h"

namespace ferrin_testing {

// Attaches an aid of firmware majors[side] on each side (a major of 5 or more on chip 10 is a
// Tamsel plus variant), opens HI-PRO and detects both, and leaves the left side selected.
// The aids go to `attached` where it is given. Wrap calls in ASSERT_NO_FATAL_FAILURE.
inline void attachHiproPair(const uint16_t (&majors)[2], aids::IdentityAid** attached = nullptr) {
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  for (int side = 0; side < 2; ++side) {
    aids::IdentityValues v;
    v.chip = 10;
    v.major = majors[side];
    v.minor = 1;
    aids::IdentityAid* aid = aids::attach_identity_aid(side, aids::IdFamily::Ferrin, v);
    ASSERT_NE(aid, nullptr);
    if (attached) attached[side] = aid;
  }
  const ferrinscreen::FerrinDriver& driver = ferrinscreen::Driver();
  ASSERT_EQ(driver.Set_interface_type(0), 0);
  ASSERT_EQ(driver.Initialize(), 0);
  for (int16_t side = 0; side < 2; ++side) {
    ASSERT_EQ(driver.Set_RL_channel(side), 0);
    ASSERT_EQ(driver.Detect(&faderon::Records().FerrinDetect[side]), 0);
  }
  ASSERT_EQ(driver.Set_RL_channel(0), 0);
}

}  // namespace ferrin_testing
