// The four Quorl-line drivers end to end: exports -> engine -> interface stand-ins -> virtual
// bus -> virtual aids of the line (which pack and check bits with their own code).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aids/identity_aid.h"
#include "aids/quorl_line_aid.h"
#include "devsim/tavix_box.h"
#include "driver_api/records.h"
#include "noahlink_testing.h"
#include "quorl_line_api.h"
#include "serialport/port_map.h"
#include "vbus/vbus.h"

namespace {

using aids::QuorlLinePlatform;
using quorl_line_testing::Api;
using quorl_line_testing::api;

struct Driver {
  const char* name;
  QuorlLinePlatform platform;
  int16_t platform_id;
  int params_size;
  int band1, matrix;  // field numbers in the parameter record
  uint16_t vc_pos, t1_pos, reserved2, manf_id;  // Get_config offsets
};
const Driver kDrivers[] = {
    {"QuorlNR", QuorlLinePlatform::QuorlNR, 16, 260, 9, 21, 6, 52, 44, 24},
    {"Quorl", QuorlLinePlatform::Quorl, 9, 250, 8, 20, 6, 52, 44, 24},
    {"QuorlDP8", QuorlLinePlatform::QuorlDP8, 13, 250, 8, 20, 6, 56, 48, 28},
    {"Kelvade", QuorlLinePlatform::Kelvade, 18, 260, 10, 22, 6, 54, 46, 28},
};

int16_t get16(const std::vector<uint8_t>& r, size_t offset) {
  int16_t v;
  std::memcpy(&v, r.data() + offset, 2);
  return v;
}
size_t slot(int k, int program) { return static_cast<size_t>(10 * k + 2 * program); }

uint64_t frames() {
  VbusCounters c;
  vbus_counters(&c);
  return c.frames;
}

struct Case {
  int driver;
  int16_t interface_type;
};
std::string case_name(const testing::TestParamInfo<Case>& i) {
  static const char* kInterfaces[] = {"Hipro", "Card", "Simulation", "Noahlink", "Tavix", "EMiniTec"};
  return std::string(kDrivers[i.param.driver].name) + kInterfaces[i.param.interface_type];
}

class QuorlLineEndToEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    d_ = &kDrivers[GetParam().driver];
    a_ = &api(d_->name);
    ASSERT_NE(a_->handle, nullptr);
    ASSERT_EQ(vbus_configure("boxes=all;cardport=3"), 0);
    if (GetParam().interface_type == 3) {
      ASSERT_NO_FATAL_FAILURE(noahlink_testing::register_bridge());
    }
    if (GetParam().interface_type == 4) {  // the simulated Tavix box on a pseudo-terminal
      box_ = std::make_unique<devsim::TavixBoxSim>();
      ASSERT_TRUE(box_->start());
      const std::filesystem::path map = serialport::port_map_file();
      std::filesystem::create_directories(map.parent_path());
      std::ofstream(map) << "COM7 = " << box_->port_path() << " | Tavix-301 Programming Box\n";
      setenv("FADERON_TAVIX_FIRMWARE", (map.parent_path() / "no-firmware.img").c_str(), 1);
    }
    aid_ = aids::attach_quorl_line(1, d_->platform);
    ASSERT_NE(aid_, nullptr);
    ASSERT_EQ(a_->Set_interface_type(GetParam().interface_type), 0);
    ASSERT_EQ(a_->Initialize(), 0);
    ASSERT_EQ(a_->Set_RL_channel(1), 0);  // NOAHlink: every frame goes to side 1
  }
  void TearDown() override {
    if (a_ != nullptr && a_->handle != nullptr) a_->Close();
    if (box_) box_->stop();
    vbus_configure("");
  }
  std::vector<uint8_t> params() const {
    std::vector<uint8_t> r(260);
    a_->Get_params(1, r.data());
    return r;
  }
  std::vector<uint8_t> config() const {
    std::vector<uint8_t> r(104);
    a_->Get_config(1, r.data());
    return r;
  }
  const Driver* d_ = nullptr;
  const Api* a_ = nullptr;
  aids::QuorlLineAid* aid_ = nullptr;
  std::unique_ptr<devsim::TavixBoxSim> box_;
};

TEST_P(QuorlLineEndToEnd, DetectReadChangeLoadLockReread) {
  aid_->identity().manf_id = 0x44;
  aid_->identity().manf_reserve[2] = 0xBEEF;
  driver_api::DetectData<void> id{};
  ASSERT_EQ(a_->Detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, d_->platform_id);
  EXPECT_EQ(id.AlgVer_Major, 2);
  EXPECT_EQ(id.MANF_ID, 0x44);
  EXPECT_EQ(id.MANF_reserve_3, 0xBEEF);
  EXPECT_EQ(static_cast<uint16_t>(id.reserved4), aid_->identity_checksum());
  EXPECT_EQ(a_->Connected(), 0);
  EXPECT_EQ(get16(config(), d_->manf_id), 0x44);

  aid_->set_positions(1, 2, 3, 4, 17);
  ASSERT_EQ(a_->Read(-1), 0);
  std::vector<uint8_t> p = params();
  EXPECT_EQ(get16(p, slot(d_->matrix, 4)), 25);
  EXPECT_EQ(get16(p, slot(d_->band1 + 6, 0)), 12);
  EXPECT_EQ(get16(p, slot(5, 2)), 2);  // threshold
  std::vector<uint8_t> c = config();
  EXPECT_EQ(get16(c, d_->vc_pos), 17);
  EXPECT_EQ(get16(c, d_->t1_pos), 1);
  EXPECT_EQ(get16(c, d_->reserved2), 0x0102) << "word 35, where loads write it";

  // Nothing changed since the read: a load of what changed sends nothing.
  const uint64_t before = frames();
  ASSERT_EQ(a_->Load(-2), 0);
  EXPECT_EQ(frames(), before);

  // One band of program 1 (image word 8, page 2) and the checksum page.
  int16_t v = 3;
  std::memcpy(p.data() + slot(d_->band1 + 4, 1), &v, 2);
  ASSERT_EQ(a_->Set_params(1, p.data()), 0);
  ASSERT_EQ(a_->Load(-2), 0);
  EXPECT_EQ(aid_->loaded_pages(), (std::vector<int>{2, 11}));
  aid_->clear_loaded_pages();
  ASSERT_EQ(a_->Load(3), 0);
  EXPECT_EQ(aid_->loaded_pages(), (std::vector<int>{4, 5, 11}));
  ASSERT_EQ(a_->Lock(), 0);
  EXPECT_EQ(aid_->locks(), 1);
  ASSERT_EQ(a_->Set_active_program(2), 0);
  EXPECT_EQ(aid_->audio_program(), 2);
  ASSERT_EQ(a_->TestTone(3), 0);
  EXPECT_EQ(aid_->tones(), 1);
  ASSERT_EQ(a_->Mute(), 0);

  // Another setting in the aid's RAM; the recall brings back what was locked.
  aid_->set_ram(8, 0);
  aid_->fix_checksum();
  ASSERT_EQ(a_->GetEEPROMData(), 0);
  std::vector<uint8_t> zero(260, 0);
  ASSERT_EQ(a_->Set_params(1, zero.data()), 0);
  ASSERT_EQ(a_->Read(-1), 0);
  EXPECT_EQ(params(), p);
}

TEST_P(QuorlLineEndToEnd, FailuresLeaveTheRecords) {
  const std::vector<uint8_t> p = params(), c = config();
  aid_->set_ram(5, static_cast<uint16_t>(aid_->ram(5) + 1));  // checksum word now wrong
  EXPECT_EQ(a_->Read(-1), 6);
  EXPECT_EQ(params(), p);
  EXPECT_EQ(config(), c);
  aid_->fix_checksum();
  vbus_fault_no_reply(1, 4);
  EXPECT_NE(a_->Read(-1), 0);
  EXPECT_EQ(params(), p);

  aid_->corrupt_identity_checksum(true);
  driver_api::DetectData<void> id{};
  id.Platform_ID = 77;
  EXPECT_EQ(a_->Detect(&id), 6);
  EXPECT_EQ(id.Platform_ID, 77);
  aid_->corrupt_identity_checksum(false);
  // In its boot loader the aid leaves the identity frames unanswered: where that is a missing
  // reply (2) the status command names the boot loader; the NOAHlink bridge's own failure
  // code passes through.
  aid_->set_boot_state(true);
  if (GetParam().interface_type == 3)
    EXPECT_NE(a_->Detect(&id), 0);
  else
    EXPECT_EQ(a_->Detect(&id), 11);
  ASSERT_EQ(a_->ResetBootStatus(), 0);
  EXPECT_FALSE(aid_->boot_state());
  EXPECT_EQ(a_->Detect(&id), 0);
}

std::vector<Case> every_case() {
  std::vector<Case> v;
  for (int d = 0; d < 4; ++d)
    for (int16_t i : {0, 3, 5}) v.push_back({d, i});
  v.push_back({2, 1});  // QuorlDP8 over the card
  v.push_back({2, 4});  // and over the Tavix box
  return v;
}
INSTANTIATE_TEST_SUITE_P(Drivers, QuorlLineEndToEnd, ::testing::ValuesIn(every_case()), case_name);

// Aids of other families over HI-PRO: QuorlNR reads a Quorl aid plainly; a ZK3 aid is read
// with the line's layout for it.
TEST(QuorlLineOtherFamilies, PlainAndForeignReads) {
  const Api& nr = api("QuorlNR");
  ASSERT_EQ(vbus_configure("boxes=all"), 0);
  ASSERT_NE(aids::attach_quorl_line(0, QuorlLinePlatform::Quorl), nullptr);
  ASSERT_EQ(nr.Set_interface_type(0), 0);
  ASSERT_EQ(nr.Initialize(), 0);
  driver_api::DetectData<void> id{};
  EXPECT_EQ(nr.Detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, 9);
  EXPECT_EQ(nr.Connected(), 10);

  aids::IdentityValues v;
  v.chip = 6;
  v.major = 3;
  v.minor = 5;
  ASSERT_NE(aids::attach_identity_aid(0, aids::IdFamily::ZK3, v), nullptr);
  EXPECT_EQ(nr.Detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, 6);
  EXPECT_EQ(id.AlgVer_Major, 3);
  EXPECT_EQ(nr.Connected(), 10);
  nr.Close();
  vbus_configure("");
}

// Over the e-MiniTec the timing check comes before the judgement of the page: a failed check
// answers 2 and is taken; the page is refused (3) once the check passes. In simulation an
// invalid page is refused as well. Brisko runs the same engine under its own prefix.
TEST(QuorlLineGantrel, TimingCheckBeforeThePage) {
  std::vector<std::pair<std::string, std::string>> libraries;  // library, export prefix
  for (const Driver& d : kDrivers) libraries.emplace_back(d.name, "");
  libraries.emplace_back("Brisko", "Brisko_");
  for (const auto& library : libraries) {
    const std::string& name = library.first;
    const std::string& prefix = library.second;
    SCOPED_TRACE(name);
    void* h = dlopen(quorl_line_testing::library_path(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    auto entry = [&](const char* f) {
      return reinterpret_cast<int16_t (*)(int16_t)>(dlsym(h, (prefix + f).c_str()));
    };
    auto plain = [&](const char* f) { return reinterpret_cast<int16_t (*)()>(dlsym(h, (prefix + f).c_str())); };
    const auto set_type = entry("Set_interface_type");
    const auto load = entry("Load");
    const auto initialize = plain("Initialize"), close = plain("Close");
    ASSERT_TRUE(set_type && load && initialize && close);

    ASSERT_EQ(vbus_configure("boxes=emini"), 0);
    ASSERT_EQ(set_type(5), 0);
    ASSERT_EQ(initialize(), 0);
    vbus_fail_box_step(VBUS_BOX_EMINITEC, "Gantrel_GetTiming", 1, 1);
    EXPECT_EQ(load(9), 2);
    EXPECT_EQ(load(9), 3) << "the armed failure was taken by the first load";
    EXPECT_EQ(load(-3), 3);
    close();

    ASSERT_EQ(set_type(2), 0);
    ASSERT_EQ(initialize(), 0);
    EXPECT_EQ(load(9), 3);
    EXPECT_EQ(load(0), 0);
    close();
    vbus_clear_faults();
    vbus_configure("");
    dlclose(h);
  }
}

}  // namespace
