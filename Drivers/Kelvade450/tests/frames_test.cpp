// Kelvade450 frames in both byte orders and the reply decoders.
#include <algorithm>
#include <cstring>
#include <vector>

#include "aids/kelvade450_aid.h"
#include "fixture.h"
#include "vbus/vbus.h"

using namespace k450;

namespace {

// Switches to the interface only to build the frame, then back to simulation, and returns the
// first n bytes of the 10-byte buffer.
std::vector<uint8_t> frame_bytes(int16_t interface, int command, int index, size_t n) {
  link().set_interface(interface);
  uint8_t packed[10] = {};
  build_frame(command, index, packed);
  link().set_interface(dcommon::kIfSimulation);
  return std::vector<uint8_t>(packed, packed + n);
}

class K450Frames : public K450Core {};

// The same command and index give different bytes for HiPro and NOAHlink; the expected bytes are
// fixed values, not recomputed.
TEST_F(K450Frames, GoldenBytesInBothOrders) {
  using V = std::vector<uint8_t>;
  EXPECT_EQ(frame_bytes(dcommon::kIfHipro, cmdREAD, 5, 2), V({0x0A, 0xEA}));
  EXPECT_EQ(frame_bytes(dcommon::kIfNoahlink, cmdREAD, 5, 2), V({0x50, 0x57}));
  EXPECT_EQ(frame_bytes(dcommon::kIfHipro, cmdLOCK, 0, 4), V({0x40, 0xEA, 0x60, 0x00}));
  EXPECT_EQ(frame_bytes(dcommon::kIfNoahlink, cmdLOCK, 0, 4), V({0x02, 0x57, 0x06, 0x00}));
  EXPECT_EQ(frame_bytes(dcommon::kIfHipro, cmdConnected, 0, 10), V(10, 0));
  EXPECT_EQ(frame_bytes(dcommon::kIfHipro, cmdMute, 3, 3), V({0xF0, 0xEA, 0x00}));
  // Audio on carries the active program + 1; a read frame carries the image page.
  s().sides.active_program[0] = 2;
  EXPECT_EQ(frame_bytes(dcommon::kIfNoahlink, cmdAUDIO_ON, 0, 3), V({0x03, 0x57, 0x03}));
  image().side(0)[20] = 0x1234;
  // Word 20 lies in page 5 (words 20 to 23), so a LOAD frame for page 5 carries it low byte first:
  // 0x34 then 0x12.
  EXPECT_EQ(frame_bytes(dcommon::kIfNoahlink, cmdLOAD, 5, 4), V({0x51, 0x57, 0x34, 0x12}));
}

// A reply (first 16 bits) in the frame bit array.
void reply_head(const std::vector<uint8_t>& head) {
  // The frame bit array holds one bit per byte; everything past the given head is zeroed so
  // earlier replies leave nothing behind.
  uint8_t* b = st().bits;
  std::fill(b, b + kFrameBits, 0);
  for (size_t i = 0; i < head.size(); ++i) b[i] = head[i];
}
// Eight fixed pattern bits, then the marker's eight bits least significant first; 81 gives
// 1,0,0,0,1,0,1,0.
std::vector<uint8_t> status_head(int marker) {
  std::vector<uint8_t> h = {1, 1, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 8; ++i) h.push_back((marker >> i) & 1);
  return h;
}

TEST_F(K450Frames, StatusAndReplyChecks) {
  struct Case { int marker; int16_t status; };
  for (const Case& c : {Case{81, 800}, Case{90, 100}, Case{82, 900}, Case{87, 1000}, Case{93, 2}}) {
    SCOPED_TRACE(c.marker);
    reply_head(status_head(c.marker));
    EXPECT_EQ(dcommon::decode_status(scheme(), st().bits), c.status);
  }
  // A broken pattern with a known marker decodes as status 2, yet the header check still passes.
  std::vector<uint8_t> h = status_head(81);
  h[2] = 1;  // not the status pattern, known marker
  reply_head(h);
  EXPECT_EQ(dcommon::decode_status(scheme(), st().bits), 2);
  EXPECT_EQ(dcommon::check_reply_header(scheme(), st().bits), 0);
  h = status_head(83);
  reply_head(h);
  EXPECT_EQ(dcommon::check_reply_header(scheme(), st().bits), 2) << "marker 83 is none of the ten";
  reply_head(status_head(87));
  // check_own_status accepts marker 87 and answers zkWrongInstrument for 86.
  EXPECT_EQ(check_own_status(), 0);
  reply_head(status_head(86));
  EXPECT_EQ(check_own_status(), zkWrongInstrument);
}

// In simulation each command, even the unknown 9, returns 0 and leaves the params untouched, and
// the status query answers 0.
TEST_F(K450Frames, SimulationSendsNothingAndChangesNothing) {
  const Kelvade450_Params before = params();
  for (int c : {int{cmdREAD}, int{cmdLOAD}, int{cmdLOCK}, int{cmdDETECT}, int{cmdConnected}, int{cmdMute}, 9})
    EXPECT_EQ(run_command(c, -1), 0) << c;
  EXPECT_EQ(std::memcmp(&before, &params(), sizeof before), 0);
  EXPECT_EQ(comm_get_status(kPlatformId), 0);
}

TEST_F(K450Frames, UnknownCommandsAndSelectorsAndNoInterface) {
  link().set_interface(dcommon::kIfHipro);
  // On HiPro, LOAD with selector 0 and cmdReadTC are both refused.
  EXPECT_EQ(run_command(cmdLOAD, 0), zkBadArgument);
  EXPECT_EQ(run_command(cmdReadTC, -1), zkBadArgument);
  // With no interface, a read answers 1; detect_other_family answers zkNoInstrument for family 19
  // before any exchange, and 1 for family 5.
  link().set_interface(-1);
  EXPECT_EQ(run_command(cmdREAD, -1), 1);
  EXPECT_EQ(detect_other_family(19), zkNoInstrument) << "CorvaneEG has no marker";
  EXPECT_EQ(detect_other_family(5), 1);
  // e-MiniTec without the Gantrel library: the engine's timing check, the exchange itself.
  link().set_interface(dcommon::kIfEMiniTec);
  EXPECT_EQ(run_command(cmdConnected, -1), 5);
  EXPECT_EQ(detect_other_family(5), 8);
}

// The status command answers the last of its four frames: 11 for an aid in boot state.
TEST_F(K450Frames, StatusCommandFindsTheBootState) {
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  auto* aid = aids::attach_kelvade450(0);
  ASSERT_NE(aid, nullptr);
  link().set_interface(dcommon::kIfHipro);
  // The link is opened directly since no InitializeDriver runs here; it is closed, reset to
  // simulation and the bus cleared at the end.
  ASSERT_EQ(link().open(), 0);
  // An aid in its normal state gives zkNoInstrument from this query; only the boot state gives
  // zkBootError.
  EXPECT_EQ(comm_get_status(kPlatformId), zkNoInstrument);
  aid->set_boot_state(true);
  EXPECT_EQ(comm_get_status(kPlatformId), zkBootError);
  EXPECT_EQ(aid->log().back(), "boot status 3");
  link().close();
  link().set_interface(dcommon::kIfSimulation);
  vbus_configure("");
}

}  // namespace
