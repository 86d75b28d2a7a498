// frmFerrinConfig opened from the Ferrin screen's configuration key and driven as the user
// works it, over the HI-PRO stand-in with identity-only Ferrin aids on the virtual bus (the
// Ferrin stand-in keeps each aid's memory), or in simulation. A spy between Faderon and the
// stand-in counts the driver calls and refuses the next call of the entry a test names.
#include <gtest/gtest.h>

#include "aids/identity_aid.h"
#include "driver_api/write_guard.h"
#include "faderon/error_text.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/binding.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "ferrin_dialogs/frm_ferrin_config.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "ferrin_screen/testing/fixture.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"
#include "vbus/vbus.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

using namespace ferrinscreen;
using faderon::Records;
using faderon::State;
using faderon::device::DriverId;
using ferrin::Ferrin_Config;

namespace {

// The guard value narrowed to int16_t so it compares directly with Ferrin_Config::WriteGuard. The
// calibration test expects the record to carry it from the moment a calibration change is stored
// until the screen hands the record over.
const auto kGuard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);

// ---- The spy: every entry the screen and the dialog use, forwarded to the stand-in ----------

struct Spy {
  // Call count per entry name. The tests read it with operator[], which inserts 0 for a name never
  // called, so an entry that was not used reads as zero calls rather than failing.
  std::map<std::string, int> calls;
  // Filled only for entries whose one parameter is an int16_t, as "Name(value)", for example
  // "Ferrin_Set_active_program(0)". This lets a test check the argument and not just the count.
  std::vector<std::string> log;  // single-number calls with their argument
  // Compared by exact name on every call and cleared on the first match, so only one call is
  // refused and the calls after it reach the driver.
  std::string refuse;  // the next call of this entry answers `code`
  // Returned in place of the driver's result when a call is refused. The tests use non-zero codes
  // and then expect message texts built from the same number.
  int16_t code = 0;
};
// A function-local static, so every Spied<...>::Call instantiation shares one Spy. InstallSpy
// resets it by assigning a fresh Spy to this same object.
Spy& spy() {
  static Spy s;
  return s;
}

// Wraps a string literal so it can serve as a non-type template argument. Each entry name then
// gets its own Spied specialization with its own `real` pointer. N counts the terminating null,
// which copy_n carries over, so `s` is a proper C string.
template <size_t N>
struct Name {
  char s[N];
  constexpr Name(const char (&v)[N]) { std::copy_n(v, N, s); }
};

// Only declared here. Only function types returning int16_t are specialized, so any other
// signature fails to compile.
template <Name N, class Sig>
struct Spied;
template <Name N, class... A>
struct Spied<N, int16_t(A...)> {
  // The entry that this name-and-signature pair forwards to; Install sets it.
  static inline int16_t (*real)(A...) = nullptr;
  // Has the same parameter list as the driver entry, so its address can sit in the entry table and
  // be called through a pointer of the driver's type.
  static int16_t Call(A... a) {
    Spy& s = spy();
    // The count is raised before the refusal check, so a refused call is still counted.
    ++s.calls[N.s];
    // The fold accepts only a single int16_t parameter, so std::to_string(a...) expands to exactly
    // one argument. For example, Ferrin_Read(-1) is logged as "Ferrin_Read(-1)".
    if constexpr (sizeof...(A) == 1 && (std::is_same_v<A, int16_t> && ...))
      s.log.push_back(std::string(N.s) + "(" + std::to_string(a...) + ")");
    if (s.refuse == N.s) {
      s.refuse.clear();  // once: the screen's later hand-overs go through
      return s.code;
    }
    // When the call is not refused, the driver entry's result is passed back unchanged.
    return real(a...);
  }
  static void Install(faderon::device::EntryTable& t) {
    // Installed again: the spy stays in front of the same stand-in.
    auto* found = faderon::device::Entry<int16_t(A...)>(DriverId::Ferrin, N.s);
    // When InstallSpy has already run, the lookup by name finds Call itself. Keeping the earlier
    // `real` in that case stops Call from forwarding to itself and recursing without end.
    if (found != &Call) real = found;
    // The table holds untyped addresses. Whoever fetches this one must call it through the same
    // int16_t(A...) signature.
    t.Set(N.s, reinterpret_cast<void*>(&Call));
  }
};

// Builds one table of spied entries, one per name listed below, and substitutes it for the Ferrin
// driver's entries. From then on, the calls made through those entries pass through Spied::Call.
void InstallSpy() {
  // Counts, log and refusal start empty on every call. The tests that loop over refused entries
  // call this once per iteration so that nothing carries over.
  spy() = Spy{};
  faderon::device::EntryTable t;
  using R = int16_t(int16_t, void*);
  using P = int16_t(void*);
  using V = int16_t(int16_t);
  // Of the three aliases, R takes a number and a pointer, P a single pointer, and V a single
  // int16_t. Call logs only the V entries, because only they have one int16_t parameter.
  Spied<"Ferrin_Set_interface_type", V>::Install(t);
  Spied<"Ferrin_Initialize", int16_t()>::Install(t);
  Spied<"Ferrin_Close", int16_t()>::Install(t);
  Spied<"Ferrin_Set_RL_channel", V>::Install(t);
  Spied<"Ferrin_Detect", P>::Install(t);
  Spied<"Ferrin_Read", V>::Install(t);
  Spied<"Ferrin_Get_params", R>::Install(t);
  Spied<"Ferrin_Set_params", R>::Install(t);
  Spied<"Ferrin_Get_config", R>::Install(t);
  Spied<"Ferrin_Set_config", R>::Install(t);
  Spied<"Ferrin_GetVC_Start", P>::Install(t);
  Spied<"Ferrin_SetVC_Start", V>::Install(t);
  Spied<"Ferrin_Get_AutoSave", P>::Install(t);
  Spied<"Ferrin_Set_AutoSave", V>::Install(t);
  Spied<"Ferrin_Set_mic_response", P>::Install(t);
  Spied<"Ferrin_Set_rec_response", P>::Install(t);
  Spied<"Ferrin_Get_FR_array", R>::Install(t);
  Spied<"Ferrin_Load", V>::Install(t);
  Spied<"Ferrin_Lock", int16_t()>::Install(t);
  Spied<"Ferrin_Audio_on", V>::Install(t);
  Spied<"Ferrin_Set_active_program", V>::Install(t);
  // The table is moved in, so `t` must not be used after this line.
  faderon::device::SubstituteDriver(DriverId::Ferrin, std::move(t));
}

// The wording the app pairs with a driver code. The tests build expected texts such as "Write
// Error #5 " + ErrorWords(5) from it instead of repeating the words.
QString ErrorWords(int16_t code) { return QString::fromStdString(faderon::ErrorText(code)); }

class FerrinConfigTest : public ::testing::Test {
 protected:
  // ASSERT_NO_FATAL_FAILURE ends SetUp when an assertion inside prepareScreen fails, so no test
  // body runs on a half-prepared screen.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ferrin_testing::prepareScreen("Faderon Software v1.2.3"));
    State().ProgrammerTitle = "Ferrin Programmer";
  }
  // Receives screen_ as it stands, which is still nullptr when a test never reached open().
  void TearDown() override { ferrin_testing::closeScreen(screen_); }

  // A Ferrin aid on each side of the given firmware; a major of 5 or more is a Tamsel plus.
  void startHipro(uint16_t leftMajor = 2, uint16_t rightMajor = 2) {
    // Indexed by side: 0 is the left aid and 1 the right, matching the channels that AidConfig and
    // the unread-aid test choose.
    const uint16_t majors[2] = {leftMajor, rightMajor};
    ASSERT_NO_FATAL_FAILURE(ferrin_testing::attachHiproPair(majors, aids_));
    for (int side = 0; side < 2; ++side) {
      // Each side gets its own circuit type and plus flag from its major. For example,
      // startHipro(5, 2) makes the left side circuit type 70 with the plus variant, and the right
      // side 10 without it.
      State().PlatformCode[side] = 6;
      State().CircuitType[side] = majors[side] >= 5 ? 70 : 10;
      State().PlusVariant[side] = majors[side] >= 5;
    }
    // Follows the left major only, and is true just for majors 2 and 3. The default startHipro()
    // therefore sets it, and startHipro(5, 2) clears it.
    State().FerrinExtendedVC = leftMajor >= 2 && leftMajor < 4;
    State().LeftPresent = State().RightPresent = true;
    // Runs last, so the screen loads with the state set above.
    open();
  }

  void startSimulation() {
    // Simulation and the programmer number are set before the driver is told the same interface
    // number and initialized.
    State().SimulationMode = true;
    State().Active_Programmer = 2;
    ASSERT_EQ(Driver().Set_interface_type(2), 0);
    ASSERT_EQ(Driver().Initialize(), 0);
    State().LeftPresent = State().RightPresent = true;
    // FerrinExtendedVC is not touched here; the simulation test asserts it is false before opening
    // the dialog.
    State().PlatformCode = {6, 6};
    State().CircuitType = {10, 10};
    open();
  }

  void open() {
    // Launches the screen and then fetches it. The isLoaded assertion stops the test when the
    // launch did not leave the screen loaded.
    faderon::Launch_ZRV_GUI();
    screen_ = FerrinScreen();
    ASSERT_TRUE(screen_->isLoaded());
  }

  // The configuration key opens the dialog modal over the screen; `work` drives it.
  void configure(const std::function<void(frmFerrinConfig&)>& work) {
    bool driven = false;
    // The handler is registered before the click so that it is in place when the modal opens
    // during clickAsUser. The callback is the only point at which `work` can act on the open
    // dialog.
    fk::driveNextModal([&](fk::Form& form) {
      driven = true;
      // A dynamic_cast to a reference throws std::bad_cast when the modal is some other form, so a
      // wrong dialog fails the test instead of being driven.
      auto& f = dynamic_cast<frmFerrinConfig&>(form);
      EXPECT_TRUE(f.isShownModal());
      work(f);
    });
    ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "config_id"));
    // Still false here means no modal opened from the key.
    ASSERT_TRUE(driven);
    // Every `work` must close the dialog with Cancel or a storing button; one that leaves it open
    // fails here.
    EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  }

  // The left side's configuration record. Tests edit it directly before opening the dialog so that
  // the fill shows those values.
  static Ferrin_Config& Record() { return Records().FerrinConfig[0]; }

  // The left aid's configuration as a fresh read gives it.
  static Ferrin_Config AidConfig(int16_t* vcStart = nullptr, int16_t* autoSave = nullptr) {
    Ferrin_Config c{};
    EXPECT_EQ(Driver().Set_RL_channel(0), 0);
    EXPECT_EQ(Driver().Read(-1), 0);
    EXPECT_EQ(Driver().Get_config(1, &c), 0);
    if (vcStart) { EXPECT_EQ(Driver().GetVC_Start(vcStart), 0); }
    if (autoSave) { EXPECT_EQ(Driver().Get_AutoSave(autoSave), 0); }
    return c;
  }

  static void screenshot(QWidget* form, const QString& name) {
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    // mkpath creates the whole path and also succeeds when the directory already exists.
    QDir().mkpath(dir);
    EXPECT_TRUE(fk::grabToPng(form, dir + "/" + name));
  }

  // Set by open(); the tests reach the toolbar, status panel and program buttons through it.
  Main_ZRV_GUI* screen_ = nullptr;
  // Filled by attachHiproPair. The swapped-aid test edits aids_[0] so that the left aid no longer
  // matches what the screen read.
  aids::IdentityAid* aids_[2] = {};
};

// isVisibleTo judges w relative to `form`, so it answers correctly while the modal is up and
// whether or not the form itself is showing on screen.
bool Shown(const QWidget* w, const QWidget* form) { return w->isVisibleTo(form); }

// ---- The fill ------------------------------------------------------------------------------

TEST_F(FerrinConfigTest, FillShowsTheRecordAndCancelLeavesItExactlyAsItWas) {
  startHipro();
  // Collects every message box the dialog raises; the end of the test expects none.
  fk::ScopedScript script;
  // `record` edits the record and the VC start before the dialog opens, and `check` inspects the
  // filled dialog.
  struct Case {
    const char* what;
    std::function<void(Ferrin_Config&, int16_t& vcStart)> record;
    std::function<void(frmFerrinConfig&)> check;
  };
  const Case cases[] = {
      {"three programs with a static switch",
       [](Ferrin_Config& c, int16_t&) {
         // The count is zero-based, so 2 fills option 2, which is three programs.
         c.number_of_programs = 2;
         c.Switch_Mode = 1;
       },
       [](frmFerrinConfig& f) {
         EXPECT_TRUE(f.OptionNumberProgram[2]->value());
         // With three programs, the fill chooses switch option 0 and disables option 1 even though
         // the record says 1. Cancel then shows that the record itself keeps the 1.
         EXPECT_TRUE(f.OptionSwitchMode[0]->value());
         EXPECT_FALSE(f.OptionSwitchMode[1]->value());
         EXPECT_FALSE(f.OptionSwitchMode[1]->isEnabled());
       }},
      {"two programs keep their static switch",
       [](Ferrin_Config& c, int16_t&) {
         // A value of 1 means two programs, and there the static switch stays chosen and enabled.
         c.number_of_programs = 1;
         c.Switch_Mode = 1;
       },
       [](frmFerrinConfig& f) {
         EXPECT_TRUE(f.OptionNumberProgram[1]->value());
         EXPECT_TRUE(f.OptionSwitchMode[1]->value());
         EXPECT_TRUE(f.OptionSwitchMode[1]->isEnabled());
       }},
      {"a count of 4", [](Ferrin_Config& c, int16_t&) { c.number_of_programs = 4; },
       [](frmFerrinConfig& f) { EXPECT_TRUE(f.OptionNumberProgram[3]->value()); }},
      {"rocker, range 0, start position 20",
       [](Ferrin_Config& c, int16_t& vcStart) {
         // With the rocker map and range 0, the positions run from 0 dB down to -45 dB in 16
         // entries. A start of 20 lies past index 15, and the fill shows index 15, the last.
         c.VC_MAP = 3;
         c.VC_Range = 0;
         vcStart = 20;
       },
       [](frmFerrinConfig& f) {
         EXPECT_TRUE(f.optVC[3]->value());
         EXPECT_TRUE(Shown(f.optVC[3], &f));
         EXPECT_EQ(f.cboVC_Range->text(), "15 steps of 3 dB");
         // The expected text keeps its two spaces exactly.
         EXPECT_EQ(f.cboVC_Range->list(3), "5  steps of 3 dB");
         EXPECT_EQ(f.cbDigVC_powerUpPos->listCount(), 16);
         EXPECT_EQ(f.cbDigVC_powerUpPos->list(0), "0 dB");
         EXPECT_EQ(f.cbDigVC_powerUpPos->list(15), "-45 dB");
         EXPECT_EQ(f.cbDigVC_powerUpPos->listIndex(), 15);
         EXPECT_TRUE(f.cbDigVC_powerUpPos->isEnabled());
       }},
      {"analog VC", [](Ferrin_Config& c, int16_t&) { c.VC_MAP = 1; },
       [](frmFerrinConfig& f) {
         EXPECT_EQ(f.cboVC_Range->list(0), "50 dB Linear");
         EXPECT_EQ(f.cboVC_Range->list(4), "10 dB Linear");
         EXPECT_EQ(f.cbDigVC_powerUpPos->listCount(), 32);
         EXPECT_EQ(f.cbDigVC_powerUpPos->list(31), "31");
         EXPECT_FALSE(f.cbDigVC_powerUpPos->isEnabled());
       }},
      {"every control",
       [](Ferrin_Config& c, int16_t& vcStart) {
         c.VC_MAP = 2;
         c.VC_Range = 3;
         vcStart = 7;
         c.Tone_Frequency = 1;
         c.Tone_Level = 2;
         c.Tone_Reference = 1;
         c.Noise_Level = 7;
         c.Dir_Spacing = 6;
         c.AD_Sens = 1;
         // Cal_Input values other than 0 are expected to fill option 1.
         c.Cal_Input = 2;  // any non-zero input is preamplifier 1
         c.Mic_Cal = 11;
         c.POD = 2;
         c.POL = 3;
         c.ATC = 1;
         c.EnableHPmode = 1;
         c.Switch_Tone = 1;
         // The ID shows in decimal. Reserve words show as four hex digits, so -1 becomes "FFFF",
         // and reserved1 0x12 shows as "0012" in the KVO box.
         c.MANF_ID = 45;
         c.MANF_reserve_1 = -1;
         c.MANF_reserve_10 = 0x1A2B;
         c.reserved1 = 0x12;
       },
       [](frmFerrinConfig& f) {
         EXPECT_EQ(f.caption(), "Ferrin Configuration");
         EXPECT_EQ(f.cboVC_Range->text(), "20 dB Linear");
         EXPECT_EQ(f.cbDigVC_powerUpPos->text(), "7");
         EXPECT_TRUE(f.cbDigVC_powerUpPos->isEnabled());
         EXPECT_EQ(f.cboToneFreq->text(), "1000Hz");
         EXPECT_EQ(f.cboToneLevel->text(), "72dB SPL");
         EXPECT_TRUE(f.optToneReference[1]->value());
         EXPECT_EQ(f.cbNoise_Level->text(), "65dB SPL");
         EXPECT_EQ(f.cbNoise_Level->list(0), "30dB SPL");
         EXPECT_EQ(f.cboMicSpacing->text(), "12mm");
         EXPECT_EQ(f.cbAD_Sens->text(), "55");
         EXPECT_TRUE(f.optPreAmpInput[1]->value());
         // Each calibration index i reads as -i/10 dB: 11 gives "-1.1 dB", 10 gives "-1 dB" and 31
         // gives "-3.1 dB".
         EXPECT_EQ(f.cbCalValue->text(), "-1.1 dB");
         EXPECT_EQ(f.cbCalValue->list(10), "-1 dB");
         EXPECT_EQ(f.cbCalValue->list(31), "-3.1 dB");
         EXPECT_TRUE(f.optPowerOnDelay[2]->value());
         EXPECT_TRUE(f.optPowerOnLevel[3]->value());
         EXPECT_EQ(f.ckAutoTelecoil->value(), 1);
         EXPECT_EQ(f.ckHP_Mode->value(), 1);
         EXPECT_EQ(f.chkSwitchTones->value(), 1);
         EXPECT_EQ(f.chkLowBattWarning->value(), 0);
         EXPECT_EQ(f.TxtManfID->text(), "45");
         EXPECT_EQ(f.TxtManfReserve[1]->text(), "FFFF");
         EXPECT_EQ(f.TxtManfReserve[10]->text(), "1A2B");
         EXPECT_EQ(f.TxtKVOReserve[1]->text(), "0012");
         EXPECT_FALSE(Shown(f.fraKVOReserve, &f));
         EXPECT_FALSE(Shown(f.fraAcousticSwitch, &f));
         EXPECT_TRUE(Shown(f.frmOutputStage, &f));
         EXPECT_FALSE(Shown(f.chkAutoSaveVcPgm, &f));  // a Ferrin aid
         EXPECT_FALSE(Shown(f.cmdVerify, &f));
         EXPECT_EQ(f.ckHP_Mode->toolTip(),
                   "Lowers the impedance of the output stage. Best if using Hybrid with decoupling filter on "
                   "output stage.");
         // After the screenshot, an empty clippedControls list means no control is cut off by its
         // container.
         screenshot(&f, "ferrin_config.png");
         EXPECT_EQ(fk::clippedControls(&f).join("\n").toStdString(), "");
       }},
      {"values beyond the lists",
       [](Ferrin_Config& c, int16_t&) {
         // Every value here lies outside its list. No option may be chosen, the combo boxes show
         // "Unknown (n)", and a check box value of 3 reads back as 2.
         c.VC_MAP = 5;
         c.Tone_Frequency = 7;
         c.Mic_Cal = 40;
         c.Switch_Tone = 3;
         c.POL = 9;
         c.Tone_Reference = -1;
       },
       [](frmFerrinConfig& f) {
         for (int i = 0; i < 4; ++i) {
           EXPECT_FALSE(f.optVC[i]->value()) << i;
           EXPECT_FALSE(f.optPowerOnLevel[i]->value()) << i;
         }
         EXPECT_FALSE(f.optToneReference[0]->value() || f.optToneReference[1]->value());
         // A map beyond the known ones still fills the linear ranges.
         EXPECT_EQ(f.cboVC_Range->list(0), "50 dB Linear");
         EXPECT_EQ(f.cboToneFreq->text(), "Unknown (7)");
         EXPECT_EQ(f.cbCalValue->text(), "Unknown (40)");
         EXPECT_EQ(f.chkSwitchTones->value(), 2);
       }},
  };
  // The record as first read. Each case starts from it, so the edits of one case cannot leak into
  // the next.
  const Ferrin_Config read = Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record() = read;
    Records().FerrinVcStart[0] = 0;
    c.record(Record(), Records().FerrinVcStart[0]);
    const Ferrin_Config before = Record();
    const int16_t vcStart = Records().FerrinVcStart[0];
    // Set to true before opening, so the check inside the dialog proves that the fill cleared it.
    State().CalibrationChanged = true;
    configure([&](frmFerrinConfig& f) {
      EXPECT_FALSE(State().CalibrationChanged);  // the fill clears it and never sets it
      c.check(f);
      f.cmdCancel->click();
      EXPECT_FALSE(f.isLoaded());
    });
    // memcmp covers every byte, including fields the dialog never shows, so any write into the
    // record during fill or Cancel fails here.
    EXPECT_EQ(0, std::memcmp(&before, &Record(), sizeof before));
    EXPECT_EQ(Records().FerrinVcStart[0], vcStart);
  }
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(FerrinConfigTest, TamselLayout) {
  // The left aid gets major 5, making it the Tamsel plus, and the right aid stays plain.
  startHipro(5, 2);
  // On this aid, AD_Sens 2 fills the push-button list as "Cover and Pat", and EnableHPmode 1 fills
  // sensitivity option 1.
  Record().AD_Sens = 2;
  Record().EnableHPmode = 1;
  Records().AutoSaveFlag[0] = 0;
  Record().VC_MAP = 1;
  configure([&](frmFerrinConfig& f) {
    EXPECT_EQ(f.caption(), "Tamsel Configuration");
    EXPECT_EQ(f.cboAcousticPB_Mode->text(), "Cover and Pat");
    EXPECT_TRUE(f.OptMicSensitivity[1]->value());
    EXPECT_TRUE(Shown(f.fraAcousticSwitch, &f));
    // Here the acoustic switch frame sits on the directional frame's row, and the spacing list and
    // its label are moved to these left edges.
    EXPECT_EQ(fk::top(f.fraAcousticSwitch), fk::top(f.frmDirectional));
    EXPECT_EQ(fk::left(f.cboMicSpacing), 150);
    EXPECT_EQ(fk::left(f.lblMicSpacing), 400);
    EXPECT_FALSE(Shown(f.cbAD_Sens, &f));
    EXPECT_FALSE(Shown(f.frmOutputStage, &f));
    EXPECT_FALSE(Shown(f.optVC[2], &f));
    EXPECT_FALSE(Shown(f.optVC[3], &f));  // an aid that is not a Ferrin of firmware 2 or later
    EXPECT_FALSE(Shown(f.cbDigVC_powerUpPos, &f));
    EXPECT_FALSE(Shown(f.lblDigVCPowerUp, &f));
    EXPECT_EQ(fk::height(f.fraVCMap), 900);
    EXPECT_TRUE(Shown(f.chkAutoSaveVcPgm, &f));  // the plus variant
    EXPECT_EQ(f.OptMicSensitivity[1]->toolTip(),
              "For mic's with a low frequency roll off or an overall lower sensitivity than normal");
    screenshot(&f, "tamsel_config.png");
    EXPECT_EQ(fk::clippedControls(&f).join("\n").toStdString(), "");
    // The push-button list and the sensitivity store into AD_Sens and EnableHPmode.
    f.cboAcousticPB_Mode->setListIndex(3);
    f.OptMicSensitivity[0]->setValue(true);
    f.chkAutoSaveVcPgm->click();
    // Stores into the records and closes without calling the aid. The checks after the dialog see
    // list index 3 as AD_Sens 3, sensitivity option 0 as EnableHPmode 0, and the clicked box as
    // flag 1.
    f.cmdSaveNoWrite->click();
  });
  EXPECT_EQ(Record().AD_Sens, 3);
  EXPECT_EQ(Record().EnableHPmode, 0);
  EXPECT_EQ(Records().AutoSaveFlag[0], 1);
}

TEST_F(FerrinConfigTest, ASimulatedFerrinOffersTheRockerSwitch) {
  startSimulation();
  // The flag starts false in simulation, yet both extra VC options are offered.
  ASSERT_FALSE(State().FerrinExtendedVC);
  configure([](frmFerrinConfig& f) {
    EXPECT_TRUE(Shown(f.optVC[3], &f));
    EXPECT_TRUE(Shown(f.optVC[2], &f));
    // Choosing it offers the rocker's ranges and positions.
    f.optVC[3]->setValue(true);
    // Range 4 of the rocker gives six positions, ending at "-10 dB".
    f.cboVC_Range->setListIndex(4);
    EXPECT_EQ(f.cbDigVC_powerUpPos->listCount(), 6);
    EXPECT_EQ(f.cbDigVC_powerUpPos->list(5), "-10 dB");
    // The list index itself is stored as the VC start, so index 2 is stored as 2.
    f.cbDigVC_powerUpPos->setListIndex(2);
    f.cmdSaveNoWrite->click();
  });
  // Storing the rocker map sets the extended-VC flag.
  EXPECT_TRUE(State().FerrinExtendedVC);
  EXPECT_EQ(Record().VC_MAP, 3);
  EXPECT_EQ(Record().VC_Range, 4);
  EXPECT_EQ(Records().FerrinVcStart[0], 2);
}

// ---- Input rules and the store ---------------------------------------------------------------

TEST_F(FerrinConfigTest, ManufacturerBoxesTakeWhatTheyCanHold) {
  startHipro();
  fk::ScopedScript script;
  Record().MANF_ID = 1234;  // longer than the box takes when typed
  const Ferrin_Config before = Record();
  configure([&](frmFerrinConfig& f) {
    // The fill shows all four digits, although typing keeps only three.
    EXPECT_EQ(f.TxtManfID->text(), "1234");
    struct Case {
      fk::TextBox* box;
      const char* typed;
      const char* kept;
    } cases[] = {
        {f.TxtManfID, "12a", "12"},         {f.TxtManfID, "1234", "123"},
        {f.TxtManfID, "4x5", "45"},         {f.TxtManfReserve[1], "12g", "12"},
        {f.TxtManfReserve[2], "ABCDE", "ABCD"}, {f.TxtManfReserve[3], "a1f", "a1f"},
        {f.TxtManfReserve[4], " 7", "7"},
    };
    for (const Case& c : cases) {
      c.box->setText(QString::fromLatin1(c.typed));
      EXPECT_EQ(c.box->text(), c.kept) << c.typed;
    }
    // An empty box is refused by each storing button; nothing is stored.
    const std::function<void()> buttons[] = {[&] { f.CmdSaveAndWrite->click(); },
                                             [&] { f.cmdSaveNoWrite->click(); },
                                             [&] { f.cmdVerify->click(); }};
    // Each button is tried first with the ID box empty and then with reserve box 10 empty. Each
    // box is refilled before the next check, so only one box is empty at a time.
    for (const auto& press : buttons) {
      f.TxtManfID->setText("");
      script->clear();
      press();
      EXPECT_EQ(script->messages(), QStringList{"The Manufacturer ID box can't be empty."});
      f.TxtManfID->setText("7");
      f.TxtManfReserve[10]->setText("");
      script->clear();
      press();
      EXPECT_EQ(script->messages(), QStringList{"The Manufacturer Reserve boxes can't be empty."});
      f.TxtManfReserve[10]->setText("0");
      // After a refusal the dialog stays open and the record has not changed.
      EXPECT_TRUE(f.isLoaded());
      EXPECT_EQ(0, std::memcmp(&before, &Record(), sizeof before));
    }
    f.cmdCancel->click();
  });

  // The ID the aid gave stays unless the user edits the box.
  configure([](frmFerrinConfig& f) { f.cmdSaveNoWrite->click(); });
  // The box was never edited, so the four-digit ID from the record survives a store even though
  // typing could keep only 123.
  EXPECT_EQ(Record().MANF_ID, 1234);
  configure([](frmFerrinConfig& f) {
    f.TxtManfID->setText("77");
    f.cmdSaveNoWrite->click();
  });
  EXPECT_EQ(Record().MANF_ID, 77);
}

TEST_F(FerrinConfigTest, KeepSettingsStoresTheWorkingCopy) {
  startHipro();
  fk::ScopedScript script;
  // Some of these fields are edited by the dialog. VC_pos, reserved1, AlgVer_Major and reserved0
  // never appear in it and must come back unchanged.
  Record().number_of_programs = 4;
  Record().VC_pos = 9;
  Record().reserved1 = 5;
  Record().AlgVer_Major = 7;
  Record().reserved0 = 0x55;
  Record().Low_Batt_Warning = 0;
  Record().ATC = 0;
  Record().EnableHPmode = 0;
  configure([](frmFerrinConfig& f) {
    // Each four-digit hex word is stored as a 16-bit pattern. "8000" becomes -32768, which reads
    // 0xFFFF8000 as uint32_t, "FFFF" becomes -1, "7FFF" becomes 32767 and "0" becomes 0.
    const char* words[] = {"8000", "0001", "FFFF", "7FFF", "0"};
    for (int k = 1; k <= 5; ++k) f.TxtManfReserve[k]->setText(words[k - 1]);
    f.optPowerOnLevel[2]->setValue(true);
    f.optPowerOnDelay[1]->setValue(true);
    f.optToneReference[1]->setValue(true);
    f.cboToneLevel->setListIndex(3);
    f.cbNoise_Level->setListIndex(5);
    // Each of these clicks turns a box that the record left at 0 to 1.
    f.chkLowBattWarning->click();
    f.ckAutoTelecoil->click();
    f.cbAD_Sens->setListIndex(2);
    f.ckHP_Mode->click();
    f.cbDigVC_powerUpPos->setListIndex(12);
    f.cmdSaveNoWrite->click();
    EXPECT_FALSE(f.isLoaded());
  });
  const Ferrin_Config& c = Record();
  EXPECT_EQ(static_cast<uint32_t>(c.MANF_reserve_1), 0xFFFF8000u);
  EXPECT_EQ(c.MANF_reserve_2, 1);
  EXPECT_EQ(c.MANF_reserve_3, -1);
  EXPECT_EQ(c.MANF_reserve_4, 32767);
  EXPECT_EQ(c.MANF_reserve_5, 0);
  // The record's count of 4 filled option 3, and storing writes that 3.
  EXPECT_EQ(c.number_of_programs, 3);
  EXPECT_EQ(c.POL, 2);
  EXPECT_EQ(c.POD, 1);
  EXPECT_EQ(c.Tone_Reference, 1);
  EXPECT_EQ(c.Tone_Level, 3);
  EXPECT_EQ(c.Noise_Level, 5);
  EXPECT_EQ(c.Low_Batt_Warning, 1);
  EXPECT_EQ(c.ATC, 1);
  EXPECT_EQ(c.AD_Sens, 2);
  EXPECT_EQ(c.EnableHPmode, 1);
  EXPECT_EQ(Records().FerrinVcStart[0], 12);
  // What the dialog does not edit stays.
  EXPECT_EQ(c.VC_pos, 9);
  EXPECT_EQ(c.reserved1, 5);
  EXPECT_EQ(c.AlgVer_Major, 7);
  EXPECT_EQ(c.reserved0, 0x55);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(FerrinConfigTest, CalibrationPassesTheWriteGuardOnlyAfterTheUsersChange) {
  startHipro();
  fk::ScopedScript script;
  Ferrin_Config held{};
  // What the driver holds now, before the dialog has run.
  ASSERT_EQ(Driver().Get_config(1, &held), 0);
  // The record holds a calibration the driver does not have; without the user's change in the
  // dialog it never passes.
  Record().Mic_Cal = static_cast<int16_t>(held.Mic_Cal + 9);
  Record().Cal_Input = 0;
  configure([](frmFerrinConfig& f) {
    // A change to something other than calibration. It is stored and handed over with WriteGuard
    // still 0, and the driver takes POL 1 but keeps its own Mic_Cal.
    f.optPowerOnLevel[1]->setValue(true);
    f.cmdSaveNoWrite->click();
    EXPECT_EQ(Record().WriteGuard, 0);
  });
  Ferrin_Config driver{};
  ASSERT_EQ(Driver().Get_config(1, &driver), 0);
  EXPECT_EQ(driver.Mic_Cal, held.Mic_Cal);
  EXPECT_EQ(driver.POL, 1);

  // `field` is a pointer to the member that `change` should reach, and `value` is what the driver
  // must hold for it after the hand-over.
  struct Case {
    const char* what;
    std::function<void(frmFerrinConfig&)> change;
    int16_t Ferrin_Config::*field;
    int16_t value;
  };
  const Case cases[] = {
      {"cal value", [](frmFerrinConfig& f) { f.cbCalValue->setListIndex(25); }, &Ferrin_Config::Mic_Cal, 25},
      {"spacing", [](frmFerrinConfig& f) { f.cboMicSpacing->setListIndex(7); }, &Ferrin_Config::Dir_Spacing, 7},
      {"preamplifier", [](frmFerrinConfig& f) { f.optPreAmpInput[1]->setValue(true); }, &Ferrin_Config::Cal_Input,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    configure([&](frmFerrinConfig& f) {
      c.change(f);
      // The change sets the flag while the dialog is still open.
      EXPECT_TRUE(State().CalibrationChanged);
      f.cmdSaveNoWrite->click();
      // The guard is already in the record when the storing button returns.
      EXPECT_EQ(Record().WriteGuard, kGuard);
    });
    // The screen's next model step handed it over; the guard left the record.
    EXPECT_EQ(Record().WriteGuard, 0);
    // The flag stays set after the hand-over.
    EXPECT_TRUE(State().CalibrationChanged);
    ASSERT_EQ(Driver().Get_config(1, &driver), 0);
    EXPECT_EQ(driver.*c.field, c.value);
  }
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

// ---- Writing ---------------------------------------------------------------------------------

TEST_F(FerrinConfigTest, WriteLoadsAndLocksTheAidWithTheConfiguration) {
  startHipro();
  fk::ScopedScript script;
  // Installed after the screen started, so the counts cover only what the dialog's write calls.
  InstallSpy();
  Records().AutoSaveFlag[0] = 1;  // a Ferrin aid never gets it
  configure([](frmFerrinConfig& f) {
    f.cbCalValue->setListIndex(17);
    f.optPowerOnLevel[3]->setValue(true);
    f.cbNoise_Level->setListIndex(6);
    f.TxtManfReserve[4]->setText("C001");
    // VC option 2 stores map 2, and position index 9 stores VC start 9.
    f.optVC[2]->setValue(true);
    f.cbDigVC_powerUpPos->setListIndex(9);
    f.CmdSaveAndWrite->click();
    EXPECT_FALSE(f.isLoaded());
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(spy().calls["Ferrin_Set_AutoSave"], 0);
  // The write loads once and locks once.
  EXPECT_EQ(spy().calls["Ferrin_Load"], 1);
  EXPECT_EQ(spy().calls["Ferrin_Lock"], 1);
  EXPECT_EQ(Record().WriteGuard, 0);
  int16_t vcStart = 0;
  int16_t autoSave = -1;
  // Reads back from the aid, not from the record.
  const Ferrin_Config aid = AidConfig(&vcStart, &autoSave);
  EXPECT_EQ(aid.Mic_Cal, 17);
  EXPECT_EQ(aid.POL, 3);
  EXPECT_EQ(aid.Noise_Level, 6);
  EXPECT_EQ(aid.VC_MAP, 2);
  // The field is an int16_t, so "C001" comes back negative; the mask compares only the low 16
  // bits.
  EXPECT_EQ(aid.MANF_reserve_4 & 0xFFFF, 0xC001);
  EXPECT_EQ(vcStart, 9);
  // Starting from -1 shows that the 0 came from the aid.
  EXPECT_EQ(autoSave, 0);
}

TEST_F(FerrinConfigTest, APlusAidGetsItsAutoSaveFlag) {
  startHipro(5, 2);
  InstallSpy();
  Records().AutoSaveFlag[0] = 0;
  configure([](frmFerrinConfig& f) {
    // The click turns the flag from 0 to 1, and the write hands it over because this aid is the
    // plus variant.
    f.chkAutoSaveVcPgm->click();
    f.CmdSaveAndWrite->click();
  });
  EXPECT_EQ(spy().calls["Ferrin_Set_AutoSave"], 1);
  int16_t autoSave = 0;
  // The returned configuration is dropped; only the auto-save value is checked.
  AidConfig(nullptr, &autoSave);
  EXPECT_EQ(autoSave, 1);
}

TEST_F(FerrinConfigTest, ARefusedHandOverLoadsNothing) {
  startHipro(5, 2);
  fk::ScopedScript script;
  // Each hand-over entry is refused in turn with code 5.
  for (const char* entry : {"Ferrin_Set_AutoSave", "Ferrin_Set_config", "Ferrin_SetVC_Start"}) {
    SCOPED_TRACE(entry);
    // Reinstalling resets the counts and the refusal for each entry.
    InstallSpy();
    spy().refuse = entry;
    spy().code = 5;
    script->clear();
    configure([](frmFerrinConfig& f) {
      f.optPowerOnDelay[3]->setValue(true);
      f.CmdSaveAndWrite->click();
      EXPECT_FALSE(f.isLoaded());
    });
    // Exactly one message box, titled "Config Error", whose text is built from the refused code.
    ASSERT_EQ(script->records().size(), 1u);
    EXPECT_EQ(script->records()[0].message.text, "Write Error #5 " + ErrorWords(5));
    EXPECT_EQ(script->records()[0].message.title, "Config Error");
    EXPECT_EQ(spy().calls["Ferrin_Load"], 0);
    EXPECT_EQ(spy().calls["Ferrin_Lock"], 0);
    // Power-on delay option 3 was stored in the records although the write was refused.
    EXPECT_EQ(Record().POD, 3);  // the records keep what was stored
  }
}

// Whatever step of the write fails, the records already hold the new settings and the aid
// does not: the panel says so, as on every screen.
TEST_F(FerrinConfigTest, AFailedWriteLeavesThePanelSayingNotLoaded) {
  startHipro();
  fk::ScopedScript script;
  for (const char* entry : {"Ferrin_Set_config", "Ferrin_Load", "Ferrin_Lock"}) {
    SCOPED_TRACE(entry);
    InstallSpy();
    spy().refuse = entry;
    spy().code = 2;
    // Marks the settings read and shows "read OK", so a change of the panel to "not loaded" can
    // only come from the failed write.
    screenkit::MarkSectionsRead(0, screenkit::kSettings);  // as after a read
    screen_->setStatus(1, screenkit::text::kReadOk);
    script->clear();
    configure([](frmFerrinConfig& f) {
      f.optPowerOnDelay[3]->setValue(true);
      f.CmdSaveAndWrite->click();
    });
    // More than one message may appear; only the last one is checked.
    ASSERT_FALSE(script->messages().isEmpty());
    EXPECT_EQ(script->messages().back(), "Write Error #2 " + ErrorWords(2));
    EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded);
  }
  // Write and verify the same way.
  InstallSpy();
  spy().refuse = "Ferrin_Load";
  spy().code = 2;
  screenkit::MarkSectionsRead(0, screenkit::kSettings);
  screen_->setStatus(1, screenkit::text::kReadOk);
  configure([](frmFerrinConfig& f) {
    f.cmdVerify->click();
    f.cmdCancel->click();
  });
  EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded);
}

TEST_F(FerrinConfigTest, ASwappedAidGetsNothing) {
  startHipro();
  fk::ScopedScript script;
  InstallSpy();
  // A different manufacturer ID after the screen's read makes the left aid no longer match the
  // record.
  aids_[0]->values().manf_id = 0x22;
  configure([](frmFerrinConfig& f) {
    f.optPowerOnDelay[3]->setValue(true);
    f.CmdSaveAndWrite->click();
    EXPECT_FALSE(f.isLoaded());
  });
  // Two messages, in this order: the aid-changed notice, then the write error with its code.
  EXPECT_EQ(script->messages(),
            (QStringList{QString::fromLatin1(faderon::kMsgAidChanged), "Write Error #96 " + ErrorWords(96)}));
  EXPECT_EQ(spy().calls["Ferrin_Load"], 0);
  EXPECT_EQ(spy().calls["Ferrin_Lock"], 0);
}

TEST_F(FerrinConfigTest, FewerProgramsSwitchTheScreenToTheFirst) {
  startHipro();
  fk::ScopedScript script;
  InstallSpy();
  // A count of 3 means four programs, and ATC 1 shows the automatic-telecoil program's button at
  // index 4.
  Record().number_of_programs = 3;
  Record().ATC = 1;
  Record().Switch_Mode = 0;
  // Redraws from the record so that all of these buttons are shown.
  screen_->display_values();
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "prog4"));
  // The button "prog4" selects program index 3.
  ASSERT_EQ(State().CurrentProgram, 3);
  // Cleared so that the log holds only the dialog's calls.
  spy().log.clear();
  configure([](frmFerrinConfig& f) {
    // Option 1 means two programs, and that enables the static switch.
    f.OptionNumberProgram[1]->setValue(true);
    EXPECT_TRUE(f.OptionSwitchMode[1]->isEnabled());
    f.CmdSaveAndWrite->click();
  });
  // Program 3 no longer exists, so the screen moves to program 0, shows "Edit Program 1" and tells
  // the aid program 0.
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  const auto& log = spy().log;
  EXPECT_NE(std::find(log.begin(), log.end(), "Ferrin_Set_active_program(0)"), log.end());
  // Buttons 0 and 1 remain, 2 and 3 are hidden, and 4 stays because ATC is still 1.
  EXPECT_TRUE(screen_->programButton(0)->value());
  EXPECT_TRUE(screen_->programButton(1)->isVisible());
  EXPECT_FALSE(screen_->programButton(2)->isVisible());
  EXPECT_FALSE(screen_->programButton(3)->isVisible());
  EXPECT_TRUE(screen_->programButton(4)->isVisible());
  EXPECT_EQ(AidConfig().number_of_programs, 1);

  // The automatic-telecoil program: any store goes back to program 1; without "Auto Telecoil"
  // its button goes too.
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "AutoTelecoilPgm"));
  // The automatic-telecoil button selects program index 4.
  ASSERT_EQ(State().CurrentProgram, 4);
  configure([](frmFerrinConfig& f) {
    // The click turns ATC from 1 to 0, and after the store button 4 is hidden.
    f.ckAutoTelecoil->click();
    f.cmdSaveNoWrite->click();
  });
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_FALSE(screen_->programButton(4)->isVisible());
  EXPECT_TRUE(screen_->programButton(0)->value());
  // A failed call before the dialog opened is not the dialog's to report.
  State().LastResult = 8;
  script->clear();
  configure([](frmFerrinConfig& f) { f.cmdSaveNoWrite->click(); });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

// ---- Write and Verify ------------------------------------------------------------------------

TEST_F(FerrinConfigTest, WriteAndVerifyComparesWhatTheAidGivesBack) {
  startHipro();
  fk::ScopedScript script;
  InstallSpy();
  configure([&](frmFerrinConfig& f) {
    f.cbCalValue->setListIndex(4);
    f.optPowerOnLevel[2]->setValue(true);
    f.TxtManfReserve[7]->setText("9ABC");
    // Verify writes and then compares. The dialog stays open and reports one "Good" message, after
    // two Load calls and no Lock.
    f.cmdVerify->click();
    EXPECT_TRUE(f.isLoaded());  // it stays open
    EXPECT_EQ(script->messages(), QStringList{"Write Config matches Read Config = Good"});
    EXPECT_EQ(spy().calls["Ferrin_Load"], 2);
    EXPECT_EQ(spy().calls["Ferrin_Lock"], 0);
    EXPECT_EQ(Record().WriteGuard, 0);
    EXPECT_EQ(Record().Mic_Cal, 4);
    // The copy read back for the comparison equals the record byte for byte.
    EXPECT_EQ(0, std::memcmp(&Records().FerrinVerifyConfig, &Record(), sizeof(Ferrin_Config)));

    // A failed read is reported, never compared.
    spy().refuse = "Ferrin_Read";
    spy().code = 8;
    script->clear();
    f.cmdVerify->click();
    ASSERT_EQ(script->records().size(), 1u);
    // A refused read reports "Error #" with its code, without the word "Write", under the same
    // title.
    EXPECT_EQ(script->records()[0].message.text, "Error #8 " + ErrorWords(8));
    EXPECT_EQ(script->records()[0].message.title, "Config Error");
    f.cmdCancel->click();
  });
  // The aid keeps POL 2 from the first verify.
  EXPECT_EQ(AidConfig().POL, 2);
}

// The volume position is the wearer's: the write leaves it to the aid, and the verify does not
// compare it.
TEST_F(FerrinConfigTest, WriteAndVerifyLeavesTheWearersVolumeToTheAid) {
  startHipro();
  fk::ScopedScript script;
  // A driver entry used only by tests, which turns the left aid's volume position.
  const auto turn = faderon::device::Entry<int16_t(int16_t, int16_t)>(
      faderon::device::DriverId::Ferrin, "Ferrin_Test_SetVolumePosition");
  // Picks a position different from the record's VC_pos, 10 when it is 9 and 9 otherwise, so the
  // aid and the record differ before the verify.
  ASSERT_EQ(turn(0, static_cast<int16_t>(Record().VC_pos == 9 ? 10 : 9)), 0);
  configure([&](frmFerrinConfig& f) {
    f.optPowerOnLevel[2]->setValue(true);
    f.cmdVerify->click();
    f.cmdCancel->click();
  });
  EXPECT_EQ(script->messages(), QStringList{"Write Config matches Read Config = Good"});
  EXPECT_EQ(AidConfig().POL, 2);
}

// An aid never read holds its own firmware version and calibration, which the screen's record
// does not: the verify compares only what the write set.
TEST_F(FerrinConfigTest, WriteAndVerifyOnAnUnreadAidAfterYes) {
  startHipro();
  fk::ScopedScript script;
  // The right aid silent while its side is chosen: its read fails and the side stays unread.
  for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, n);
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "right"));
  vbus_clear_faults();
  ASSERT_FALSE(State().RightRead);
  // This must hold first, so that the last check proves the verify took the firmware from the aid.
  ASSERT_NE(Records().FerrinConfig[1].AlgVer_Minor, 1) << "the record must not hold the aid's firmware yet";
  script->clear();
  // Answers Yes only to the unread-aid question; every other message box gets its default answer.
  script->onMessage = [&](const fk::MessageRequest& m) {
    if (m.title == QLatin1String("Hearing Aid Not Read")) script->answer(fk::MsgAnswer::Yes);
  };
  configure([&](frmFerrinConfig& f) {
    f.optPowerOnLevel[2]->setValue(true);
    f.cmdVerify->click();
    f.cmdCancel->click();
  });
  // The unread-write question comes first, then "Good".
  EXPECT_EQ(script->messages(), (QStringList{screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Load),
                                             "Write Config matches Read Config = Good"}));
  // After Yes, the side counts as read.
  EXPECT_TRUE(State().RightRead);
  // Read back: the aid holds the setting, and the record now the aid's firmware.
  Ferrin_Config aid{};
  ASSERT_EQ(Driver().Set_RL_channel(1), 0);
  ASSERT_EQ(Driver().Read(-1), 0);
  ASSERT_EQ(Driver().Get_config(1, &aid), 0);
  EXPECT_EQ(aid.POL, 2);
  EXPECT_EQ(Records().FerrinConfig[1].AlgVer_Minor, 1);
}

TEST_F(FerrinConfigTest, InSimulationNothingIsLoaded) {
  startSimulation();
  fk::ScopedScript script;
  InstallSpy();
  State().LastResult = 3;  // left by an earlier call
  configure([&](frmFerrinConfig& f) {
    f.cbCalValue->setListIndex(3);
    // In simulation, verify keeps the dialog open, calls no Set_config and raises no message.
    f.cmdVerify->click();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(spy().calls["Ferrin_Set_config"], 0);
    f.CmdSaveAndWrite->click();
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(spy().calls["Ferrin_Load"], 0);
  // Calibration index 3 is stored as Mic_Cal 3, and no guard is left in the record.
  EXPECT_EQ(Record().Mic_Cal, 3);
  EXPECT_EQ(Record().WriteGuard, 0);
  Ferrin_Config driver{};
  // The simulated driver holds the new calibration, although no Load was made.
  ASSERT_EQ(Driver().Get_config(1, &driver), 0);
  EXPECT_EQ(driver.Mic_Cal, 3);
}

}  // namespace
