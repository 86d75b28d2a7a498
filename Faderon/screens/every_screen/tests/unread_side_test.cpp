// Every fitting screen over HI-PRO with an aid on each side, the right side's read failing on
// the bus: the screen shows the side it names, and loading the unread aid asks first.
#include <gtest/gtest.h>

#include "aids/brisko_aid.h"
#include "aids/identity_aid.h"
#include "aids/kelvade450_aid.h"
#include "aids/quorl_line_aid.h"
#include "aids/veltra4_aid.h"
#include "aids/veltra8_aid.h"
#include "brisko_screen/brisko_driver.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/screen_registry.h"
#include "faderon_device/binding.h"
#include "faderon/ui/launchers.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "quorl_screen/main_quorl_gui.h"
#include "quorl_screen/quorl_platform.h"
#include "screenkit/testing/screen_fixture.h"
#include "screenkit/zk/zk_entries.h"
#include "veltra4_screen/main_veltra4_gui.h"
#include "veltra4_screen/veltra4_driver.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"
#include "zk1_screen/main_zk1_gui.h"
#include "zk3_screen/main_zk3_gui.h"

#include <cstring>
#include <vector>

namespace {

using faderon::Records;
using faderon::State;
using Bytes = std::vector<uint8_t>;

template <class... R>
Bytes bytesOf(const R&... records) {
  Bytes out;
  auto add = [&out](const auto& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    out.insert(out.end(), p, p + sizeof(r));
  };
  (add(records), ...);
  return out;
}

// Both sides detected as the selection window leaves them: platform code, presence, the left
// side selected on the driver.
void present(int16_t code) {
  State().PlatformCode = {code, code};
  State().ScreenPlatformCode = {code, code};
  State().LeftPresent = State().RightPresent = true;
}

template <class Drv, class Slots>
void detectBoth(const Drv& d, int16_t (Drv::*start)() const, Slots& ids, int16_t code) {
  ASSERT_EQ(d.Set_interface_type(0), 0);
  ASSERT_EQ((d.*start)(), 0);
  for (int16_t side = 0; side < 2; ++side) {
    ASSERT_EQ(d.Set_RL_channel(side), 0);
    ASSERT_EQ(d.Detect(&ids[side]), 0);
  }
  ASSERT_EQ(d.Set_RL_channel(0), 0);
  present(code);
}

aids::IdentityAid* identityAid(int side, aids::IdFamily family, uint16_t chip, uint16_t major, uint16_t minor) {
  aids::IdentityValues v;
  v.chip = chip;
  v.major = major;
  v.minor = minor;
  v.manf_id = 0x21;
  return aids::attach_identity_aid(side, family, v);
}

void startQuorl(int16_t code, aids::QuorlLinePlatform aid) {
  ASSERT_TRUE(aids::attach_quorl_line(0, aid) && aids::attach_quorl_line(1, aid));
  const auto& p = quorlscreen::platform_for(code);
  for (faderon::device::DriverId d : {faderon::device::DriverId::Quorl, faderon::device::DriverId::QuorlNR,
                                      faderon::device::DriverId::QuorlDP8, faderon::device::DriverId::Kelvade}) {
    ASSERT_EQ(faderon::device::BoundEntry<int16_t(int16_t)>(d, "Set_interface_type")(0), 0);
    ASSERT_EQ(faderon::device::BoundEntry<int16_t()>(d, "Initialize")(), 0);
  }
  for (int16_t side = 0; side < 2; ++side) {
    ASSERT_EQ(p.setSide(side), 0);
    int16_t major = 0, minor = 0;
    ASSERT_EQ(p.detect(side, major, minor), 0);
    State().AmpVersion[side * 2] = major;
    State().AmpVersion[side * 2 + 1] = minor;
  }
  ASSERT_EQ(p.setSide(0), 0);
  present(code);
}

void startZk(int16_t code) {
  const auto& zk = screenkit::zkDriver();
  const auto& zk3 = screenkit::zk3Driver();
  const aids::IdFamily family = code == 1 ? aids::IdFamily::ZK1 : code == 2 ? aids::IdFamily::ZK2 : aids::IdFamily::ZK3;
  const uint16_t chip = code == 1 ? 2 : aids::family_default_chip(family);
  const uint16_t major = code == 1 ? 3 : code == 2 ? 2 : 4;
  const uint16_t minor = code == 1 ? 18 : 25;
  ASSERT_TRUE(identityAid(0, family, chip, major, minor) && identityAid(1, family, chip, major, minor));
  ASSERT_EQ(zk.ZK_set_interface_type(0), 0);
  ASSERT_EQ(zk3.ZK3_set_interface_type(0), 0);
  ASSERT_EQ(zk.ZK_initialize(), 0);
  ASSERT_EQ(zk3.ZK3_initialize(), 0);
  for (int16_t side = 0; side < 2; ++side) {
    if (code == 3) {
      ASSERT_EQ(zk3.ZK3_set_RL_channel(side), 0);
      ASSERT_EQ(zk3.ZK3_detect(&Records().ZK3Detect[side]), 0);
    } else {
      ASSERT_EQ(zk.ZK_set_RL_channel(side), 0);
      if (code == 2) zk.ZK_set_platform_id(5);
      ASSERT_EQ(zk.ZK_detect(&Records().ZK1Detect[side]), 0);
      State().CircuitType[side] = code == 1 ? 2 : State().CircuitType[side];
    }
  }
  ASSERT_EQ(code == 3 ? zk3.ZK3_set_RL_channel(0) : zk.ZK_set_RL_channel(0), 0);
  present(code);
}

void closeZk() {
  screenkit::zkDriver().ZK_close();
  screenkit::zk3Driver().ZK3_close();
}

void closeQuorl() {
  for (faderon::device::DriverId d : {faderon::device::DriverId::Quorl, faderon::device::DriverId::QuorlNR,
                                      faderon::device::DriverId::QuorlDP8, faderon::device::DriverId::Kelvade})
    faderon::device::BoundEntry<int16_t()>(d, "Close")();
}

struct Platform {
  const char* name;
  int16_t code;
  void (*start)();                 // aids attached and detected
  void (*launch)();                // the launcher of the selection window
  Bytes (*rightRecords)();         // the right side's parameter record (the programs)
  void (*close)();
};

const Platform kPlatforms[] = {
    {"Veltra8", 14,
     [] {
       ASSERT_TRUE(aids::attach_veltra8(0) && aids::attach_veltra8(1));
       detectBoth(veltra8screen::Driver(), &veltra8screen::Veltra8Driver::InitializeDriver, Records().Veltra8Detect, 14);
     },
     faderon::Launch_Veltra8_GUI, [] { return bytesOf(Records().Veltra8Params[1]); },
     [] { veltra8screen::Driver().Close(); }},
    {"Ferrin", 6,
     [] {
       ASSERT_TRUE(identityAid(0, aids::IdFamily::Ferrin, 10, 2, 1) && identityAid(1, aids::IdFamily::Ferrin, 10, 2, 1));
       detectBoth(ferrinscreen::Driver(), &ferrinscreen::FerrinDriver::Initialize, Records().FerrinDetect, 6);
       State().CircuitType = {10, 10};
     },
     faderon::Launch_ZRV_GUI, [] { return bytesOf(Records().FerrinParams[1]); },
     [] { ferrinscreen::Driver().Close(); }},
    {"Veltra6", 12,
     [] {
       ASSERT_EQ(vbus_attach(0, "veltra6"), 0);
       ASSERT_EQ(vbus_attach(1, "veltra6"), 0);
       detectBoth(veltra6screen::Driver(), &veltra6screen::Veltra6Driver::InitializeDriver, Records().Veltra6Detect, 12);
     },
     faderon::Launch_Veltra6_GUI, [] { return bytesOf(Records().Veltra6Params[1]); },
     [] { veltra6screen::Driver().Close(); }},
    {"Kelvade450", 11,
     [] {
       ASSERT_TRUE(aids::attach_kelvade450(0) && aids::attach_kelvade450(1));
       detectBoth(kelvade450screen::Driver(), &kelvade450screen::Kelvade450Driver::InitializeDriver,
                  Records().Klvd450Detect, 11);
     },
     faderon::Launch_Klvd450_GUI, [] { return bytesOf(Records().Klvd450Params[1]); },
     [] { kelvade450screen::Driver().Close(); }},
    {"Veltra4", 13,
     [] {
       ASSERT_TRUE(aids::attach_veltra4(0) && aids::attach_veltra4(1));
       detectBoth(veltra4screen::Driver(), &veltra4screen::Veltra4Driver::InitializeDriver, Records().Veltra4Detect, 13);
     },
     faderon::Launch_Veltra4_GUI, [] { return bytesOf(Records().Veltra4Params[1]); },
     [] { veltra4screen::Driver().Close(); }},
    {"Quorl", 5, [] { startQuorl(5, aids::QuorlLinePlatform::Quorl); }, faderon::Launch_Quorl_GUI,
     [] { return bytesOf(Records().QuorlParams[1]); }, closeQuorl},
    {"QuorlNR", 7, [] { startQuorl(7, aids::QuorlLinePlatform::QuorlNR); }, faderon::Launch_QuorlNR_GUI,
     [] { return bytesOf(Records().QuorlNRParams[1]); }, closeQuorl},
    {"QuorlDP8", 8, [] { startQuorl(8, aids::QuorlLinePlatform::QuorlDP8); }, faderon::Launch_QuorlDP8_GUI,
     [] { return bytesOf(Records().QuorlDP8Params[1]); }, closeQuorl},
    {"Kelvade", 9, [] { startQuorl(9, aids::QuorlLinePlatform::Kelvade); }, faderon::Launch_Kelvade_GUI,
     [] { return bytesOf(Records().KelvadeParams[1]); }, closeQuorl},
    {"Brisko", 4,
     [] {
       ASSERT_TRUE(aids::attach_brisko(0) && aids::attach_brisko(1));
       detectBoth(briskoscreen::Driver(), &briskoscreen::BriskoDriver::Initialize, Records().BriskoDetect, 4);
     },
     faderon::Launch_Brisko_GUI, [] { return bytesOf(Records().BriskoParams[1]); },
     [] { briskoscreen::Driver().Close(); }},
    {"ZK1", 1, [] { startZk(1); }, faderon::Launch_ZK1_GUI,
     [] { return bytesOf(Records().ZK1Params[1]); }, closeZk},
    {"ZK2", 2, [] { startZk(2); }, faderon::Launch_ZK2_GUI,
     [] { return bytesOf(Records().ZK2Params[1]); }, closeZk},
    {"ZK3", 3, [] { startZk(3); }, faderon::Launch_ZK3_GUI,
     [] { return bytesOf(Records().ZK3Params[1]); }, closeZk},
};

// Every fader the screen shows, by object name and value.
std::vector<std::pair<QString, int>> shownFaders(const screenkit::FittingScreen& screen) {
  std::vector<std::pair<QString, int>> out;
  for (fk::Fader* f : screen.findChildren<fk::Fader*>())
    if (f->isVisibleTo(&screen)) out.emplace_back(f->objectName(), f->value());
  return out;
}

class UnreadSide : public screenkit::testing::ScreenFixture<screenkit::FittingScreen>,
                   public ::testing::WithParamInterface<Platform> {
 protected:
  const Platform& p() const { return GetParam(); }

  void SetUp() override {
    resetProcess();
    State().VersionText = "Faderon Software v1.0.0";
    faderon::device::EnsureDriversBound();
    makeProgramFolder();
    writeMicAndReceiverTables();
    veltra8screen::RegisterVeltra8Screen();
    ferrinscreen::RegisterFerrinScreen();
    veltra6screen::RegisterVeltra6Screen();
    kelvade450screen::RegisterKlvd450Screen();
    veltra4screen::RegisterVeltra4Screen();
    quorlscreen::RegisterQuorlScreen();
    briskoscreen::RegisterBriskoScreen();
    zk1screen::RegisterZk1Screen();
    zk3screen::RegisterZk3Screen();
    zk3screen::RegisterZk2Screen();
    routeSelectionAndMessages();
  }
  void TearDown() override {
    closeScreen();
    p().close();
    dropBusAndRoutes();
  }

  // A fresh process with the aids attached and detected, the screen opened on the left side.
  void openFresh() {
    closeScreen();
    p().close();
    resetProcess();
    State().VersionText = "Faderon Software v1.0.0";
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    p().start();
    if (HasFatalFailure()) return;
    p().launch();
    const faderon::ScreenEntry* entry = faderon::RegisteredScreen(p().code);
    ASSERT_NE(entry, nullptr);
    screen_ = dynamic_cast<screenkit::FittingScreen*>(entry->form());
    ASSERT_TRUE(screen_ && screen_->isLoaded());
    ASSERT_TRUE(State().LeftRead) << screen_->status(1).toStdString();
    ASSERT_EQ(State().ActiveEar, 0);
  }

  // The right side selected while its aid does not answer: the read fails, and the screen
  // shows the right side's records, not the left side's.
  void selectRightFailing(fk::ScriptedResponder& script) {
    for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, n);
    script.clear();
    press("right");
    vbus_clear_faults();
    ASSERT_FALSE(State().RightRead);
    EXPECT_EQ(screen_->status(3), "Right Side");
    EXPECT_FALSE(script.messages().isEmpty()) << "the failed read is reported";
    const auto shown = shownFaders(*screen_);
    screen_->display_values();
    EXPECT_EQ(shown, shownFaders(*screen_)) << "controls of the other side";
    script.clear();
  }

  uint64_t frames() const {
    VbusCounters c{};
    vbus_counters(&c);
    return c.frames;
  }
};

TEST_P(UnreadSide, LoadAsksFirstAndNoLeavesTheAidAsItWas) {
  fk::ScopedScript script;
  // What the right aid holds, read on a good line.
  openFresh();
  if (HasFatalFailure()) return;
  press("right");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  const Bytes held = p().rightRecords();

  openFresh();
  if (HasFatalFailure()) return;
  selectRightFailing(*script);
  const Bytes shown = p().rightRecords();
  ASSERT_NE(shown, held) << "the screen shows settings the aid does not hold";

  // No, and a box closed with Enter (its default, No), send nothing.
  const QString question = screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Load);
  EXPECT_EQ(question,
            "The right aid has not been read. Loading would replace its settings with those shown on the screen. "
            "Load anyway?");
  const QString before = screen_->status(1);
  vbus_reset_counters();
  script->answer(fk::MsgAnswer::No);
  press("load");
  press("load");
  ASSERT_EQ(script->messages(), (QStringList{question, question}));
  EXPECT_EQ(script->records()[0].message.buttons, fk::MsgButtons::YesNo);
  EXPECT_EQ(script->records()[1].message.defaultButton, 1);
  EXPECT_EQ(frames(), 0u);
  EXPECT_EQ(screen_->status(1), before);
  EXPECT_FALSE(State().RightRead);

  // Lock asks too; declined, nothing is sent.
  script->clear();
  press("lock");
  ASSERT_EQ(script->messages(), QStringList{screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Lock)});
  EXPECT_EQ(frames(), 0u);

  // Read back on a good line: the aid holds what it held, byte for byte.
  script->clear();
  press("read");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  EXPECT_EQ(p().rightRecords(), held);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_P(UnreadSide, YesLoadsWhatTheScreenShows) {
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  press("right");
  ASSERT_TRUE(State().RightRead);
  const Bytes held = p().rightRecords();

  openFresh();
  if (HasFatalFailure()) return;
  selectRightFailing(*script);
  const Bytes shown = p().rightRecords();

  vbus_reset_counters();
  script->answer(fk::MsgAnswer::Yes);
  press("load");
  ASSERT_EQ(script->messages(), QStringList{screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Load)});
  EXPECT_GT(frames(), 0u);
  // The confirmed load makes the aid hold what the screen shows: no second question.
  EXPECT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  script->clear();
  press("load");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  press("read");
  ASSERT_TRUE(State().RightRead);
  EXPECT_NE(p().rightRecords(), held);
  EXPECT_EQ(p().rightRecords(), shown);
}

void PrintTo(const Platform& p, std::ostream* os) { *os << p.name; }

INSTANTIATE_TEST_SUITE_P(EveryScreen, UnreadSide, ::testing::ValuesIn(kPlatforms),
                         [](const ::testing::TestParamInfo<Platform>& info) { return std::string(info.param.name); });

}  // namespace
