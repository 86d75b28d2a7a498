// Every screen with calibration words over HI-PRO, the right aid unread while the screen shows
// calibration words the aid may not hold: whatever comes between the configuration dialog and
// the agreed Load (the dialog's write failing after its read of the aid's calibration, or in
// it; the dialog cancelled; a second dialog; a program file saved and opened; a side switch;
// an auto-write), each word the Load leaves on the aid is the aid's own or the fitter's
// choice, and the screen shows what the aid holds.
#include <gtest/gtest.h>

#include "calibration_words.h"
#include "screen_options.h"

#include "formkit/testing.h"
#include "screenkit/config_fields.h"
#include "screenkit/texts.h"

#include <QFile>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using faderon::State;
using namespace everyscreen::calibration;

enum class Between { Nothing, Cancel, SecondDialog, FileOpened, SideSwitch, AutoWrite };

struct Path {
  const char* name;
  Between between;
  bool failInRead;  // the dialog's write fails in its read of the aid's calibration (else after it)
};

const Path kPaths[] = {
    {"dialog write failing after its calibration read", Between::Nothing, false},
    {"the same, then the dialog opened again, a spacing chosen, and cancelled", Between::Cancel, false},
    {"the same, then a second dialog failing alike", Between::SecondDialog, false},
    {"the same, then a program file saved and opened", Between::FileOpened, false},
    {"the same, then the left side and the right one again, its read failing", Between::SideSwitch, false},
    {"the same, then an auto-write", Between::AutoWrite, false},
    {"dialog write failing in its calibration read, then an auto-write", Between::AutoWrite, true},
};

class CalibrationChoice : public everyscreen::EveryScreenFixture {
 protected:
  static uint64_t answeredFrames() {
    VbusCounters c{};
    vbus_counters(&c);
    return c.frames - c.no_reply;
  }
  static void failFrom(uint64_t first) {
    for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, static_cast<uint32_t>(first) + n);
  }

  // The right aid given calibration words of its own from a read side, the screen opened again
  // (the aids stay) with other words in the right side's records (spacing 1, value 9, input 0,
  // as another aid or a file left them; a screen that sets its defaults at opening shows
  // those), the right side selected, its read failing. The aid's words are the ones the screen
  // then shows (opened_, learnt by the first call) when `sameWords`, else spacing 3, value 21,
  // input 1. aid_ and shown_ hold the words.
  void prepare(fk::ScriptedResponder& script, bool sameWords) {
    const int16_t c = option().code;
    open(true);
    if (HasFatalFailure()) return;
    press("right");
    ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
    if (sameWords) {
      ASSERT_FALSE(opened_.empty());
      putCalibrationWords(c, opened_, true);
    } else {
      putCalibration(c, 3, 21, 1, true);
    }
    press("load");
    press("read");
    ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
    aid_ = rightCalibration(c);
    putCalibration(c, 1, 9, 0, false);
    reopen();
    if (HasFatalFailure()) return;
    pressRightFailing(script);
    if (HasFatalFailure()) return;
    shown_ = rightCalibration(c);
    if (opened_.empty()) opened_ = shown_;
    ASSERT_EQ(shown_ == aid_, sameWords) << "shown " << testing::PrintToString(shown_) << ", aid "
                                         << testing::PrintToString(aid_);
  }

  // The frames of a read of the right aid's settings in the state prepare() leaves.
  uint64_t calibrationReadFrames(fk::ScriptedResponder& script) {
    prepare(script, false);
    if (HasFatalFailure()) return 0;
    vbus_reset_counters();
    EXPECT_EQ(screen_->Read_HA(screenkit::kSettings), 0);
    return answeredFrames();
  }

  // The configuration dialog written with "Hearing Aid Not Read" answered Yes, its write failing
  // in its calibration read or after it (readFrames: that read's frames), the microphone spacing
  // chosen first when `choose`; left with Cancel when it stayed open. Returns the spacing chosen
  // (-1: none).
  int dialogFailing(fk::ScriptedResponder& script, bool choose, bool inRead, uint64_t readFrames) {
    int chosen = -1;
    script.clear();
    vbus_reset_counters();
    briskoscreen::SetBriskoConfigDialog(&briskoscreen::ShowBriskoConfig);
    fk::driveNextModal([&](fk::Form& f) {
      auto* write = fk::find<fk::CommandButton>(&f, QStringLiteral("CmdCloseWindow"));
      if (!write) write = fk::find<fk::CommandButton>(&f, QStringLiteral("CmdSaveAndWrite"));
      ASSERT_NE(write, nullptr);
      if (choose) chosen = chooseListEntry(f, QStringLiteral("cboMicSpacing"), aid_[spacingWord()]);
      failFrom(inRead ? 1 : readFrames);
      answerUnread(script, fk::MsgAnswer::Yes);
      write->onClick();
      vbus_clear_faults();
      if (!f.isLoaded()) return;
      auto* cancel = fk::find<fk::CommandButton>(&f, QStringLiteral("cmdCancel"));
      if (cancel)
        cancel->onClick();
      else
        f.unload();
    });
    press("config_id");
    briskoscreen::SetBriskoConfigDialog(nullptr);
    if (choose) {
      EXPECT_GE(chosen, 0) << "no spacing to choose";
    }
    EXPECT_FALSE(State().RightRead) << "the write did not fail";
    // The fault took where it was meant to: within the read, or on the first frame after it.
    EXPECT_EQ(answeredFrames(), inRead ? 1u : readFrames);
    return chosen;
  }

  // The configuration dialog opened again, another microphone spacing chosen in it, and left
  // without a write (Cancel, or the window closed where it has no Cancel): the right side's
  // records stay as they were.
  void dialogCancelled() {
    const everyscreen::Bytes before = option().rightSettings();
    const int16_t spacing = rightCalibration(option().code)[spacingWord()];
    bool shown = false;
    int chosen = -1;
    briskoscreen::SetBriskoConfigDialog(&briskoscreen::ShowBriskoConfig);
    fk::driveNextModal([&](fk::Form& f) {
      shown = true;
      chosen = chooseListEntry(f, QStringLiteral("cboMicSpacing"), spacing);
      if (auto* cancel = fk::find<fk::CommandButton>(&f, QStringLiteral("cmdCancel"))) cancel->onClick();
      if (f.isLoaded()) f.unload();
    });
    press("config_id");
    briskoscreen::SetBriskoConfigDialog(nullptr);
    ASSERT_TRUE(shown) << "no configuration dialog";
    EXPECT_GE(chosen, 0) << "no spacing to choose";
    const everyscreen::Bytes after = option().rightSettings();
    EXPECT_EQ(after, before) << "the cancelled dialog changed the records at "
                             << everyscreen::settingsDifference(after, before);
    EXPECT_FALSE(State().RightRead);
  }

  std::vector<int16_t> aid_;
  std::vector<int16_t> shown_;
  std::vector<int16_t> opened_;
};

TEST_P(CalibrationChoice, EveryWordIsTheAidsOwnOrTheFittersChoice) {
  const int16_t c = option().code;
  if (rightCalibration(c).empty()) GTEST_SKIP() << "no calibration words";
  const std::vector<std::string> names = calibrationNames(c);
  fk::ScopedScript script;
  const uint64_t readFrames = calibrationReadFrames(*script);
  if (HasFatalFailure()) return;
  ASSERT_GE(readFrames, 2u);

  for (const Path& path : kPaths) {
    for (const bool sameWords : {false, true}) {
      for (const bool choose : {false, true}) {
        SCOPED_TRACE(std::string(path.name) + (sameWords ? ", the aid's words shown" : ", other words shown") +
                     (choose ? ", spacing chosen" : ", nothing chosen"));
        prepare(*script, sameWords);
        if (HasFatalFailure()) return;
        const int chosen = dialogFailing(*script, choose, path.failInRead, readFrames);
        if (HasFatalFailure()) return;
        // A dialog that gives its record back on a failed write ends the choice with it.
        const bool held = chosen >= 0 && rightCalibration(c)[spacingWord()] == chosen;
        if (chosen >= 0 && !held) {
          EXPECT_EQ(rightCalibration(c)[spacingWord()], shown_[spacingWord()]) << "neither the choice nor the record";
        }

        script->clear();
        switch (path.between) {
          case Between::Nothing: break;
          case Between::Cancel:
            dialogCancelled();
            break;
          case Between::SecondDialog:
            dialogFailing(*script, false, false, readFrames);
            break;
          case Between::FileOpened: {
            const QString file = program_ + "/choice.pgm";
            QFile::remove(file);
            script->answerFile(file);
            press("saveprogram");
            script->answerFile(file);
            press("openprogram");
            break;
          }
          case Between::SideSwitch:
            press("left");
            pressRightFailing(*script);
            break;
          case Between::AutoWrite: {
            answerUnread(*script, fk::MsgAnswer::Yes);
            screen_->AutoWrite = true;
            bool moved = false;
            for (fk::Fader* f : screen_->findChildren<fk::Fader*>()) {
              if (!f->isVisibleTo(screen_) || !f->isEnabled() || !f->onChange || f->objectName().contains("InputLevel"))
                continue;
              fk::stepAsUser(f, f->value() < f->max() ? 1 : -1);  // as the fitter moves it
              moved = true;
              break;
            }
            screen_->AutoWrite = false;
            ASSERT_TRUE(moved) << "no fader to move";
            // Veltra6's auto-write loads the parameters; its calibration words lie in the
            // configuration, so a choice among them still waits for its Load.
            const bool waits = held && c == 12;
            EXPECT_EQ(screen_->status(1) == screenkit::text::kNotLoaded, waits) << screen_->status(1).toStdString();
            break;
          }
        }
        if (HasFatalFailure()) return;
        if (chosen >= 0 && held) {
          EXPECT_EQ(rightCalibration(c)[spacingWord()], chosen) << "the choice was dropped before the Load";
        }

        script->clear();
        answerUnread(*script, fk::MsgAnswer::Yes);
        press("load");
        ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
        const std::vector<int16_t> shownAfter = rightCalibration(c);
        const everyscreen::Bytes settingsShown = option().rightSettings();
        script->clear();
        press("read");
        ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
        const std::vector<int16_t> aidAfter = rightCalibration(c);
        for (size_t i = 0; i < aid_.size(); ++i) {
          const bool fitters = held && i == spacingWord();
          EXPECT_EQ(aidAfter[i], fitters ? chosen : aid_[i])
              << names[i] << (fitters ? ": the fitter's choice did not reach the aid" : ": the aid's own was replaced");
          EXPECT_EQ(shownAfter[i], aidAfter[i]) << names[i] << ": the screen showed another value than the aid holds";
        }
        const everyscreen::Bytes settingsRead = option().rightSettings();
        EXPECT_EQ(settingsRead, settingsShown)
            << "the aid differs at " << everyscreen::settingsDifference(settingsRead, settingsShown);
      }
    }
  }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EveryScreen, CalibrationChoice, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);
