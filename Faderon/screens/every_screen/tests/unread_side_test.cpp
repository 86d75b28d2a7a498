// Every fitting screen over HI-PRO with an aid on each side, the right side's read failing on
// the bus: the screen shows the side it names, and loading the unread aid asks first.
#include <gtest/gtest.h>

#include "screen_options.h"

#include "brisko_dialogs/frm_brisko_config.h"
#include "formkit/testing.h"
#include "screenkit/config_fields.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using everyscreen::Bytes;
using faderon::Records;
using faderon::State;

// Every fader the screen shows, by object name and value.
std::vector<std::pair<QString, int>> shownFaders(const screenkit::FittingScreen& screen) {
  std::vector<std::pair<QString, int>> out;
  for (fk::Fader* f : screen.findChildren<fk::Fader*>())
    if (f->isVisibleTo(&screen)) out.emplace_back(f->objectName(), f->value());
  return out;
}

class UnreadSide : public everyscreen::EveryScreenFixture {
 protected:
  const everyscreen::ScreenOption& p() const { return option(); }

  // A fresh process with the aids attached and detected, the screen opened on the left side.
  void openFresh() { open(true); }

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

  // The "Hearing Aid Not Read" question gets `answer`; every other box its first button.
  static void answerUnread(fk::ScriptedResponder& script, fk::MsgAnswer answer) {
    script.onMessage = [&script, answer](const fk::MessageRequest& m) {
      if (m.title == QLatin1String("Hearing Aid Not Read")) script.answer(answer);
    };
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
      EXPECT_EQ(frames(), 0u);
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
      f->setValue(f->value() < f->max() ? f->value() + 1 : f->value() - 1);
      return;
    }
    ADD_FAILURE() << "no fader to move";
  }

  // The configuration dialog opened, `edit` run on it, and its write pressed with "Hearing Aid
  // Not Read" answered Yes: false when the dialog has no write button.
  bool writeConfiguration(fk::ScriptedResponder& script, const std::function<void(fk::Form&)>& edit = {}) {
    briskoscreen::SetBriskoConfigDialog(&briskoscreen::ShowBriskoConfig);
    bool written = false;
    fk::driveNextModal([&](fk::Form& f) {
      auto* write = fk::find<fk::CommandButton>(&f, QStringLiteral("CmdCloseWindow"));
      if (!write) write = fk::find<fk::CommandButton>(&f, QStringLiteral("CmdSaveAndWrite"));
      if (write) {
        if (edit) edit(f);
        written = true;
        answerUnread(script, fk::MsgAnswer::Yes);
        write->onClick();
      }
      if (f.isLoaded()) f.unload();
    });
    press("config_id");
    briskoscreen::SetBriskoConfigDialog(nullptr);
    return written;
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
  EXPECT_GT(frames(), 0u);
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
  if (p().code != 12) return;
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  selectRightFailing(*script);
  auto* tab = fk::find<fk::TabStrip>(screen_, QStringLiteral("tsComp"));
  ASSERT_NE(tab, nullptr);
  vbus_reset_counters();
  tab->onClick();
  EXPECT_GT(frames(), 0u) << "the parameters are read";
  EXPECT_FALSE(State().RightRead);
  script->clear();
  answerUnread(*script, fk::MsgAnswer::No);
  vbus_reset_counters();
  press("load");
  EXPECT_EQ(questions(*script), 1);
  EXPECT_EQ(frames(), 0u);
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
  const uint64_t loadFrames = frames();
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
  EXPECT_GT(frames(), 0u);
  EXPECT_TRUE(State().RightRead) << screen_->status(1).toStdString();
}

// The right side's calibration words as the screen holds them (none: the platform has none).
std::vector<int16_t> rightCalibration(int16_t code) {
  const auto& r = faderon::Records();
  auto words = [](const auto& c) { return std::vector<int16_t>{c.Dir_Spacing, c.Mic_Cal, c.Cal_Input}; };
  switch (code) {
    case 4: return words(r.BriskoConfig[1]);
    case 6: return words(r.FerrinConfig[1]);
    case 14: return words(r.Veltra8Config[1]);
    case 12: return words(r.Veltra6Config[1]);
    case 13: return words(r.Veltra4Config[1]);
    case 2: return words(r.ZK2Config[1]);
    case 3: return words(r.ZK3Config[1]);
    case 11: {
      const auto& p = r.Klvd450Params[1];
      std::vector<int16_t> out{r.Klvd450Config[1].Dir_Spacing};
      out.insert(out.end(), std::begin(p.Cal_Input), std::end(p.Cal_Input));
      out.insert(out.end(), std::begin(p.Mic_Cal), std::end(p.Mic_Cal));
      return out;
    }
    default: return {};
  }
}

// The calibration belongs to the aid: a load, or a configuration dialog's write, that the user
// agreed to after a read that failed early, half-way or late leaves the aid's calibration words
// as they were, and the screen shows them. A spacing the user chose in the dialog goes as chosen.
// When the dialog's read of the aid's calibration fails after its first frame, nothing more
// goes out.
TEST_P(UnreadSide, AgreedWriteKeepsTheAidsCalibration) {
  if (rightCalibration(p().code).empty()) return;
  fk::ScopedScript script;
  openFresh();
  if (HasFatalFailure()) return;
  vbus_reset_counters();
  press("right");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  const uint64_t readFrames = frames();
  const std::vector<int16_t> aid = rightCalibration(p().code);
  ASSERT_GE(readFrames, 2u);

  enum class Way { DialogCalibrationUnreadable, Load, Dialog, DialogSpacingChosen };
  for (const Way way : {Way::DialogCalibrationUnreadable, Way::Load, Way::Dialog, Way::DialogSpacingChosen}) {
    for (const uint64_t failing : std::set<uint64_t>{0, readFrames / 2, readFrames - 2}) {
      const char* wayName = way == Way::Load                  ? "Load"
                            : way == Way::Dialog              ? "dialog"
                            : way == Way::DialogSpacingChosen ? "dialog, spacing chosen"
                                                              : "dialog, calibration read failing";
      SCOPED_TRACE(wayName + std::string(", read failing at frame ") + std::to_string(failing) + " of " +
                   std::to_string(readFrames));
      openFresh();
      if (HasFatalFailure()) return;
      for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, static_cast<uint32_t>(failing) + n);
      script->clear();
      press("right");
      vbus_clear_faults();
      ASSERT_FALSE(State().RightRead);

      script->clear();
      vbus_reset_counters();
      int16_t chosenSpacing = -1;
      if (way == Way::Load) {
        answerUnread(*script, fk::MsgAnswer::Yes);
        press("load");
      } else {
        ASSERT_TRUE(writeConfiguration(*script, [&](fk::Form& f) {
          if (way == Way::DialogCalibrationUnreadable)
            for (uint32_t n = 1; n < 9; ++n) vbus_fault_no_reply(1, n);
          if (way != Way::DialogSpacingChosen) return;
          auto* spacing = fk::find<fk::ComboBox>(&f, QStringLiteral("cboMicSpacing"));
          ASSERT_NE(spacing, nullptr);
          ASSERT_GT(spacing->listCount(), 1);
          // An entry other than the one shown and the aid's own.
          const int shown = spacing->listIndex();
          for (int i = spacing->listCount() - 1; i >= 0 && chosenSpacing < 0; --i) {
            if (i == shown) continue;
            spacing->setListIndex(i);
            if (screenkit::ValueOf(spacing) != aid.front()) chosenSpacing = screenkit::ValueOf(spacing);
          }
          ASSERT_GE(chosenSpacing, 0);
        }));
        vbus_clear_faults();
        if (HasFatalFailure()) return;
      }
      ASSERT_EQ(questions(*script), 1) << script->messages().join("|").toStdString();
      if (way == Way::DialogCalibrationUnreadable) {
        EXPECT_FALSE(State().RightRead);
        EXPECT_GE(script->messages().size(), 2) << "the failed read is reported";
        VbusCounters c{};
        vbus_counters(&c);
        EXPECT_EQ(c.frames - c.no_reply, 1u) << "a frame after the read's first reached the aid";
        this->aidSettings(*script);
        EXPECT_EQ(rightCalibration(p().code), aid) << "the aid's calibration was replaced";
        continue;
      }
      // Veltra6's dialog writes the configuration alone: the parameters stay unseen.
      const bool configurationOnly = way != Way::Load && p().code == 12;
      EXPECT_EQ(State().RightRead, !configurationOnly) << screen_->status(1).toStdString();
      const std::vector<int16_t> shownAfter = rightCalibration(p().code);
      const Bytes shownSettings = p().rightSettings();

      const Bytes aidSettings = this->aidSettings(*script);
      const std::vector<int16_t> aidAfter = rightCalibration(p().code);
      EXPECT_EQ(aidAfter, shownAfter) << "the screen shows another calibration than the aid's";
      if (chosenSpacing >= 0) {
        EXPECT_EQ(aidAfter.front(), chosenSpacing) << "the spacing chosen did not reach the aid";
      } else {
        EXPECT_EQ(aidAfter, aid) << "the aid's calibration was replaced";
      }
      if (!configurationOnly) {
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
  EXPECT_EQ(frames(), 0u);
  script->clear();
  answerUnread(*script, fk::MsgAnswer::No);
  press("lock");
  EXPECT_EQ(script->messages().join("|"), screenkit::unreadWriteQuestion(1, screenkit::WriteAct::Lock));
  EXPECT_EQ(frames(), 0u);
  EXPECT_FALSE(State().RightRead);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, UnreadSide, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
