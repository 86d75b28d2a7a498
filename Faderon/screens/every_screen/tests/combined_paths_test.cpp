// Every fitting screen over HI-PRO with an aid on each side, along paths that join features:
// a choice of the fitter's held while other work goes on, then an agreed write to an unread aid.
#include <gtest/gtest.h>

#include "screen_options.h"

#include "formkit/testing.h"
#include "screenkit/config_fields.h"

#include <QFile>

#include <string>

namespace {

using faderon::Records;
using faderon::State;

// The right side's microphone spacing as its records hold it; -1: the platform has none.
int rightSpacing(int16_t code) {
  const auto& r = Records();
  switch (code) {
    case 4: return r.BriskoConfig[1].Dir_Spacing;
    case 6: return r.FerrinConfig[1].Dir_Spacing;
    case 14: return r.Veltra8Config[1].Dir_Spacing;
    case 12: return r.Veltra6Config[1].Dir_Spacing;
    case 13: return r.Veltra4Config[1].Dir_Spacing;
    case 11: return r.Klvd450Config[1].Dir_Spacing;
    case 2: return r.ZK2Config[1].Dir_Spacing;
    case 3: return r.ZK3Config[1].Dir_Spacing;
    default: return -1;
  }
}

class CombinedPaths : public everyscreen::EveryScreenFixture {
 protected:
  // The right side selected while its aid does not answer.
  void selectRightFailing(fk::ScriptedResponder& script) {
    pressRightFailing(script);
    script.clear();
  }
  // The microphone spacing chosen in the configuration dialog, whose write fails on the read of
  // the unread aid's calibration: the choice stays on the screen, the aid unwritten. The value
  // chosen, or -1 when the dialog gives its record back when it is left (Veltra8).
  int chooseSpacingWriteFailing(fk::ScriptedResponder& script) {
    int chosen = -1;
    vbus_reset_counters();
    const bool written = runConfigDialog(
        [&](fk::Form& f) {
          auto* list = fk::find<fk::ComboBox>(&f, QStringLiteral("cboMicSpacing"));
          if (!list || !list->isVisibleTo(&f) || list->listCount() < 2) return;
          list->setListIndex(list->listIndex() == 0 ? 1 : 0);
          chosen = static_cast<int>(screenkit::ValueOf(list));
          for (uint32_t n = 1; n < 9; ++n) vbus_fault_no_reply(1, n);
        },
        [&] { answerUnread(script, fk::MsgAnswer::Yes); });
    vbus_clear_faults();
    EXPECT_TRUE(written) << "no configuration dialog with a write";
    EXPECT_GE(chosen, 0) << "no spacing to choose";
    EXPECT_FALSE(State().RightRead) << "the write did not fail";
    if (option().code == 14) {
      EXPECT_NE(rightSpacing(option().code), chosen) << "the dialog kept its record";
      return -1;
    }
    EXPECT_EQ(rightSpacing(option().code), chosen) << "the choice left the screen";
    return chosen;
  }
};

// A program file saved and opened again between a choice and the agreed Load: the file holds no
// calibration of an aid, so the fitter's choice still goes to the aid, and the screen shows it.
TEST_P(CombinedPaths, ChoiceHeldOverAFileOpenReachesTheUnreadAid) {
  if (rightSpacing(option().code) < 0) GTEST_SKIP() << "no microphone spacing";
  fk::ScopedScript script;
  open(true);
  if (HasFatalFailure()) return;
  selectRightFailing(*script);
  if (HasFatalFailure()) return;
  const int chosen = chooseSpacingWriteFailing(*script);
  if (HasFailure()) return;
  if (chosen < 0) GTEST_SKIP() << "the dialog gives its record back on a failed write";
  const QString path = program_ + "/combined.pgm";
  QFile::remove(path);
  script->clear();
  script->answerFile(path);
  press("saveprogram");
  script->answerFile(path);
  press("openprogram");
  ASSERT_EQ(rightSpacing(option().code), chosen) << "the file changed the spacing shown";
  script->clear();
  answerUnread(*script, fk::MsgAnswer::Yes);
  press("load");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  EXPECT_EQ(rightSpacing(option().code), chosen) << "the screen dropped the fitter's choice";
  script->clear();
  press("read");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  EXPECT_EQ(rightSpacing(option().code), chosen) << "the fitter's choice did not reach the aid";
}

// A spacing written to a read aid, then the one it had chosen again in a write whose load
// fails: the agreed Load that follows takes the fitter's last choice to the aid, not the word
// the aid was last given.
TEST_P(CombinedPaths, ChoiceTakenBackAfterAWriteReachesTheUnreadAid) {
  const int16_t code = option().code;
  if (rightSpacing(code) < 0) GTEST_SKIP() << "no microphone spacing";
  fk::ScopedScript script;
  open(true);
  if (HasFatalFailure()) return;
  press("right");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  const int own = rightSpacing(code);
  int other = -1;
  // Any spacing but the aid's own, written.
  ASSERT_TRUE(runConfigDialog([&](fk::Form& f) {
    auto* list = fk::find<fk::ComboBox>(&f, QStringLiteral("cboMicSpacing"));
    if (!list || !list->isVisibleTo(&f) || list->listCount() < 2) return;
    for (int i = 0; i < list->listCount() && other < 0; ++i) {
      list->setListIndex(i);
      if (static_cast<int>(screenkit::ValueOf(list)) != own) other = static_cast<int>(screenkit::ValueOf(list));
    }
  }));
  ASSERT_GE(other, 0) << "no spacing but the aid's own to choose";
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  ASSERT_EQ(rightSpacing(code), other);
  // The aid's own spacing chosen again; the load fails on the line.
  script->clear();
  vbus_reset_counters();
  ASSERT_TRUE(runConfigDialog([&](fk::Form& f) {
    auto* list = fk::find<fk::ComboBox>(&f, QStringLiteral("cboMicSpacing"));
    for (int i = 0; i < list->listCount(); ++i) {
      list->setListIndex(i);
      if (static_cast<int>(screenkit::ValueOf(list)) == own) break;
    }
    for (uint32_t n = 0; n < 9; ++n) vbus_fault_no_reply(1, n);
  }));
  vbus_clear_faults();
  ASSERT_FALSE(State().RightRead) << "the load did not fail";
  // Veltra8's dialog gives its record back on a failed write: the choice ends with it, and the
  // aid keeps the spacing it was written.
  const int expected = code == 14 ? other : own;
  ASSERT_EQ(rightSpacing(code), expected) << (code == 14 ? "the dialog kept its record" : "the choice left the screen");
  script->clear();
  answerUnread(*script, fk::MsgAnswer::Yes);
  press("load");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  EXPECT_EQ(rightSpacing(code), expected) << "the screen dropped the fitter's choice";
  script->clear();
  press("read");
  ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
  EXPECT_EQ(rightSpacing(code), expected) << "the fitter's choice did not reach the aid";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EveryScreen, CombinedPaths, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);
