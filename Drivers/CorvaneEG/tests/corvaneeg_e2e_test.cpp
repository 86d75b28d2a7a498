// The CorvaneEG driver end to end: exports (bound with dlopen, as the bench programs bind
// them) -> engine -> interface stand-ins -> virtual bus -> the CorvaneEG virtual aid (which
// packs and checks bits with its own code) and identity aids of the other families.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "aids/corvaneeg_aid.h"
#include "aids/identity_aid.h"
#include "devsim/tavix_box.h"
#include "noahlink_testing.h"
#include "serialport/port_map.h"
#include "vbus/vbus.h"

#define CORVANEEG_TYPES_ONLY
#include "CorvaneEG.h"

namespace {

using namespace corvaneeg;

// The exports of the loaded library.
struct Api {
  // Stays null when dlopen fails; every fixture's SetUp stops there.
  void* handle = nullptr;
  // Each slot is filled by dlsym under its own member name, so a name must match the exported
  // symbol exactly.
  int16_t (*Initialize)(), (*Close)(), (*Connected)(), (*Mute)(), (*GetEEPROMData)(), (*Get_last_interface_error)();
  int16_t (*Set_interface_type)(int16_t), (*Set_RL_channel)(int16_t), (*Read)(int16_t), (*Load)(int16_t),
      (*Lock)(int16_t), (*Audio_on)(int16_t), (*Set_active_program)(int16_t), (*Set_platform_id)(int16_t),
      (*TestTone)(int16_t);
  int16_t (*Detect)(EG_MDA*);
  int16_t (*Get_params)(int16_t, EG_Params*), (*Set_params)(int16_t, EG_Params*);
  int16_t (*Get_config)(int16_t, EG_Config*), (*Set_config)(int16_t, EG_Config*);
  int16_t (*Get_MDA)(int16_t, EG_MDA*), (*Set_MDA)(int16_t, EG_MDA*);
  int16_t (*Set_mic_response)(const EG_Response*, int16_t), (*Set_rec_response)(const EG_Response*, int16_t);
  int16_t (*Get_FR_array)(int16_t, EG_Response*, int16_t);
};

// The library is opened and bound once per process, on first use, and shared by both fixtures; it
// is never unloaded.
const Api& api() {
  static Api a = [] {
    Api a;
    // Without FADERON_BIN_DIR the library is looked for in the current directory.
    const char* dir = std::getenv("FADERON_BIN_DIR");
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
    // later call.
    a.handle = dlopen((std::string(dir != nullptr ? dir : ".") + "/libCorvaneEG.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    // EXPECT rather than ASSERT: a fatal assertion needs a function returning void, and this
    // lambda returns an Api.
    EXPECT_NE(a.handle, nullptr) << dlerror();
    auto bind = [&](auto& slot, const char* symbol) {
      // The cast target is the slot's own pointer type, taken from decltype; with no handle dlsym
      // is not called and the slot stays null.
      slot = a.handle != nullptr ? reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(a.handle, symbol))
                                 : nullptr;
      EXPECT_NE(slot, nullptr) << symbol;
    };
#define BIND(f) bind(a.f, #f)
    BIND(Initialize); BIND(Close); BIND(Connected); BIND(Mute); BIND(GetEEPROMData); BIND(Get_last_interface_error);
    BIND(Set_interface_type); BIND(Set_RL_channel); BIND(Read); BIND(Load); BIND(Lock); BIND(Audio_on);
    BIND(Set_active_program); BIND(Set_platform_id); BIND(TestTone); BIND(Detect); BIND(Get_params);
    BIND(Set_params); BIND(Get_config); BIND(Set_config); BIND(Get_MDA); BIND(Set_MDA); BIND(Set_mic_response);
    BIND(Set_rec_response); BIND(Get_FR_array);
#undef BIND
    return a;
  }();
  return a;
}

// Compares whole records byte by byte, so every byte has to agree.
template <typename T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Frames carried by the virtual bus so far; reading it before and after an action shows whether
// the action sent any.
uint64_t frames() {
  VbusCounters c;
  vbus_counters(&c);
  return c.frames;
}

struct Case {
  int16_t interface_type;
  bool settings_file;  // the card: found through MCARD.INI rather than the device search
  const char* name;
};
std::string case_name(const testing::TestParamInfo<Case>& i) { return i.param.name; }

class CorvaneEGEndToEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    a_ = &api();
    ASSERT_NE(a_->handle, nullptr);
    const Case& c = GetParam();
    // Only the card case without a settings file names its port in the bus configuration; the
    // settings-file case must find the card through MCARD.INI.
    ASSERT_EQ(vbus_configure(c.settings_file ? "boxes=all" : "boxes=all;cardport=3"), 0);
    if (c.settings_file) {
      // The settings file goes into XDG_CONFIG_HOME, which the test environment must set.
      const char* home = std::getenv("XDG_CONFIG_HOME");
      ASSERT_NE(home, nullptr);
      std::filesystem::create_directories(home);
      std::ofstream(std::string(home) + "/MCARD.INI") << "[Hardware]\nCom Port=COM7\n";
    }
    if (c.interface_type == 3) {
      ASSERT_NO_FATAL_FAILURE(noahlink_testing::register_bridge());
    }
    if (c.interface_type == 4) {  // the simulated Tavix box on a pseudo-terminal
      box_ = std::make_unique<devsim::TavixBoxSim>();
      ASSERT_TRUE(box_->start());
      const std::filesystem::path map = serialport::port_map_file();
      std::filesystem::create_directories(map.parent_path());
      // The port map ties COM7 to the simulator's pseudo-terminal; the firmware variable names a
      // file in that folder that this test never creates.
      std::ofstream(map) << "COM7 = " << box_->port_path() << " | Tavix-301 Programming Box\n";
      setenv("FADERON_TAVIX_FIRMWARE", (map.parent_path() / "no-firmware.img").c_str(), 1);
    }
    aid_ = aids::attach_corvaneeg(1);
    ASSERT_NE(aid_, nullptr);
    // Interface type, Initialize, then channel, in that order; any nonzero answer stops the case.
    ASSERT_EQ(a_->Set_interface_type(c.interface_type), 0);
    ASSERT_EQ(a_->Initialize(), 0);
    ASSERT_EQ(a_->Set_RL_channel(1), 0);
  }
  void TearDown() override {
    // Close only when the library loaded; the empty bus configuration lets the next case start
    // from nothing.
    if (a_ != nullptr && a_->handle != nullptr) a_->Close();
    if (box_) box_->stop();
    vbus_configure("");
  }
  // EXPECT rather than ASSERT because these helpers return a record.
  EG_Params params() const {
    EG_Params p;
    EXPECT_EQ(a_->Get_params(1, &p), 0);
    return p;
  }
  EG_MDA mda() const {
    EG_MDA m;
    EXPECT_EQ(a_->Get_MDA(1, &m), 0);
    return m;
  }
  const Api* a_ = nullptr;
  aids::CorvaneEGAid* aid_ = nullptr;
  std::unique_ptr<devsim::TavixBoxSim> box_;
};

TEST_P(CorvaneEGEndToEnd, DetectReadChangeLoadLockReread) {
  // Before the area is known a load that carries it sends nothing.
  const uint64_t before = frames();
  EXPECT_EQ(a_->Load(-1), 5);
  EXPECT_EQ(frames(), before);

  // 0: the aid answers with this line's own status.
  EXPECT_EQ(a_->Connected(), 0);
  EG_MDA id{};
  // The aid's identity area: platform 19, version 1.2, MANF_ID 0x21 and its other stock words.
  ASSERT_EQ(a_->Detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, 19);
  EXPECT_EQ(id.AlgVer_Major, 1);
  EXPECT_EQ(id.AlgVer_Minor, 2);
  EXPECT_EQ(id.MANF_ID, 0x21);
  EXPECT_EQ(id.reserved2, 0x2222);
  EXPECT_EQ(id.MANF_reserve_10, 110);

  // Reading everything also makes the area known, which the later Load(1) needs.
  ASSERT_EQ(a_->Read(-1), 0);
  EG_Params p = params();
  // The aid's stock contents, seen through the driver's records.
  EXPECT_EQ(p.matrix_gain[9], 25);
  EXPECT_EQ(p.BEQ7_gain[4], 12);
  EXPECT_EQ(p.threshold[2], 2);
  EXPECT_EQ(p.Time_Constants[8], 6);
  EG_Config c;
  ASSERT_EQ(a_->Get_config(1, &c), 0);
  EXPECT_EQ(c.VC_pos, 5);
  EXPECT_EQ(c.number_of_programs, 3);
  EXPECT_EQ(c.CoilPGM, 4);

  p.BEQ3_gain[7] = 3;
  p.matrix_gain[0] = 40;
  ASSERT_EQ(a_->Set_params(1, &p), 0);
  aid_->clear_log();
  // A program load sends one frame for each of the 16 pages.
  ASSERT_EQ(a_->Load(0), 0);
  EXPECT_EQ(aid_->log().size(), 16u);
  ASSERT_EQ(a_->Lock(0), 0);
  EXPECT_EQ(aid_->locks(), 1);
  ASSERT_EQ(a_->Set_active_program(9), 0);
  EXPECT_EQ(aid_->audio_program(), 9);
  ASSERT_EQ(a_->TestTone(3), 0);
  EXPECT_EQ(aid_->tones(), 1);
  ASSERT_EQ(a_->Mute(), 0);
  ASSERT_EQ(a_->GetEEPROMData(), 0);

  // Zeroing the stored parameters and reading the program pages back proves the load reached the
  // aid.
  EG_Params zero{};
  ASSERT_EQ(a_->Set_params(1, &zero), 0);
  ASSERT_EQ(a_->Read(0), 0);
  EXPECT_TRUE(same(params(), p));

  // The area with the guard: its manufacturer words go into the aid and come back.
  EG_MDA m = mda();
  m.MANF_ID = 0x33;
  m.reserved1 = -5;
  m.MANF_reserve_4 = 4040;
  // With the guard the manufacturer words are written; without it MANF_ID and reserved1 would stay
  // as the aid holds them.
  m.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  ASSERT_EQ(a_->Set_MDA(1, &m), 0);
  ASSERT_EQ(a_->Load(1), 0);
  ASSERT_EQ(a_->Lock(1), 0);
  EXPECT_EQ(aid_->mda_locks(), 1);
  // Load word n lands in identity word n + 2, so MANF_ID is identity word 4.
  EXPECT_EQ(aid_->stored_identity(4), 0x33);
  EG_MDA back{};
  ASSERT_EQ(a_->Detect(&back), 0);
  // The driver hands test back as 0, so the expected record must hold 0 too.
  m.test = 0;
  EXPECT_TRUE(same(back, m));
}

TEST_P(CorvaneEGEndToEnd, FailuresLeaveTheRecords) {
  const EG_Params p = params();
  aid_->set_ram(5, static_cast<uint16_t>(aid_->ram(5) + 1));  // the checksum word now wrong
  // 6: the read is refused on the checksum and the stored records stay.
  EXPECT_EQ(a_->Read(0), 6);
  EXPECT_TRUE(same(params(), p));
  aid_->fix_checksum();
  // With replies withheld the read fails with some nonzero code, and the records still stay.
  vbus_fault_no_reply(1, 4);
  EXPECT_NE(a_->Read(0), 0);
  EXPECT_TRUE(same(params(), p));

  aid_->corrupt_identity_checksum(true);
  EG_MDA id{};
  id.Platform_ID = 77;
  // 6 from the bad identity checksum; the caller's record is left as passed in.
  EXPECT_EQ(a_->Detect(&id), 6);
  EXPECT_EQ(id.Platform_ID, 77);
}

// Interface 2 is left out because it simulates and sends nothing; the card runs both through the
// device search and through the settings file.
const Case kCases[] = {{0, false, "Hipro"},  {1, false, "Card"},      {1, true, "CardSettingsFile"},
                       {3, false, "Noahlink"}, {4, false, "Tavix"}, {5, false, "EMiniTec"}};
INSTANTIATE_TEST_SUITE_P(Interfaces, CorvaneEGEndToEnd, ::testing::ValuesIn(kCases), case_name);

class CorvaneEGLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = &api();
    ASSERT_NE(a_->handle, nullptr);
  }
  // FADERON_GANTREL is unset so no later test sees the missing path.
  void TearDown() override {
    a_->Close();
    unsetenv("FADERON_GANTREL");
    vbus_configure("");
  }
  const Api* a_ = nullptr;
};

// Aids of the other families over HI-PRO: their identity in the area record, the platform id
// left as it was.
TEST_F(CorvaneEGLibrary, OtherFamilies) {
  ASSERT_EQ(vbus_configure("boxes=all"), 0);
  ASSERT_EQ(a_->Set_interface_type(0), 0);
  ASSERT_EQ(a_->Initialize(), 0);
  using aids::IdFamily;
  for (IdFamily f : {IdFamily::ZK1, IdFamily::ZK2, IdFamily::ZK3, IdFamily::Brisko, IdFamily::Quorl,
                     IdFamily::Ferrin, IdFamily::QuorlNR, IdFamily::Kelvade}) {
    SCOPED_TRACE(aids::family_name(f));
    aids::IdentityValues v;
    v.chip = aids::family_default_chip(f);
    v.major = 3;
    v.minor = 5;
    v.manf_reserve[0] = 0x1234;
    ASSERT_NE(aids::attach_identity_aid(0, f, v), nullptr);
    // 10: the status belongs to another family, yet Detect still answers 0 and fills the record
    // with that family's identity.
    EXPECT_EQ(a_->Connected(), 10);
    EG_MDA id{};
    EXPECT_EQ(a_->Detect(&id), 0);
    EXPECT_EQ(id.Platform_ID, v.chip);
    EXPECT_EQ(id.AlgVer_Major, 3);
    EXPECT_EQ(id.AlgVer_Minor, 5);
    EXPECT_EQ(id.MANF_reserve_1, 0x1234);
  }
}

// A HI-PRO that carries the line's user id and old firmware; Gantrel missing.
TEST_F(CorvaneEGLibrary, BackEndFailures) {
  ASSERT_EQ(vbus_configure("boxes=all"), 0);
  vbus_box_set(VBUS_BOX_HIPRO, "userid", "RAJ J9");
  vbus_box_set(VBUS_BOX_HIPRO, "firmware", "2.05");
  ASSERT_EQ(a_->Set_interface_type(0), 0);
  // With this user id and firmware Initialize answers 1, the interface error is 205, and Read
  // answers 4 because nothing is open.
  EXPECT_EQ(a_->Initialize(), 1);
  EXPECT_EQ(a_->Get_last_interface_error(), 205);
  EXPECT_EQ(a_->Read(0), 4);
  // The same box with firmware 2.1 opens.
  vbus_box_set(VBUS_BOX_HIPRO, "firmware", "2.1");
  EXPECT_EQ(a_->Initialize(), 0);

  setenv("FADERON_GANTREL", "/nonexistent/libGantrel.so", 1);
  ASSERT_EQ(a_->Set_interface_type(5), 0);
  // With the Gantrel library path pointing nowhere, interface 5 fails to open with 8 and Connected
  // answers 5.
  EXPECT_EQ(a_->Initialize(), 8);
  EXPECT_EQ(a_->Connected(), 5);
}

// The bench program's calls, in its order, each answering 0: the test configuration, the
// first model with a flat receiver, a matrix-gain and an input selection.
TEST_F(CorvaneEGLibrary, BenchProgramSequence) {
  ASSERT_EQ(vbus_configure("boxes=all"), 0);
  aids::CorvaneEGAid* aid = aids::attach_corvaneeg(1);
  ASSERT_NE(aid, nullptr);
  const int16_t side = 1;
  ASSERT_EQ(a_->Set_interface_type(0), 0);
  ASSERT_EQ(a_->Initialize(), 0);
  ASSERT_EQ(a_->Set_RL_channel(side), 0);
  // 19 is the one id the traits accept.
  ASSERT_EQ(a_->Set_platform_id(19), 0);
  EG_MDA id{};
  ASSERT_EQ(a_->Detect(&id), 0);

  // Zero-initialized except slot 0, which holds the bench values.
  EG_Params p{};
  EG_Config c{};
  p.input_mux[0] = 1;
  p.preamp_gain0[0] = p.preamp_gain1[0] = 4;
  for (int16_t* band : {p.BEQ1_gain, p.BEQ2_gain, p.BEQ3_gain, p.BEQ4_gain, p.BEQ5_gain, p.BEQ6_gain, p.BEQ7_gain,
                        p.BEQ8_gain, p.BEQ9_gain, p.BEQ10_gain, p.BEQ11_gain, p.BEQ12_gain})
    band[0] = 12;
  p.matrix_gain[0] = 30;
  p.Time_Constants[0] = 7;
  // All five calls in the braced list run, left to right, before the loop looks at any result;
  // only the first nonzero answer is returned.
  auto configure = [&] {
    for (int16_t r : {a_->Set_params(1, &p), a_->Set_config(1, &c), a_->Load(0), a_->Set_active_program(0),
                      a_->Audio_on(0)})
      if (r != 0) return r;
    return int16_t{0};
  };
  ASSERT_EQ(configure(), 0);
  EXPECT_EQ(aid->audio_program(), 0);
  // Bits 9-14 of word 0 hold program 0's matrix pair: 30 gives coarse 7 - 30 / 6 = 2 and fine 30 %
  // 6 = 0, so 2 << 3 = 16.
  EXPECT_EQ(aid->ram(0) >> 9 & 0x3F, 2 << 3) << "matrix gain 30: coarse 2, fine 0";

  EG_Response mic{}, rec{}, out{};
  std::fill(mic.element, mic.element + 65, -52.0f);
  std::fill(rec.element, rec.element + 65, 100.0f);
  ASSERT_EQ(a_->Set_mic_response(&mic, side), 0);
  ASSERT_EQ(a_->Set_rec_response(&rec, side), 0);
  // Only that every element comes back finite is checked.
  ASSERT_EQ(a_->Get_FR_array(60, &out, side), 0);
  for (float v : out.element) EXPECT_TRUE(std::isfinite(v));

  p.matrix_gain[0] = 20;
  ASSERT_EQ(configure(), 0);
  p.input_mux[0] = 0;
  ASSERT_EQ(configure(), 0);
  // Bits 0-2 of word 0 are program 0's input selection, now 0.
  EXPECT_EQ(aid->ram(0) & 7, 0);
  EXPECT_EQ(aid->locks(), 0) << "nothing is stored";
}

}  // namespace
