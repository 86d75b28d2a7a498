// The bridge with short time limits: a caller that gives up is never written to, and an
// exchange it gave up on before it started is never sent.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "bridge.h"
#include "noahlink_testing.h"
#include "pelvox/pelvox.h"

using namespace noahlink_testing;

namespace {

struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  int entered = 0;
};
Gate g_gate;

// Holds every frame until the gate opens, then answers with the frame's first byte.
int32_t held(void*, int32_t, int32_t bits, const uint8_t* frame, uint32_t, uint8_t* input,
             uint32_t, uint32_t* len) {
  std::unique_lock lock(g_gate.mutex);
  ++g_gate.entered;
  g_gate.cv.notify_all();
  g_gate.cv.wait(lock, [] { return g_gate.open; });
  input[0] = 0;
  input[1] = 8;
  input[2] = 0;
  input[3] = frame[0];
  *len = 4;
  (void)bits;
  return 0;
}

TEST(BridgeLimits, CallerThatGaveUpIsNeverWrittenToAndItsQueuedFrameNeverSent) {
  ASSERT_EQ(vbus_configure("boxes=noahlink"), 0);
  ASSERT_NO_FATAL_FAILURE(register_bridge());
  pelvox::Bridge bridge({10000, 10000, 1000});
  ASSERT_EQ(bridge.init(1), NL_OK);
  noahlink_standin_reset();
  noahlink_standin_set_responder(held, nullptr);

  const uint8_t first[1] = {0x11}, second[1] = {0x22}, third[1] = {0x33};
  uint8_t in1[4], in2[4], in3[4];
  std::memset(in1, 0xEE, sizeof in1);
  std::memset(in2, 0xEE, sizeof in2);
  std::memset(in3, 0xEE, sizeof in3);
  int32_t bits1 = -1, bits2 = -1, bits3 = -1;
  // The first frame is stuck in the NOAHlink; its caller gives up.
  EXPECT_EQ(bridge.readwrite(0, 8, first, in1, &bits1), NL_FAILURE);
  // The second waits behind it and gives up too, before it was started.
  EXPECT_EQ(bridge.readwrite(1, 8, second, in2, &bits2), NL_FAILURE);
  {
    std::lock_guard lock(g_gate.mutex);
    EXPECT_EQ(g_gate.entered, 1);
    g_gate.open = true;
  }
  g_gate.cv.notify_all();
  // The late answer to the first frame arrives now; the next caller gets its own answer.
  EXPECT_EQ(bridge.readwrite(0, 8, third, in3, &bits3), NL_OK);
  EXPECT_EQ(in3[0], 0x33);
  EXPECT_EQ(bits3, 8);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(in1[i], 0xEE);
    EXPECT_EQ(in2[i], 0xEE);
  }
  EXPECT_EQ(bits1, -1);
  EXPECT_EQ(bits2, -1);
  auto sent = calls(28);
  ASSERT_EQ(sent.size(), 2u);  // the first and the third; the abandoned second never went out
  EXPECT_NE(sent[0].find(" 11 00 00"), std::string::npos) << sent[0];
  EXPECT_NE(sent[1].find(" 33 00 00"), std::string::npos) << sent[1];
  EXPECT_EQ(bridge.close(), NL_OK);
  noahlink_standin_reset();
}

}  // namespace
