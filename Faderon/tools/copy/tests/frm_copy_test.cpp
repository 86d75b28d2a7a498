// frmCopy offscreen over the Veltra8 screen with the real Veltra8 driver in simulation.
#include <gtest/gtest.h>

#include "copy_tool/frm_copy.h"
#include "faderon_tools/register_tools.h"
#include "formkit/color.h"
#include "formkit/testing.h"
#include "veltra8_fixture.h"

#include <QDir>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using namespace veltra8screen;
using faderon::Records;
using faderon::State;
using faderon::tools::frmCopy;

namespace {

constexpr fk::VbColor kDarkBlue = fk::rgb(0, 0, 192);
// Expected colour of those labels when the right side is active, and always of the right amp-type
// label.
constexpr fk::VbColor kRed = fk::rgb(255, 0, 0);

class CopyDialogTest : public testsupport::Veltra8Fixture {
 protected:
  // Each test starts with both sides detected on platform {14,14}, the simulation running and the
  // screen open over distinct program data on each side.
  void SetUp() override {
    setUpScreen("program");
    // Replaces the selection window with a no-op so that closing the screen leaves nothing on
    // display.
    screenkit::setShowSelection([] {});  // closing the screen shows no selection window
    faderon::tools::RegisterTools();
    startSimulation();
    State().DetectState = faderon::kDetectBoth;
    State().ScreenPlatformCode = {14, 14};
    State().PlatformCode = {14, 14};
    open();
    // Distinct programs on both sides: four programs and ATC on the left, two on the right.
    for (int side = 0; side < 2; ++side)
      for (int program = 0; program < 5; ++program) {
        // Gives every side and program its own matrix gain, so any copy shows up in the bytes; for
        // example left program 1 gets 10 and right program 5 gets 10 + 5 + 4 = 19.
        ParamElement(side, kMatrixGain, program) = static_cast<int16_t>(10 + 5 * side + program);
        // Band b of program p on side s gets (3p + b + s) % 20; for example right program 3, band
        // 5 gets (6 + 5 + 1) % 20 = 12.
        for (int band = 0; band < 12; ++band)
          ParamElement(side, kBEQ1 + band, program) = static_cast<int16_t>((3 * program + band + side) % 20);
      }
    setSide(0, 3, 1);
    setSide(1, 1, 0);
    // Redisplays the screen so that it shows the records just written rather than what it read on
    // opening.
    screen_->display_values();
  }
  static void setSide(int side, int16_t programs, int16_t atc) {
    Records().Veltra8Config[side].number_of_programs = programs;
    Records().Veltra8Config[side].ATC = atc;
  }
  // Opens the dialog from the screen's Copy button; `work` drives it and may leave it open.
  void withDialog(const std::function<void(frmCopy&)>& work) {
    bool ran = false;
    fk::driveNextModal([&](fk::Form& f) {
      ran = true;
      work(dynamic_cast<frmCopy&>(f));
      // Cancels a dialog that `work` left open, so the modal returns and the test does not hang.
      if (f.isLoaded()) dynamic_cast<frmCopy&>(f).cmdCancel->click();
    });
    screen_->cmdCopy->click();
    ASSERT_TRUE(ran);
  }
  // Records which of the five option buttons are enabled; index 4 is the ATC slot.
  static std::array<bool, 5> enabled(const fk::ControlArray<fk::OptionButton>& group) {
    std::array<bool, 5> e{};
    for (int i = 0; i < 5; ++i) e[i] = group[i]->isEnabled();
    return e;
  }
};

TEST_F(CopyDialogTest, OpeningShowsBothSidesByTheActiveSide) {
  struct Case {
    int16_t activeEar;
    const char* ear;
    fk::VbColor colour;
  };
  for (const Case& c : {Case{0, "Active Ear - Left", kDarkBlue}, Case{1, "Active Ear - Right", kRed}}) {
    State().ActiveEar = c.activeEar;
    // CurrentProgram is zero-based, so 2 appears as "Active Program - 3".
    State().CurrentProgram = 2;
    withDialog([&](frmCopy& d) {
      EXPECT_EQ(d.caption(), QStringLiteral("Copy Programs"));
      EXPECT_EQ(d.lblActiveEar->caption(), QString::fromLatin1(c.ear));
      EXPECT_EQ(d.lblActivePgm->caption(), QStringLiteral("Active Program - 3"));
      EXPECT_EQ(fk::foreColor(d.lblActiveEar), c.colour);
      EXPECT_EQ(fk::foreColor(d.lblActivePgm), c.colour);
      EXPECT_EQ(d.lblAmpType[0]->caption(), QStringLiteral("Veltra 8"));
      EXPECT_EQ(fk::foreColor(d.lblAmpType[0]), fk::rgb(0, 0, 255));
      EXPECT_EQ(fk::foreColor(d.lblAmpType[1]), kRed);
      // Simulation too: present sides are "UnChanged" and "Original".
      for (int side = 0; side < 2; ++side) {
        // Even without hardware, each present side opens as unchanged and original.
        EXPECT_EQ(d.lbl_WkStatus[side]->caption(), QStringLiteral("UnChanged"));
        EXPECT_EQ(d.lblHAStatus[side]->caption(), QStringLiteral("Original"));
        EXPECT_TRUE(d.fraStatus[side]->isVisibleTo(&d));
      }
      EXPECT_EQ(enabled(d.optLFromPgm), (std::array<bool, 5>{true, true, true, true, true}));
      // The right side has two programs (number_of_programs 1), so only its first two target
      // options are enabled.
      EXPECT_EQ(enabled(d.optRToPgm), (std::array<bool, 5>{true, true, false, false, false}));
      // The left side has ATC set, so its fifth target option is captioned as ATC rather than as a
      // program.
      EXPECT_EQ(d.optLToPgm[4]->caption(), QStringLiteral("ATC "));
      EXPECT_TRUE(d.cmdCopyLeft->isEnabled() && d.cmdCopyRight->isEnabled());
      EXPECT_TRUE(d.cmdCopyLeftToRight->isEnabled() && d.cmdCopyRightToLeft->isEnabled());
      EXPECT_FALSE(d.cmdUnDo->isEnabled());
      // The Load button stays hidden and disabled while the dialog is first shown.
      EXPECT_FALSE(d.cmdLoadLeft->isVisibleTo(&d) || d.cmdLoadLeft->isEnabled());
    });
  }
}

TEST_F(CopyDialogTest, AnAbsentSideIsHiddenAndNothingCopiesOntoIt) {
  // Only the left aid is detected, so the right side's frame, options and every copy involving it
  // should be switched off.
  State().DetectState = faderon::kDetectLeftOnly;
  withDialog([&](frmCopy& d) {
    EXPECT_FALSE(d.fraStatus[1]->isVisibleTo(&d));
    EXPECT_TRUE(d.fraStatus[0]->isVisibleTo(&d));
    EXPECT_EQ(d.lbl_WkStatus[1]->caption(), QStringLiteral("Not Active"));
    EXPECT_EQ(d.lblHAStatus[1]->caption(), QStringLiteral("Not Connected"));
    EXPECT_FALSE(d.lblAmpType[1]->isEnabled());
    EXPECT_EQ(enabled(d.optRFromPgm), (std::array<bool, 5>{}));
    EXPECT_EQ(enabled(d.optRToPgm), (std::array<bool, 5>{}));
    EXPECT_FALSE(d.cmdCopyRight->isEnabled());
    EXPECT_FALSE(d.cmdCopyLeftToRight->isEnabled() || d.cmdCopyRightToLeft->isEnabled());
    EXPECT_TRUE(d.cmdCopyLeft->isEnabled());
  });
}

TEST_F(CopyDialogTest, ProgramCopyChangesOneProgramMarksItAndRedisplays) {
  // The screen edits program 3, whose response differs from program 1's.
  ParamElement(0, kMatrixGain, 0) = 10;
  ParamElement(0, kMatrixGain, 2) = 30;
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, QStringLiteral("prog1")));
  const screenkit::Curve program1 = screen_->ResponseCurves[0];
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, QStringLiteral("prog3")));
  ASSERT_NE(screen_->ResponseCurves[0], program1);
  const veltra8::Veltra8_Params before = Records().Veltra8Params[0];
  const veltra8::Veltra8_Params right = Records().Veltra8Params[1];

  withDialog([&](frmCopy& d) {
    d.optLFromPgm[0]->setValue(true);
    d.optLToPgm[2]->setValue(true);
    d.cmdCopyLeft->click();
    EXPECT_EQ(d.lbl_WkStatus[0]->caption(), QStringLiteral("Changed"));
    EXPECT_EQ(d.lbl_WkStatus[1]->caption(), QStringLiteral("UnChanged"));
    EXPECT_EQ(d.optLToPgm[2]->caption(), QStringLiteral("Pgm 3*"));
    EXPECT_TRUE(d.cmdUnDo->isEnabled());
    EXPECT_EQ(screen_->ResponseCurves[0], program1);  // the screen redisplayed program 3
    // Program 3 now holds program 1; every other value is as it was.
    const auto* now = reinterpret_cast<const int16_t*>(&Records().Veltra8Params[0]);
    const auto* was = reinterpret_cast<const int16_t*>(&before);
    for (int param = 0; param < 43; ++param)
      for (int program = 0; program < 5; ++program)
        EXPECT_EQ(now[5 * param + program], was[5 * param + (program == 2 ? 0 : program)])
            << param << " " << program;
    EXPECT_EQ(std::memcmp(&Records().Veltra8Params[1], &right, sizeof right), 0);

    // A copy onto itself changes nothing but still marks.
    const veltra8::Veltra8_Params copied = Records().Veltra8Params[1];
    d.optRFromPgm[1]->setValue(true);
    d.optRToPgm[1]->setValue(true);
    d.cmdCopyRight->click();
    EXPECT_EQ(std::memcmp(&Records().Veltra8Params[1], &copied, sizeof copied), 0);
    EXPECT_EQ(d.lbl_WkStatus[1]->caption(), QStringLiteral("Changed"));
    EXPECT_EQ(d.optRToPgm[1]->caption(), QStringLiteral("Pgm 2*"));
  });
}

TEST_F(CopyDialogTest, SideCopyAndUndoReturnToEachOpening) {
  // Snapshot of all records before the dialog opens; Undo should return exactly to this state.
  const auto first = std::make_unique<faderon::RecordSets>(Records());
  withDialog([&](frmCopy& d) {
    d.cmdCopyLeftToRight->click();
    // The double asterisk marks a side that has received a whole-side copy, as opposed to the
    // single asterisk on a program option.
    EXPECT_EQ(d.lblREar->caption(), QStringLiteral("Right**"));
    EXPECT_EQ(d.lbl_WkStatus[1]->caption(), QStringLiteral("Changed"));
    // The left side's program count (3) travels with the copy, along with its parameter block.
    EXPECT_EQ(Records().Veltra8Config[1].number_of_programs, 3);
    EXPECT_EQ(std::memcmp(&Records().Veltra8Params[1], &first->Veltra8Params[0], sizeof first->Veltra8Params[0]), 0);
    // Undo restores both sides' parameters and configuration to the dialog's opening state and
    // resets the target selection to the first option.
    d.cmdUnDo->click();
    EXPECT_EQ(d.lblLeft->caption(), QStringLiteral("Left"));
    EXPECT_EQ(d.lblREar->caption(), QStringLiteral("Right"));
    EXPECT_EQ(d.lbl_WkStatus[0]->caption(), QStringLiteral("Original Settings"));
    EXPECT_EQ(d.lbl_WkStatus[1]->caption(), QStringLiteral("Original Settings"));
    EXPECT_FALSE(d.cmdUnDo->isEnabled());
    EXPECT_TRUE(d.optLToPgm[0]->value());
    EXPECT_EQ(std::memcmp(&Records().Veltra8Params, &first->Veltra8Params, sizeof first->Veltra8Params), 0);
    EXPECT_EQ(std::memcmp(&Records().Veltra8Config, &first->Veltra8Config, sizeof first->Veltra8Config), 0);
    d.cmdCopyRightToLeft->click();  // closed after a copy
    EXPECT_EQ(d.lblLeft->caption(), QStringLiteral("Left**"));
  });
  const auto second = std::make_unique<faderon::RecordSets>(Records());
  ASSERT_NE(std::memcmp(&second->Veltra8Params, &first->Veltra8Params, sizeof first->Veltra8Params), 0);
  // On the second opening, Undo returns to this opening's records, not to the first snapshot.
  withDialog([&](frmCopy& d) {
    EXPECT_FALSE(d.cmdUnDo->isEnabled());
    EXPECT_EQ(d.lbl_WkStatus[0]->caption(), QStringLiteral("UnChanged"));
    d.optRFromPgm[1]->setValue(true);
    d.optRToPgm[0]->setValue(true);
    d.cmdCopyRight->click();
    d.cmdCopyLeftToRight->click();
    d.cmdUnDo->click();
    EXPECT_EQ(std::memcmp(&Records().Veltra8Params, &second->Veltra8Params, sizeof second->Veltra8Params), 0);
    EXPECT_EQ(std::memcmp(&Records().Veltra8Config, &second->Veltra8Config, sizeof second->Veltra8Config), 0);

    // Screenshots go beside the build's bin folder, named by the FADERON_BIN_DIR environment
    // variable.
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    QDir().mkpath(dir);
    // Makes one copy so that the screenshot shows a changed state before the image and the layout
    // are checked.
    d.cmdCopyLeft->click();
    EXPECT_TRUE(fk::grabToPng(&d, dir + "/frmCopy.png"));
    EXPECT_TRUE(fk::layoutFaults(&d).isEmpty()) << fk::layoutFaults(&d).join("|").toStdString();
  });
}

TEST_F(CopyDialogTest, PlatformWithoutCopyRoutinesOffersNoCopy) {
  // Platform {8,8} has no copy routines: the dialog opens, but every copy button is disabled.
  State().ScreenPlatformCode = {8, 8};
  const auto before = std::make_unique<faderon::RecordSets>(Records());
  withDialog([&](frmCopy& d) {
    EXPECT_EQ(d.lblAmpType[0]->caption(), QStringLiteral("Quorl DP8"));
    EXPECT_FALSE(d.cmdCopyLeft->isEnabled() || d.cmdCopyRight->isEnabled());
    EXPECT_FALSE(d.cmdCopyLeftToRight->isEnabled() || d.cmdCopyRightToLeft->isEnabled());
    EXPECT_EQ(d.lbl_WkStatus[0]->caption(), QStringLiteral("UnChanged"));
  });
  // A byte-for-byte comparison confirms that opening and cancelling the dialog left every record
  // untouched.
  EXPECT_EQ(std::memcmp(&Records(), before.get(), sizeof *before), 0);
}

}  // namespace
