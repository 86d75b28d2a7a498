// The device layer with the outside-driver stand-ins bound from the program folder, their
// emulated aids on the virtual bus. The generic detection of the Veltra8 driver is stood in
// by a table that reads the identity of whatever aid answers on the bus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/binding.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "identity/identity.h"
#include "sysclock/clock.h"
#include "vbus/vbus.h"
#include "device_fixture.h"

using faderon::Records;
using faderon::State;
using faderon::device::DriverId;

namespace {

// ---- Generic detection on the bus -------------------------------------------------------------

int16_t g_side = 0;

// Keeps the side so the detection below talks to the same side of the virtual bus; it never
// refuses.
int16_t GenericSetSide(int16_t side) {
  g_side = side;
  return 0;
}
// These answer success for the rest of the table; Language also writes 1 into the caller's slot.
int16_t Zero() { return 0; }
int16_t ZeroArg(int16_t) { return 0; }
int16_t Language(int16_t* language) {
  *language = 1;
  return 0;
}

// A first 80-bit all-zero frame gets a status reply; a zero transfer result is taken as no answer.
// The status picks the family: no family gives zkNoInstrument, a family without an identity
// command gives zkWrongInstrument. Then the record is cleared and cmd->frames identity frames are
// exchanged, each reply parsed into the record by its frame number; a frame without an answer ends
// with zkNoInstrument and leaves the record partly filled.
int16_t GenericDetect(void* record) {
  uint8_t frame[80] = {}, reply[80] = {};
  if (vbus_transfer_bits(g_side, 80, frame, reply, 80) == 0) return zkNoInstrument;
  const identity::Family* family =
      identity::family_by_status(identity::status_from_reply(reply, identity::kFamilyCount, false));
  if (family == nullptr) return zkNoInstrument;
  const identity::IdentityCommand* cmd = identity::identity_command(family->platform_id);
  if (cmd == nullptr) return zkWrongInstrument;
  // The layout comes from veltra8::Generic_Detect_data, so the record the device layer passes must
  // be of that type.
  const identity::RecordLayout layout = identity::record_layout_of<veltra8::Generic_Detect_data>();
  identity::clear_record(record, layout, false);
  std::vector<uint8_t> f(cmd->bits), r(cmd->bits);
  for (int n = 0; n < cmd->frames; ++n) {
    identity::build_identity_frame(*cmd, n, f.data());
    if (vbus_transfer_bits(g_side, cmd->bits, f.data(), r.data(), r.size()) == 0) return zkNoInstrument;
    identity::parse_identity(cmd->layout, r.data(), n, record, layout);
  }
  return 0;
}

// Entry names must be the ones the device layer looks up for Veltra8; Set_RL_channel goes to
// GenericSetSide so the layer's side choice reaches the bus transfers.
faderon::device::EntryTable GenericDetection() {
  faderon::device::EntryTable t;
  t.Set("Set_RL_channel", reinterpret_cast<void*>(&GenericSetSide));
  t.Set("Detect", reinterpret_cast<void*>(&GenericDetect));
  t.Set("Set_interface_type", reinterpret_cast<void*>(&ZeroArg));
  t.Set("InitializeDriver", reinterpret_cast<void*>(&Zero));
  t.Set("Close", reinterpret_cast<void*>(&Zero));
  t.Set("Audio_on", reinterpret_cast<void*>(&ZeroArg));
  t.Set("Get_Voice_Prompt_Language", reinterpret_cast<void*>(&Language));
  return t;
}

// ---- Aids -----------------------------------------------------------------------------------

constexpr uint32_t kZk1 = 90, kZk3 = 89, kFerrin = 84;

// Family layouts of identity frame 0 as payload words: manufacturer in word 0 (low byte),
// minor and major in word 1, chip in word 2.
void Attach(int side, uint32_t marker, uint16_t chip, uint16_t major, uint16_t minor, uint16_t manf) {
  ASSERT_EQ(vbus_attach_test_aid(side, marker, 7), 0);
  // Major in the high byte and minor in the low one: major 4, minor 25 gives 0x0419.
  const uint16_t words[3] = {manf, static_cast<uint16_t>((major << 8) | minor), chip};
  vbus_test_aid_set_words(side, words, 3);
}

// Substitution comes after Bind and before StartHipro, so the interface set-up already goes
// through the table above.
class EndToEnd : public devicetest::BusDeviceTest {
 protected:
  void SetUp() override {
    BusDeviceTest::SetUp();
    Bind();
    faderon::device::SubstituteDriver(DriverId::Veltra8, GenericDetection());
    StartHipro();
  }
};

TEST_F(EndToEnd, MatchedPairIsIdentifiedThroughItsOwnDriver) {
  Attach(0, kZk3, 6, 4, 25, 0x21);
  Attach(1, kZk3, 6, 4, 9, 0x21);
  EXPECT_EQ(faderon::CheckAndDetect(), 0);
  EXPECT_EQ(State().DetectState, faderon::kDetectBoth);
  EXPECT_EQ(State().CircuitType[0], 61);
  EXPECT_EQ(State().CircuitType[1], 6);
  EXPECT_EQ(State().PlatformCode[0], 3);
  EXPECT_EQ(Records().ZK3Detect[0].AlgVer_Minor, 25);
  EXPECT_EQ(Records().ZK3Detect[1].AlgVer_Minor, 9);
  EXPECT_EQ(State().AmpVersion[1], 25);
  EXPECT_EQ(State().AmpVersion[3], 9);
  EXPECT_FALSE(State().RockerVC);  // the right side, identified last
  EXPECT_TRUE(messages.empty());
}

// A chip 2, version 1.18 aid on the left and a chip 10, version 5.0 aid on the right: both circuit
// types and the right's plus flag stay, while the two platform codes are cleared to 0.
TEST_F(EndToEnd, MismatchedPairIsRefusedAndCleared) {
  Attach(0, kZk1, 2, 1, 18, 0x21);
  Attach(1, kFerrin, 10, 5, 0, 0x21);
  faderon::CheckAndDetect();
  EXPECT_EQ(State().DetectState, faderon::kDetectMismatch);
  EXPECT_EQ(State().CircuitType[0], 50);
  EXPECT_EQ(State().CircuitType[1], 70);
  EXPECT_TRUE(State().PlusVariant[1]);
  EXPECT_EQ(State().PlatformCode[0] + State().PlatformCode[1], 0);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], faderon::kMsgMismatch);
}

// Only the right side answers, so it becomes the active one.
TEST_F(EndToEnd, OneSideLoadedAndLockedThenSwappedAidRefused) {
  Attach(1, kFerrin, 10, 3, 0, 0x21);
  faderon::CheckAndDetect();
  ASSERT_EQ(State().DetectState, faderon::kDetectRightOnly);
  ASSERT_EQ(State().ActiveEar, 1);
  EXPECT_EQ(Records().FerrinDetect[1].MANF_ID, 0x21);
  messages.clear();

  // What the screen's write hands the driver, then load and lock.
  ferrin::Ferrin_Params& p = Records().FerrinParams[1];
  p.matrix_gain[0] = 17;
  auto set_params = faderon::device::Entry<int16_t(int16_t, void*)>(DriverId::Ferrin, "Ferrin_Set_params");
  ASSERT_EQ(set_params(1, &p), 0);
  // A second argument of -1 asks for the lock as well, which follows a 750 ms pause on the virtual
  // clock.
  EXPECT_EQ(faderon::LoadToAid_Ferrin(-1, -1), 0);
  EXPECT_EQ(sysclock::slept_ms(), 750u);
  auto read = faderon::device::Entry<int16_t(int16_t)>(DriverId::Ferrin, "Ferrin_Read");
  auto get_params = faderon::device::Entry<int16_t(int16_t, void*)>(DriverId::Ferrin, "Ferrin_Get_params");
  ferrin::Ferrin_Params back{};
  // Zeroing the driver's copy and reading back from the aid shows the 17 really reached the
  // emulated aid.
  p.matrix_gain[0] = 0;
  ASSERT_EQ(set_params(1, &p), 0);
  ASSERT_EQ(read(-1), 0);
  ASSERT_EQ(get_params(1, &back), 0);
  EXPECT_EQ(back.matrix_gain[0], 17);

  // Another aid of the same platform with another manufacturer number.
  Attach(1, kFerrin, 10, 3, 0, 0x22);
  // The aid attached again on side 1 differs only in manufacturer number, which the load refuses
  // before writing.
  EXPECT_EQ(faderon::LoadToAid_Ferrin(-1, 0), faderon::kManfChanged);
  EXPECT_EQ(messages, std::vector<std::string>{faderon::kMsgAidChanged});

  // No aid at all: refused with the detection's error.
  messages.clear();
  // With no aid the detection's own code is returned and nothing is reported, unlike the ZK case
  // below.
  vbus_detach(1);
  EXPECT_EQ(faderon::LoadToAid_Ferrin(-1, 0), zkNoInstrument);
  EXPECT_TRUE(messages.empty());
}

// For ZK1 and ZK2 a silent aid gives kNoAidAnswered and two messages in this order, not the
// detection's code.
TEST_F(EndToEnd, ZkAidThatStopsAnsweringGivesTwoMessages) {
  Attach(0, kZk1, 2, 1, 0, 0x21);
  faderon::CheckAndDetect();
  ASSERT_EQ(State().DetectState, faderon::kDetectLeftOnly);
  EXPECT_EQ(Records().ZK1Detect[0].Platform_ID, 2);
  messages.clear();
  vbus_detach(0);
  EXPECT_EQ(faderon::LoadToAid_ZK12(-1, 0), faderon::kNoAidAnswered);
  const std::vector<std::string> both = {faderon::kMsgNoAid, faderon::kMsgAidChanged};
  EXPECT_EQ(messages, both);
}

// With nothing attached the detection's zkNoInstrument is what LastResult keeps.
TEST_F(EndToEnd, NothingConnected) {
  faderon::CheckAndDetect();
  EXPECT_EQ(State().DetectState, faderon::kDetectNone);
  EXPECT_EQ(State().LastResult, zkNoInstrument);
}

}  // namespace
