// Every fitting screen over HI-PRO with an aid on each side, the right side's read failing on
// the bus: the screen shows the side it names, and loading the unread aid asks first.
#include <gtest/gtest.h>

#include "calibration_words.h"
#include "screen_options.h"

#include "driver_api/write_guard.h"
#include "formkit/testing.h"
#include "screenkit/config_fields.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using everyscreen::Bytes;
using namespace everyscreen::calibration;
using faderon::Records;
using faderon::State;

// The left side's configuration record (with `params`, its parameters first) as bytes.
Bytes leftRecords(int16_t code, bool params) {
  const auto& r = faderon::Records();
  auto both = [params](const auto& p, const auto& c) {
    return params ? everyscreen::bytesOf(p, c) : everyscreen::bytesOf(c);
  };
  switch (code) {
    case 14: return both(r.Veltra8Params[0], r.Veltra8Config[0]);
    case 6: return both(r.FerrinParams[0], r.FerrinConfig[0]);
    case 12: return both(r.Veltra6Params[0], r.Veltra6Config[0]);
    case 11: return both(r.Klvd450Params[0], r.Klvd450Config[0]);
    case 13: return both(r.Veltra4Params[0], r.Veltra4Config[0]);
    case 5: return both(r.QuorlParams[0], r.QuorlConfig[0]);
    case 7: return both(r.QuorlNRParams[0], r.QuorlNRConfig[0]);
    case 8: return both(r.QuorlDP8Params[0], r.QuorlDP8Config[0]);
    case 9: return both(r.KelvadeParams[0], r.KelvadeConfig[0]);
    case 4: return both(r.BriskoParams[0], r.BriskoConfig[0]);
    case 1: return both(r.ZK1Params[0], r.ZK1Config[0]);
    case 2: return both(r.ZK2Params[0], r.ZK2Config[0]);
    case 3: return both(r.ZK3Params[0], r.ZK3Config[0]);
    default: return {};
  }
}

class UnreadSide : public everyscreen::EveryScreenFixture {
 protected:
  const everyscreen::ScreenOption& p() const { return option(); }

  // A fresh process with the aids attached and detected, the screen opened on the left side.
  void openFresh() { open(true); }

  // The right side selected while its aid does not answer: the read fails, and the screen
  // shows the right side's records, not the left side's.
  void selectRightFailing(fk::ScriptedResponder& script) {
    pressRightFailing(script);
    if (HasFatalFailure()) return;
    EXPECT_EQ(screen_->status(3), "Right Side");
    EXPECT_FALSE(script.messages().isEmpty()) << "the failed read is reported";
    const auto shown = shownFaders(*screen_);
    screen_->display_values();
    EXPECT_EQ(shown, shownFaders(*screen_)) << "controls of the other side";
    script.clear();
  }


  static int questions(const fk::ScriptedResponder& script) {
    int n = 0;
    for (const auto& r : script.records())
      if (r.message.title == QLatin1String("Hearing Aid Not Read")) ++n;
    return n;
  }

  // Lock pressed, its question (if any) declined: true when it asked, and then nothing went out.
  bool lockAsks(fk::ScriptedResponder& script) {
    script.clear();
    answerUnread(script, fk::MsgAnswer::No);
    vbus_reset_counters();
    press("lock");
    const bool asked = questions(script) > 0;
    if (asked) {
      EXPECT_EQ(everyscreen::framesSent(), 0u);
    }
    return asked;
  }

  // The right aid read back on a good line: its settings, as the screen now holds them.
  Bytes aidSettings(fk::ScriptedResponder& script) {
    script.clear();
    press("read");
    EXPECT_TRUE(State().RightRead) << screen_->status(1).toStdString();
    return p().rightSettings();
  }

  // A Lock that does not ask may only find on the aid what the screen shows, byte for byte.
  // Returns whether it asked.
  bool lockAsksUnlessTheAidHoldsWhatIsShown(fk::ScriptedResponder& script) {
    const Bytes shown = p().rightSettings();
    const bool asked = lockAsks(script);
    const Bytes aid = aidSettings(script);
    if (!asked) {
      EXPECT_EQ(aid, shown) << "locked without asking, the aid differs at " << everyscreen::settingsDifference(aid, shown);
    }
    return asked;
  }

  // A fader of the shown side moved by one step as the user moves it.
  void moveAFader() {
    for (fk::Fader* f : screen_->findChildren<fk::Fader*>()) {
      if (!f->isVisibleTo(screen_) || !f->isEnabled() || !f->onChange || f->objectName().contains("InputLevel"))
        continue;
      fk::stepAsUser(f, f->value() < f->max() ? 1 : -1);  // as the fitter moves it
      return;
    }
    ADD_FAILURE() << "no fader to move";
  }

  // The configuration dialog opened, `edit` run on it, and its write pressed with "Hearing Aid
  // Not Read" answered Yes: false when the dialog has no write button.
  bool writeConfiguration(fk::ScriptedResponder& script, const std::function<void(fk::Form&)>& edit = {}) {
    return runConfigDialog(edit, [&] { answerUnread(script, fk::MsgAnswer::Yes); });
  }

  // The right side read on a good line.
  void readRight() {
    press("right");
    ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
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
  EXPECT_EQ(everyscreen::framesSent(), 0u);
  EXPECT_EQ(screen_->status(1), before);
  EXPECT_FALSE(State().RightRead);

  // Lock asks too; declined, nothing is sent.
  script->clear();
  press("lock");
  ASSERT_EQ(script->messages(), QStringList{screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Lock)});
  EXPECT_EQ(everyscreen::framesSent(), 0u);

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
  EXPECT_GT(everyscreen::framesSent(), 0u);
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

// The configuration dialog's write after a failed read: asked first; then Lock asks unless the
// write put every setting shown into the aid.
TEST_P(UnreadSide, ConfigurationWriteThenLock) {
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  selectRightFailing(*script);
  ASSERT_TRUE(writeConfiguration(*script));
  EXPECT_EQ(questions(*script), 1) << script->messages().join("|").toStdString();
  const bool asked = lockAsksUnlessTheAidHoldsWhatIsShown(*script);
  // The configuration alone goes out: the aid's parameters stay unseen.
  if (p().code == 12) {
    EXPECT_TRUE(asked);
  }
}

// Auto-write after a failed read: asked first; then Lock asks unless the change put every
// setting shown into the aid.
TEST_P(UnreadSide, AutoWriteThenLock) {
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  selectRightFailing(*script);
  screen_->AutoWrite = true;
  answerUnread(*script, fk::MsgAnswer::Yes);
  vbus_reset_counters();
  moveAFader();
  ASSERT_EQ(questions(*script), 1) << script->messages().join("|").toStdString();
  EXPECT_GT(everyscreen::framesSent(), 0u);
  screen_->AutoWrite = false;
  const bool asked = lockAsksUnlessTheAidHoldsWhatIsShown(*script);
  // The parameters alone go out: the aid's configuration stays unseen.
  if (p().code == 12) {
    EXPECT_TRUE(asked);
  }
}

// Veltra6: the compression tab re-reads the parameters of an unread side, not its
// configuration: a Load still asks.
TEST_P(UnreadSide, CompressionTabThenLoad) {
  if (p().code != 12) GTEST_SKIP() << "the compression tab is Veltra6's";
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  selectRightFailing(*script);
  auto* tab = fk::find<fk::TabStrip>(screen_, QStringLiteral("tsComp"));
  ASSERT_NE(tab, nullptr);
  vbus_reset_counters();
  tab->onClick();
  EXPECT_GT(everyscreen::framesSent(), 0u) << "the parameters are read";
  EXPECT_FALSE(State().RightRead);
  script->clear();
  answerUnread(*script, fk::MsgAnswer::No);
  vbus_reset_counters();
  press("load");
  EXPECT_EQ(questions(*script), 1);
  EXPECT_EQ(everyscreen::framesSent(), 0u);
}

// A load refused because another aid is connected: the side is unread, Lock asks.
TEST_P(UnreadSide, RefusedLoadThenLock) {
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  readRight();
  if (HasFatalFailure()) return;
  p().otherAid();
  script->clear();
  press("load");
  EXPECT_EQ(questions(*script), 0);
  EXPECT_FALSE(script->messages().isEmpty()) << "the refusal is reported";
  EXPECT_FALSE(State().RightRead);
  EXPECT_TRUE(lockAsks(*script));
}

// A load that fails part-way leaves the aid half written: the side is unread, Lock asks.
TEST_P(UnreadSide, LoadFailingPartWayThenLock) {
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  readRight();
  if (HasFatalFailure()) return;
  vbus_reset_counters();
  press("load");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  const uint64_t loadFrames = everyscreen::framesSent();
  ASSERT_GT(loadFrames, 2u);
  for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, static_cast<uint32_t>(loadFrames / 2) + n);
  script->clear();
  press("load");
  vbus_clear_faults();
  EXPECT_FALSE(script->messages().isEmpty()) << "the failure is reported";
  EXPECT_FALSE(State().RightRead) << screen_->status(1).toStdString();
  EXPECT_TRUE(lockAsks(*script));
}

// A screen closed and opened again without a detection reads the aids again: the records it
// kept are no reading of them.
TEST_P(UnreadSide, ReopenedScreenReadsAgain) {
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  readRight();
  if (HasFatalFailure()) return;
  press("left");
  press("selection");
  ASSERT_FALSE(screen_->isLoaded());
  everyscreen::launch(p().code);
  screen_ = screenkit::testing::registeredScreen(p().code);
  ASSERT_NE(screen_, nullptr);
  EXPECT_TRUE(State().LeftRead) << "the opening reads the shown side";
  EXPECT_FALSE(State().RightRead);
  vbus_reset_counters();
  script->clear();
  press("right");
  EXPECT_GT(everyscreen::framesSent(), 0u);
  EXPECT_TRUE(State().RightRead) << screen_->status(1).toStdString();
}

// The calibration belongs to the aid: every agreed write to an unread aid (after a read that
// failed early, half-way or late) leaves each calibration word as the aid held it unless the
// fitter chose another since the side's last read (in a configuration dialog, also one closed
// without writing or whose write failed, or on the main screen); a chosen word goes as chosen.
// Afterwards the screen shows what the aid holds, and no box but the question was shown. When
// the dialog's read of the aid's calibration fails after its first frame, nothing more goes out.
TEST_P(UnreadSide, AgreedWriteKeepsTheAidsCalibration) {
  if (rightCalibration(p().code).empty()) GTEST_SKIP() << "no calibration words";
  const int16_t code = p().code;
  const std::vector<std::string> names = calibrationNames(code);
  fk::ScopedScript script;
  // The right aid given a calibration of its own (spacing 3, value 21, input 1), loaded from a
  // read side; then the screen closed and opened again (the aids stay) with other words in the
  // right side's records (spacing 1, value 9, input 0), as another aid or a file left them.
  const auto giveTheAidItsCalibration = [&] {
    openFresh();
    if (HasFatalFailure()) return;
    readRight();
    if (HasFatalFailure()) return;
    putCalibration(code, 3, 21, 1, true);
    press("load");
    ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  };
  const auto reopenShowingOtherWords = [&] {
    putCalibration(code, 1, 9, 0, false);
    reopen();
  };
  giveTheAidItsCalibration();
  if (HasFatalFailure()) return;
  press("read");
  const std::vector<int16_t> aid = rightCalibration(code);
  reopenShowingOtherWords();
  if (HasFatalFailure()) return;
  vbus_reset_counters();
  press("right");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  const uint64_t readFrames = everyscreen::framesSent();
  ASSERT_EQ(rightCalibration(code), aid);
  putCalibration(code, 3, 21, 1, false);
  ASSERT_EQ(rightCalibration(code), aid) << "the aid did not take its calibration";
  ASSERT_EQ(aid.size(), names.size());
  ASSERT_GE(readFrames, 2u);

  enum class Way {
    Load,
    AutoWrite,
    LoadDefault,
    Dialog,
    DialogSpacing,
    DialogAll,
    DialogKept,
    DialogFailed,
    MainScreen
  };
  const std::pair<Way, const char*> ways[] = {
      {Way::Load, "Load"},
      {Way::AutoWrite, "auto-write"},
      {Way::LoadDefault, "Load Default"},
      {Way::Dialog, "dialog, nothing changed"},
      {Way::DialogSpacing, "dialog, spacing chosen"},
      {Way::DialogAll, "dialog, every calibration control chosen"},
      {Way::DialogKept, "dialog kept without writing, every control chosen, then Load"},
      {Way::DialogFailed, "dialog whose calibration read fails, spacing chosen, then Load"},
      {Way::MainScreen, "main-screen Cal Value and input chosen, then Load"}};
  for (const auto& [way, wayName] : ways) {
    if (way == Way::LoadDefault && code != 6) continue;  // Ferrin's hidden "Load Default"
    if (way == Way::DialogKept && code != 6) continue;    // Ferrin's "Keep Settings Do not Write"
    if (way == Way::MainScreen && code != 11) continue;   // Kelvade450's "2 Input Calibration"
    for (const uint64_t failing : std::set<uint64_t>{0, readFrames / 2, readFrames - 2}) {
      SCOPED_TRACE(wayName + std::string(", read failing at frame ") + std::to_string(failing) + " of " +
                   std::to_string(readFrames));
      giveTheAidItsCalibration();
      if (HasFatalFailure()) return;
      reopenShowingOtherWords();
      if (HasFatalFailure()) return;
      for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, static_cast<uint32_t>(failing) + n);
      script->clear();
      press("right");
      vbus_clear_faults();
      ASSERT_FALSE(State().RightRead);
      const int16_t program = State().CurrentProgram;

      script->clear();
      vbus_reset_counters();
      std::map<size_t, int> chosen;  // word index -> the value the fitter chose
      auto choose = [&](size_t word, int value) {
        if (value >= 0) chosen[word] = value;
      };
      const auto chooseInDialog = [&](fk::Form& f, bool all) {
        choose(spacingWord(), chooseListEntry(f, QStringLiteral("cboMicSpacing"), aid[spacingWord()]));
        if (!all) return;
        choose(calValueWord(code, program), chooseListEntry(f, QStringLiteral("cbCalValue"), aid[calValueWord(code, program)]));
        for (const char* group : {"optMicFrontRear", "optPreAmpInput"})
          choose(calInputWord(code, program), chooseOtherOption(f, QString::fromLatin1(group)));
      };
      int expectedQuestions = 1;
      answerUnread(*script, fk::MsgAnswer::Yes);
      switch (way) {
        case Way::Load: press("load"); break;
        case Way::AutoWrite:
          screen_->AutoWrite = true;
          moveAFader();
          screen_->AutoWrite = false;
          break;
        case Way::LoadDefault: {
          auto* button = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdSingleTone"));
          ASSERT_NE(button, nullptr);
          button->onClick();
          break;
        }
        case Way::Dialog:
        case Way::DialogSpacing:
        case Way::DialogAll:
          ASSERT_TRUE(writeConfiguration(*script, [&, way = way](fk::Form& f) {
            if (way != Way::Dialog) chooseInDialog(f, way == Way::DialogAll);
          }));
          break;
        case Way::DialogKept: {
          fk::driveNextModal([&](fk::Form& f) {
            chooseInDialog(f, true);
            auto* keep = fk::find<fk::CommandButton>(&f, QStringLiteral("cmdSaveNoWrite"));
            ASSERT_NE(keep, nullptr);
            keep->onClick();
            if (f.isLoaded()) f.unload();
          });
          press("config_id");
          ASSERT_EQ(questions(*script), 0);
          press("load");
          break;
        }
        case Way::DialogFailed: {
          ASSERT_TRUE(writeConfiguration(*script, [&](fk::Form& f) {
            chooseInDialog(f, false);
            for (uint32_t n = 1; n < 9; ++n) vbus_fault_no_reply(1, n);
          }));
          vbus_clear_faults();
          EXPECT_FALSE(State().RightRead);
          EXPECT_GE(script->messages().size(), 2) << "the failed read is reported";
          VbusCounters c{};
          vbus_counters(&c);
          EXPECT_EQ(c.frames - c.no_reply, 1u) << "a frame after the read's first reached the aid";
          EXPECT_EQ(chosen.size(), 1u) << "no spacing to choose";
          // Veltra8's dialog stays open after a failed write and gives the record back when it
          // is left: its choice ends with it.
          if (code == 14) chosen.clear();
          script->clear();
          press("load");
          break;
        }
        case Way::MainScreen: {
          auto* calValue = fk::find<fk::ComboBox>(screen_, QStringLiteral("cbCalValue"));
          ASSERT_NE(calValue, nullptr);
          ASSERT_TRUE(calValue->isVisibleTo(screen_));
          choose(calValueWord(code, program), chooseListEntry(*screen_, QStringLiteral("cbCalValue"),
                                                              aid[calValueWord(code, program)], true));
          choose(calInputWord(code, program), chooseOtherOption(*screen_, QStringLiteral("optMicFrontRear")));
          ASSERT_EQ(chosen.size(), 2u);
          press("load");
          break;
        }
      }
      if (HasFatalFailure()) return;
      if (way == Way::DialogSpacing) {
        EXPECT_EQ(chosen.size(), 1u) << "no spacing to choose";
      }
      if (way == Way::DialogAll || way == Way::DialogKept) {
        // Kelvade450's dialog holds the spacing only; its other words are the main screen's.
        EXPECT_EQ(chosen.size(), code == 11 ? 1u : 3u) << "calibration controls missing";
      }
      ASSERT_EQ(questions(*script), expectedQuestions) << script->messages().join("|").toStdString();
      EXPECT_EQ(script->messages().size(), expectedQuestions)
          << "boxes besides the question: " << script->messages().join("|").toStdString();
      const std::vector<int16_t> shownAfter = rightCalibration(code);
      const Bytes shownSettings = p().rightSettings();
      const bool aidHoldsAll = State().RightRead;
      // Every control shows the records (Load Default shows nothing of its own).
      if (way != Way::LoadDefault) {
        const auto faders = shownFaders(*screen_);
        screen_->display_values();
        EXPECT_EQ(faderDifference(faders, shownFaders(*screen_)), "") << "controls showing other values than the records";
      }

      const Bytes aidSettings = this->aidSettings(*script);
      const std::vector<int16_t> aidAfter = rightCalibration(code);
      for (size_t i = 0; i < aid.size(); ++i) {
        const auto pick = chosen.find(i);
        const int expected = pick != chosen.end() ? pick->second : aid[i];
        EXPECT_EQ(aidAfter[i], expected) << names[i] << (pick != chosen.end() ? ": the fitter's choice did not reach the aid"
                                                                               : ": the aid's own was replaced");
        EXPECT_EQ(shownAfter[i], aidAfter[i]) << names[i] << ": the screen shows another value than the aid holds";
      }
      if (aidHoldsAll) {
        EXPECT_EQ(aidSettings, shownSettings)
            << "the aid differs at " << everyscreen::settingsDifference(aidSettings, shownSettings);
      }
    }
  }
}

// The question is about the side that is written (the driver's side), whatever side the screen
// shows: with the shown side read and the written one unread, a load asks and, declined, sends
// nothing.
TEST_P(UnreadSide, QuestionNamesTheWrittenSide) {
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  selectRightFailing(*script);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(State().LeftRead);
  // Ferrin's hidden load button shows the left side while the right one stays written.
  if (auto* special = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdLoadSpecial")))
    special->onClick();
  else
    State().ActiveEar = 0;
  ASSERT_EQ(State().ActiveEar, 0);
  ASSERT_EQ(State().RLChannel, 1);
  answerUnread(*script, fk::MsgAnswer::No);
  vbus_reset_counters();
  press("load");
  EXPECT_EQ(script->messages().join("|"), screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Load));
  EXPECT_EQ(everyscreen::framesSent(), 0u);
  script->clear();
  answerUnread(*script, fk::MsgAnswer::No);
  press("lock");
  EXPECT_EQ(script->messages().join("|"), screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Lock));
  EXPECT_EQ(everyscreen::framesSent(), 0u);
  EXPECT_FALSE(State().RightRead);
}

// A write with another side shown than the written one (Ferrin's hidden load button, or the
// active side set apart): the configuration dialog and Load Default edit and mark the side
// they ask about; the shown side's records stay as they were.
TEST_P(UnreadSide, WritesTheSideItAsksAbout) {
  for (const bool loadDefault : {false, true}) {
    if (loadDefault && p().code != 6) continue;  // Ferrin's hidden "Load Default"
    SCOPED_TRACE(loadDefault ? "Load Default" : "configuration dialog");
    fk::ScopedScript script;
    openFresh();
    if (HasFatalFailure()) return;
    selectRightFailing(*script);
    if (HasFatalFailure()) return;
    if (auto* special = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdLoadSpecial")))
      special->onClick();
    else
      State().ActiveEar = 0;
    ASSERT_EQ(State().RLChannel, 1);
    const Bytes left = leftRecords(p().code, loadDefault);
    int chosenSpacing = -1;
    if (loadDefault) {
      auto& r = faderon::Records();
      const int16_t program = State().CurrentProgram;
      r.FerrinParams[1].matrix_gain[program] = 3;
      answerUnread(*script, fk::MsgAnswer::Yes);
      fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdSingleTone"))->onClick();
      EXPECT_EQ(r.FerrinParams[1].matrix_gain[program], 27) << "the written side did not get the defaults";
    } else if (!writeConfiguration(*script, [&](fk::Form& f) {
                 chosenSpacing = chooseListEntry(f, QStringLiteral("cboMicSpacing"), -1);
               })) {
      continue;
    }
    EXPECT_EQ(questions(*script), 1) << script->messages().join("|").toStdString();
    const Bytes leftAfter = leftRecords(p().code, loadDefault);
    EXPECT_EQ(leftAfter, left) << "the shown side's records were edited at " << everyscreen::settingsDifference(leftAfter, left);
    if (chosenSpacing >= 0) {
      EXPECT_EQ(rightCalibration(p().code).front(), chosenSpacing) << "the written side did not get the dialog's choice";
    }
    // Veltra6's dialog writes the configuration alone: the parameters stay unseen.
    EXPECT_EQ(State().RightRead, loadDefault || p().code != 12) << "the written side is not marked";
  }
}

// Veltra6 in the High/Low view: the right side read, a later read failing, a High gain fader
// moved, Load agreed. The read of the aid's calibration shows nothing (no box, no refresh of
// the faders with the aid's gains); afterwards every fader shows the records, which the aid holds.
TEST_P(UnreadSide, CalibrationReadShowsNothing) {
  if (p().code != 12) GTEST_SKIP() << "the High/Low view is Veltra6's";
  fk::ScopedScript script;
  open(true, [] { State().useHighLowParadigm = true; });
  if (HasFatalFailure()) return;
  readRight();
  if (HasFatalFailure()) return;
  for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, n);
  press("read");
  vbus_clear_faults();
  ASSERT_FALSE(State().RightRead);
  auto& screen = static_cast<veltra6screen::Main_Veltra6_GUI&>(*screen_);
  fk::Fader* high = screen.sldrHighGain[1];  // channel 1, right side
  ASSERT_NE(high, nullptr);
  ASSERT_TRUE(high->isVisibleTo(screen_));
  const int moved = high->value() > high->min() ? high->value() - 1 : high->value() + 1;
  high->setValue(moved);
  const int16_t program = State().CurrentProgram;
  const int16_t recorded = faderon::Records().Veltra6HighLowParams[1].C1_HighGain[program];

  script->clear();
  answerUnread(*script, fk::MsgAnswer::Yes);
  press("load");
  EXPECT_EQ(script->messages().join("|"), screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Load));
  EXPECT_EQ(high->value(), moved);
  EXPECT_EQ(faderon::Records().Veltra6HighLowParams[1].C1_HighGain[program], recorded);
  const auto faders = shownFaders(*screen_);
  screen_->display_values();
  EXPECT_EQ(faderDifference(faders, shownFaders(*screen_)), "") << "faders showing other values than the records";

  script->clear();
  press("read");
  ASSERT_TRUE(State().RightRead);
  EXPECT_EQ(faderon::Records().Veltra6HighLowParams[1].C1_HighGain[program], recorded) << "the aid holds another gain";
  EXPECT_EQ(high->value(), moved);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, UnreadSide, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
