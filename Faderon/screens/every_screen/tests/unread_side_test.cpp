// Every fitting screen over HI-PRO with an aid on each side, the right side's read failing on
// the bus: the screen shows the side it names, and loading the unread aid asks first.
#include <gtest/gtest.h>

#include "screen_options.h"

#include <cstring>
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

INSTANTIATE_TEST_SUITE_P(EveryScreen, UnreadSide, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
