/*
 * Virtual sleeps move time and the sleep total by exactly the amount slept, real sleeps by at
 * least that amount; each test sets the shared mode first.
 */
#include "sysclock/clock.h"

#include <gtest/gtest.h>

TEST(Clock, VirtualSleepAdvancesTimeAtOnce) {
  sysclock::set_virtual(true);
  sysclock::reset_slept();
  uint32_t t0 = sysclock::tick_ms();
  sysclock::sleep_ms(750);
  EXPECT_EQ(sysclock::tick_ms() - t0, 750u);
  EXPECT_EQ(sysclock::slept_ms(), 750u);
}

TEST(Clock, RealClockMovesForward) {
  sysclock::set_virtual(false);
  uint32_t t0 = sysclock::tick_ms();
  sysclock::sleep_ms(5);
  EXPECT_GE(sysclock::tick_ms() - t0, 5u);
}
