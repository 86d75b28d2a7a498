// frmToneChecker offscreen, opened from the Veltra8 screen: over HI-PRO against the Veltra8
// and Veltra6 virtual aids and the Ferrin stand-in's emulated aid, waits on the virtual clock.
#include <gtest/gtest.h>

#include "aids/veltra8_aid.h"
#include "faderon_device/binding.h"
#include "faderon_records/record_sets.h"
#include "faderon_tools/register_tools.h"
#include "formkit/testing.h"
#include "screenkit/tool_dialogs.h"
#include "sysclock/clock.h"
#include "tones_tool/frm_tone_checker.h"
#include "tones_tool/tone_calls.h"
#include "vbus/vbus.h"
#include "veltra6_aid/veltra6_aid.h"
#include "veltra8_fixture.h"

#include <QDir>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace veltra8screen;
using faderon::State;
using faderon::device::DriverId;
using faderon::tools::frmToneChecker;
using faderon::tools::ToneValues;

namespace {

// What the aid of a platform played and its validation mode, read through the aid itself.
struct PlayedTone {
  // These hold the frequency index, level index and duration word, compared as a whole by the
  // defaulted ==.
  int frequency, level, duration;
  bool operator==(const PlayedTone&) const = default;
};

class ToneCheckerTest : public testsupport::Veltra8Fixture {
 protected:
  void SetUp() override {
    setUpScreen("program");
    // The selection callback is emptied so that unloading the screen between platforms opens
    // nothing.
    screenkit::setShowSelection([] {});  // closing the screen shows no selection window
    faderon::tools::RegisterTools();
    // RegisterTools lets the screen's tone button find the checker, and every test runs over a
    // freshly configured bus.
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  }
  void TearDown() override {
    // Both the Veltra6 and Ferrin drivers are closed after every test, including tests that never
    // started them.
    Entry<int16_t()>(DriverId::Veltra6, "Close")();
    Entry<int16_t()>(DriverId::Ferrin, "Ferrin_Close")();
    Veltra8Fixture::TearDown();
  }
  template <class Fn>
  static Fn* Entry(DriverId id, const char* name) {
    faderon::device::EnsureDriversBound();
    return faderon::device::Entry<Fn>(id, name);
  }
  // The Veltra8 screen over HI-PRO with a Veltra8 aid on each side.
  void openVeltra8Screen() {
    // The left aid is kept so tests can read the tones it played; the right one is only attached.
    left_ = aids::attach_veltra8(0);
    ASSERT_TRUE(left_ && aids::attach_veltra8(1));
    ASSERT_EQ(Driver().Set_interface_type(0), 0);
    ASSERT_EQ(Driver().InitializeDriver(), 0);
    // Each side is detected in turn, which leaves channel 1 selected; the line after open sets it
    // back to 0, the side the views read.
    for (int16_t side = 0; side < 2; ++side) {
      ASSERT_EQ(Driver().Set_RL_channel(side), 0);
      ASSERT_EQ(Driver().Detect(&faderon::Records().Veltra8Detect[side]), 0);
    }
    // Code 14 is the Veltra8 row of the checker's platform table, set on both sides.
    State().PlatformCode = State().ScreenPlatformCode = {14, 14};
    State().LeftPresent = State().RightPresent = true;
    State().DetectState = faderon::kDetectBoth;
    open();
    ASSERT_EQ(Driver().Set_RL_channel(0), 0);
  }
  // The screen in simulation, the dialog for another platform's driver over HI-PRO.
  void openForPlatform(int16_t code) {
    startSimulation();
    open();
    // This is set after the screen has opened, and the checker reads it when it loads.
    State().ScreenPlatformCode = {code, code};
  }
  void startVeltra6() {
    // Attaches a Veltra6 virtual aid on side 0 and opens it on the left channel through the
    // Veltra6 driver.
    ASSERT_EQ(vbus_attach(0, "veltra6"), 0);
    ASSERT_EQ(Entry<int16_t(int16_t)>(DriverId::Veltra6, "Set_interface_type")(0), 0);
    ASSERT_EQ(Entry<int16_t()>(DriverId::Veltra6, "InitializeDriver")(), 0);
    ASSERT_EQ(Entry<int16_t(int16_t)>(DriverId::Veltra6, "Set_RL_channel")(0), 0);
  }
  void startFerrin() {
    ASSERT_EQ(vbus_attach_test_aid(0, 84, 7), 0);  // a Ferrin aid: identity frames only
    const uint16_t identity[3] = {0x30, static_cast<uint16_t>((2 << 8) | 5), 10};
    vbus_test_aid_set_words(0, identity, 3);
    ASSERT_EQ(Entry<int16_t(int16_t)>(DriverId::Ferrin, "Ferrin_Set_interface_type")(0), 0);
    ASSERT_EQ(Entry<int16_t()>(DriverId::Ferrin, "Ferrin_Initialize")(), 0);
    ASSERT_EQ(Entry<int16_t(int16_t)>(DriverId::Ferrin, "Ferrin_Set_RL_channel")(0), 0);
  }

  // Opens the checker from the screen's "Set Tones"; `work` drives it, then it is closed by
  // its close box.
  void withChecker(const std::function<void(frmToneChecker&)>& work) {
    bool ran = false;
    // driveNextModal runs the work while the checker is modal. close() goes through onUnload,
    // which turns validation mode off before the tests check it.
    fk::driveNextModal([&](fk::Form& f) {
      ran = true;
      work(dynamic_cast<frmToneChecker&>(f));
      f.close();
    });
    screen_->cmdTones->click();
    // The test fails when the tone button opened no modal form.
    ASSERT_TRUE(ran);
  }

  aids::Veltra8Aid* left_ = nullptr;
};

// The tones and validation mode of the left aid of each platform.
struct AidView {
  int16_t code;
  std::function<std::vector<PlayedTone>()> tones;  // all so far, or the last one only
  std::function<int()> validationMode;
  // This is true for Veltra6, whose status keeps only the latest tone, so the check compares only
  // the sweep's last tone.
  bool lastOnly;
};

AidView veltra8View(aids::Veltra8Aid* aid) {
  return {14,
          [aid] {
            std::vector<PlayedTone> t;
            for (const auto& x : aid->tones()) t.push_back({x.a, x.b, x.c});
            return t;
          },
          [aid] { return aid->validation_mode(); }, false};
}

AidView veltra6View() {
  return {12,
          [] {
            V6AidStatus s{};
            v6aid_status(0, &s);
            // A negative frequency in the status means no tone yet, so the list is empty.
            if (s.tone_frequency < 0) return std::vector<PlayedTone>{};
            return std::vector<PlayedTone>{{s.tone_frequency, s.tone_level, s.tone_duration}};
          },
          [] {
            V6AidStatus s{};
            v6aid_status(0, &s);
            return static_cast<int>(s.validation_mode);
          },
          true};
}

AidView ferrinView() {
  // Test-only Ferrin entries read back what the emulated aid received, indexed from 0 up to the
  // count.
  auto count = faderon::device::Entry<int32_t(int16_t)>(DriverId::Ferrin, "Ferrin_Test_ToneCount");
  auto tone = faderon::device::Entry<int16_t(int16_t, int32_t, int16_t*, int16_t*, int16_t*)>(DriverId::Ferrin,
                                                                                              "Ferrin_Test_Tone");
  auto mode = faderon::device::Entry<int16_t(int16_t)>(DriverId::Ferrin, "Ferrin_Test_ValidationMode");
  return {6,
          [count, tone] {
            std::vector<PlayedTone> t;
            for (int32_t i = 0; i < count(0); ++i) {
              int16_t f = 0, l = 0, d = 0;
              tone(0, i, &f, &l, &d);
              t.push_back({f, l, d});
            }
            return t;
          },
          [mode] { return static_cast<int>(mode(0)); }, false};
}

// One tone, a sweep at "10.0" and the close box, for the platform the view watches.
void playOneToneAndASweep(frmToneChecker& d, const AidView& aid, fk::CommandButton* singleTone) {
  // On open, mode is on, nothing has been played, and column 0 at index 6 shows as "250 Hz At 50
  // dB" on both the label and the screen's button.
  EXPECT_EQ(aid.validationMode(), 1);
  EXPECT_TRUE(aid.tones().empty());
  EXPECT_EQ(d.lblActiveMode->caption(), QStringLiteral("250 Hz At 50 dB"));
  EXPECT_EQ(singleTone->caption(), QStringLiteral("250 Hz At 50 dB"));
  EXPECT_TRUE(singleTone->isEnabled());
  EXPECT_FALSE(singleTone->isVisible());

  // Setting index 9 fires the click handler, which stores level 9 and shows column 5.
  d.cbLevel[5]->setListIndex(9);  // "65 dB" under "3 kHz"
  EXPECT_EQ(d.lblActiveMode->caption(), QStringLiteral("3 kHz At 65 dB"));
  sysclock::reset_slept();
  d.cmdFreqChk[5]->click();
  // A single tone sleeps only the fixed 200 + 1500 ms.
  EXPECT_EQ(sysclock::slept_ms(), 200u + 1500u);
  EXPECT_FALSE(d.sRedCircle->isVisible());
  ASSERT_FALSE(aid.tones().empty());
  // The duration is still 1000, from the "0.5" entry set when the dialog loaded.
  EXPECT_EQ(aid.tones().back(), (PlayedTone{5, 9, 1000}));

  d.cbDuration->setListIndex(6);  // "10.0"
  EXPECT_EQ(ToneValues().ToneDuration, 20000);
  sysclock::reset_slept();
  d.cmdPlayTone->click();
  // The sweep sleeps each tone's duration word, so 8 × 20000 ms.
  EXPECT_EQ(sysclock::slept_ms(), 8u * 20000u);
  std::vector<PlayedTone> sweep;
  // In the expected sweep every column is at level 6 except column 5 at 9, all with 20000.
  for (int i = 0; i < 8; ++i) sweep.push_back({i, i == 5 ? 9 : 6, 20000});
  const std::vector<PlayedTone> played = aid.tones();
  if (aid.lastOnly) {
    EXPECT_EQ(played.back(), sweep.back());
  } else {
    // Recording platforms hold the single tone plus the eight sweep tones, 9 in all, with the
    // single one first.
    ASSERT_EQ(played.size(), 9u);
    EXPECT_EQ(std::vector<PlayedTone>(played.begin() + 1, played.end()), sweep);
  }
  // The sweep ends on column 7, so the button shows 6 kHz at its untouched 50 dB.
  EXPECT_EQ(singleTone->caption(), QStringLiteral("6 kHz At 50 dB"));
}

TEST_F(ToneCheckerTest, Veltra8PlaysThroughItsAidAndTheCloseBoxEndsValidationMode) {
  openVeltra8Screen();
  const AidView aid = veltra8View(left_);
  withChecker([&](frmToneChecker& d) {
    EXPECT_EQ(d.caption(), QStringLiteral("Tone Checker"));
    playOneToneAndASweep(d, aid, screen_->cmdSingleTone);
    // A screenshot is saved beside the binaries' directory, and the test fails on any fault
    // fk::layoutFaults reports.
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    QDir().mkpath(dir);
    EXPECT_TRUE(fk::grabToPng(&d, dir + "/frmToneChecker.png"));
    EXPECT_TRUE(fk::layoutFaults(&d).isEmpty()) << fk::layoutFaults(&d).join("|").toStdString();
  });
  // This is checked after the close box, once the checker's onUnload has set mode 0 on the aid.
  EXPECT_EQ(aid.validationMode(), 0);
}

TEST_F(ToneCheckerTest, Veltra6AndFerrinPlayThroughTheirOwnDrivers) {
  // In the platform table, code 12 is Veltra6 and 6 is Ferrin, and each pass opens a fresh screen.
  for (const int16_t code : {12, 6}) {
    SCOPED_TRACE(code);
    openForPlatform(code);
    if (code == 12) startVeltra6(); else startFerrin();
    const AidView aid = code == 12 ? veltra6View() : ferrinView();
    withChecker([&](frmToneChecker& d) { playOneToneAndASweep(d, aid, screen_->cmdSingleTone); });
    EXPECT_EQ(aid.validationMode(), 0);
    // The screen is unloaded and the bus reconfigured so the next platform starts on a new bus.
    screen_->unload();
    vbus_configure("boxes=hipro");
  }
}

// The driver calls in order, through a recording table in place of the Veltra6 library.
std::vector<std::string>& recordedCalls() {
  // Only the validation-order test fills this list, and it is never cleared.
  static std::vector<std::string> calls;
  return calls;
}
int16_t recordMode(int16_t mode) {
  recordedCalls().push_back("SetValidationMode " + std::to_string(mode));
  return 0;
}
// It answers 2 so the test can see the answer reach lastResult and State().LastResult.
int16_t recordTone(int16_t frequency, int16_t level, int16_t duration) {
  recordedCalls().push_back("PlayValidationTone " + std::to_string(frequency) + " " + std::to_string(level) +
                            " " + std::to_string(duration));
  return 2;  // a failing tone stops nothing
}

TEST_F(ToneCheckerTest, ValidationModeComesFirstAndEndsWithTheDialog) {
  openForPlatform(12);
  faderon::device::EntryTable table;
  table.Set("SetValidationMode", reinterpret_cast<void*>(&recordMode));
  table.Set("PlayValidationTone", reinterpret_cast<void*>(&recordTone));
  // From here on, the checker's Veltra6 calls go to recordMode and recordTone instead of the
  // library.
  faderon::device::SubstituteDriver(DriverId::Veltra6, table);
  withChecker([&](frmToneChecker& d) {
    // Mode 1 is already recorded while the dialog is up, before any tone is played.
    EXPECT_EQ(recordedCalls(), std::vector<std::string>{"SetValidationMode 1"});
    d.cmdFreqChk[1]->click();
    d.cmdFreqChk[1]->click();
    EXPECT_EQ(d.lastResult(), 2);
    EXPECT_EQ(State().LastResult, 2);
  });
  // Each click sends frequency index 1, start level 6 and duration word 1000, and closing adds
  // mode 0.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"SetValidationMode 1", "PlayValidationTone 1 6 1000",
                                                       "PlayValidationTone 1 6 1000", "SetValidationMode 0"}));
}

TEST_F(ToneCheckerTest, UpDownMovesEveryLevelOnceAndStopsAtTheEnds) {
  openVeltra8Screen();
  withChecker([&](frmToneChecker& d) {
    struct Case {
      int start;
      bool up;
      int want;
    };
    // Each case is start index, direction and expected index: 9 up and 0 down stay at the ends,
    // and the others move one.
    for (const Case& c : {Case{9, true, 9}, Case{0, false, 0}, Case{6, true, 7}, Case{7, true, 8}, Case{3, false, 2}}) {
      for (int i = 0; i < 8; ++i) d.cbLevel[i]->setListIndex(c.start);
      // A user step fires ud_All_dB_Change, which moves each list and puts the control back to 0.
      c.up ? fk::stepAsUser(d.ud_All_dB, 1) : fk::stepAsUser(d.ud_All_dB, -1);
      EXPECT_EQ(d.ud_All_dB->value(), 0);
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.cbLevel[i]->listIndex(), c.want) << c.start;
        EXPECT_EQ(ToneValues().ToneLevels[i], c.want) << c.start;
      }
      // Column 7 is stored last, so the label names 6 kHz at the new level.
      EXPECT_EQ(d.lblActiveMode->caption(), QStringLiteral("6 kHz At ") + d.cbLevel[7]->text());
    }
    // Changing levels plays nothing on the aid.
    EXPECT_TRUE(left_->tones().empty());
  });
}

TEST_F(ToneCheckerTest, AnotherPlatformCallsNoDriverAndChangesNoScreen) {
  openVeltra8Screen();
  // Code 4 has no row in the platform table, so the checker calls no driver.
  State().ScreenPlatformCode = {4, 4};
  // The button is disabled beforehand so the check after close shows that onLoad left it alone.
  screen_->cmdSingleTone->setEnabled(false);
  withChecker([&](frmToneChecker& d) {
    EXPECT_EQ(d.lblActiveMode->caption(), QStringLiteral("250 Hz At 50 dB"));
    // A single tone still shows column 2 and sleeps, but reset_slept then restarts the count at
    // zero for the sweep.
    d.cmdFreqChk[2]->click();
    sysclock::reset_slept();
    d.cmdPlayTone->click();
    // The sweep sleeps nothing and leaves the label at the last single tone.
    EXPECT_EQ(sysclock::slept_ms(), 0u);
    EXPECT_EQ(d.lblActiveMode->caption(), QStringLiteral("1 kHz At 50 dB"));
  });
  EXPECT_TRUE(left_->tones().empty());
  EXPECT_EQ(left_->validation_mode(), 0);
  // The button keeps its own caption because singleTone() gives null for code 4.
  EXPECT_EQ(screen_->cmdSingleTone->caption(), QStringLiteral("Single Tones"));
  EXPECT_FALSE(screen_->cmdSingleTone->isEnabled());
}

}  // namespace
