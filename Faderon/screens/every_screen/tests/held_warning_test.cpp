// A fader held on its track whose step shows a box: the box ends the hold. The expansion
// threshold held toward the compression threshold is lowered back with a warning at the step
// that reaches it; the fader stops there, nothing is written after that step, and with
// auto-write on the aid holds what the screen shows. Also with the box shown for real and
// answered by a click, when the press's own first step warns; and for faders whose release
// handlers run the change again, held into the "not read" question or a failing write.
#include <gtest/gtest.h>

#include "aid_words.h"
#include "fitter_inputs.h"
#include "screen_options.h"

#include "formkit/testing.h"
#include "formkit/testing_boxes.h"
#include "screenkit/texts.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {


// The first fader of a table's name on the shown screen.
fk::Fader* namedFader(const screenkit::FittingScreen& screen, const QString& name) {
  const std::vector<everyscreen::FitterInput> inputs =
      everyscreen::namedInputs(everyscreen::fitterInputs(screen, everyscreen::InputKind::Fader), name);
  return inputs.empty() ? nullptr : static_cast<fk::Fader*>(inputs.front().controls.front());
}

// A fader's track held toward its larger values until `boxes()` reached `count`, and a while
// after it (a bound of seconds for a machine under load); whether the box came.
bool holdIntoBox(fk::Fader* fader, const std::function<int()>& boxes, int count) {
  QElapsedTimer since;
  return fk::holdAsUser(fader, 1, [&] {
    if (boxes() < count) return false;
    if (!since.isValid()) since.start();
    return since.elapsed() >= 300;
  });
}

// The screen opened on an aid read, auto-write set; the warning fader and its row's name.
class HeldWarning : public everyscreen::EveryScreenFixture {
 protected:
  fk::Fader* openOnWarningFader(bool autoWrite, std::string& row) {
    open(true);
    if (HasFatalFailure()) return nullptr;
    screen_->AutoWrite = autoWrite;
    fk::Fader* fader = namedFader(*screen_, everyscreen::controlOf(everyscreen::kWarningFaders, option().name));
    if (fader)
      row = std::string(option().name) + " | " + everyscreen::fitterinputs::nameOf(fader) + " held from " +
            std::to_string(fader->value()) + " | auto-write " + (autoWrite ? "on" : "off");
    return fader;
  }
};

TEST_P(HeldWarning, AFaderHeldIntoAWarningStopsAtItAndWritesNothingAfterIt) {
  for (const bool autoWrite : {false, true}) {
    fk::ScopedScript script;
    std::string row;
    fk::Fader* fader = openOnWarningFader(autoWrite, row);
    if (HasFatalFailure()) return;
    ASSERT_NE(fader, nullptr);
    ASSERT_LT(fader->value(), fader->max());

    // At each box: the fader's value; once the step that showed it has ended, the frames sent.
    int atBox = -1;
    uint64_t afterStep = 0;
    script->onMessage = [&](const fk::MessageRequest&) {
      if (atBox < 0) QTimer::singleShot(0, fader, [&] { afterStep = everyscreen::framesSent(); });
      atBox = fader->value();
    };
    const uint64_t before = everyscreen::framesSent();
    EXPECT_TRUE(holdIntoBox(fader, [&] { return static_cast<int>(script->messages().size()); }, 1))
        << row << ": no warning";
    // The hand gone, the program runs on for a while.
    fk::runFor(300);

    EXPECT_EQ(script->messages().size(), 1) << row << ": " << script->messages().join(" / ").toStdString();
    EXPECT_EQ(fader->value(), atBox) << row << ": the fader moved on after the warning";
    const uint64_t after = everyscreen::framesSent();
    if (!autoWrite) {
      EXPECT_EQ(after, before) << row;
      EXPECT_EQ(screen_->status(1).toStdString(), screenkit::text::kNotLoaded.toStdString()) << row;
    } else {
      EXPECT_GT(afterStep, before) << row << ": the steps up to the warning were not loaded";
      EXPECT_EQ(after, afterStep) << row << ": written after the warning's step";
      const QString status = screen_->status(1);
      EXPECT_TRUE(status.contains(QStringLiteral("LOADED")) && !status.contains(QStringLiteral("NOT")))
          << row << ": " << status.toStdString();
      // The aid read back whole holds what the screen showed.
      const everyscreen::Bytes shown = everyscreen::fittingBytes(option().code, 0);
      press("read");
      EXPECT_EQ(everyscreen::settingsDifference(everyscreen::fittingBytes(option().code, 0), shown), "")
          << row << ": the aid differs from the screen";
    }
    std::printf("[ held warning ] %s -> %d, %lld boxes, %llu frames (%llu after the warning's step)\n", row.c_str(),
                fader->value(), static_cast<long long>(script->messages().size()),
                static_cast<unsigned long long>(after - before), static_cast<unsigned long long>(after - afterStep));
  }
}

// The press's own first step warns, the box shown for real and answered by a click on its OK
// (the usual way): after a first warning leaves the expansion threshold at the largest value
// the rule allows, the next press on its track toward the compression threshold warns at
// once. One box; the fader stops there, with no hand on it nothing more is written.
TEST_P(HeldWarning, APressWhoseOwnStepWarnsStopsAtTheBoxAnsweredByAClick) {
  for (const bool autoWrite : {false, true}) {
    // Boxes shown after the real ones end get scripted answers.
    fk::ScopedScript script;
    std::string row;
    fk::Fader* fader = openOnWarningFader(autoWrite, row);
    if (HasFatalFailure()) return;
    ASSERT_NE(fader, nullptr);
    fk::RealBoxes boxes;  // each box's default button (OK) clicked at once
    auto shown = [&boxes] { return boxes.shown(); };
    ASSERT_TRUE(holdIntoBox(fader, shown, 1)) << row << ": no first warning";
    fk::runFor(300);
    ASSERT_EQ(boxes.shown(), 1) << row << ": " << boxes.texts().join(" / ").toStdString();

    // The next press: its own step warns.
    const uint64_t before = everyscreen::framesSent();
    int atBox = -1;
    boxes.onShown = [&](QWidget*) { atBox = fader->value(); };
    EXPECT_TRUE(holdIntoBox(fader, shown, 2)) << row << ": the press did not warn";
    fk::runFor(300);
    const uint64_t stopped = everyscreen::framesSent();
    const int value = fader->value();
    // No hand on the mouse: the program runs on.
    fk::runFor(1500);
    const uint64_t after = everyscreen::framesSent();
    EXPECT_EQ(boxes.shown(), 2) << row << ": " << boxes.texts().join(" / ").toStdString();
    EXPECT_EQ(boxes.unanswered(), 0) << row;
    EXPECT_EQ(fader->value(), value) << row << ": the fader moved on with no hand on it";
    EXPECT_EQ(value, atBox) << row << ": a step after the box";
    EXPECT_EQ(after, stopped) << row << ": written with no hand on the mouse";
    if (!autoWrite) {
      EXPECT_EQ(after, before) << row;
    }
    std::printf("[ held warning ] %s: the press's own step warns, answered by a click -> %d, %d boxes, "
                "%llu frames (%llu with no hand)\n",
                row.c_str(), fader->value(), boxes.shown(), static_cast<unsigned long long>(after - before),
                static_cast<unsigned long long>(after - stopped));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, HeldWarning, ::testing::ValuesIn(everyscreen::optionsNamedIn(everyscreen::kWarningFaders)),
                         everyscreen::optionName);

using HeldIntoFailure = everyscreen::EveryScreenFixture;

// A fader whose release handlers run the change again (kReleaseFaders), held with auto-write on
// into the "not read" question (answered Yes, or by its default button): one box, shown for
// real and answered by a click, and nothing more with no hand on it; into a failing write: the
// failure is the hold's box, said before anything is asked.
TEST_P(HeldIntoFailure, AFaderWithReleaseHandlersShowsOneBox) {
  enum class Into { UnreadYes, UnreadDefault, WriteFailure };
  const struct {
    Into into;
    const char* name;
  } cases[] = {{Into::UnreadYes, "the \"not read\" question, Yes clicked"},
               {Into::UnreadDefault, "the \"not read\" question, its default clicked"},
               {Into::WriteFailure, "a failing write, OK clicked"}};
  for (const auto& c : cases) {
    fk::ScopedScript script;
    open(true);
    if (HasFatalFailure()) return;
    if (c.into != Into::WriteFailure) {
      pressRightFailing(*script);
      if (HasFatalFailure()) return;
    }
    screen_->AutoWrite = true;
    fk::Fader* fader = namedFader(*screen_, everyscreen::controlOf(everyscreen::kReleaseFaders, option().name));
    ASSERT_NE(fader, nullptr);
    ASSERT_LT(fader->value(), fader->max());
    const std::string row = std::string(option().name) + " | " + everyscreen::fitterinputs::nameOf(fader) + " | " +
                            c.name;
    fk::RealBoxes boxes;
    if (c.into == Into::UnreadYes) boxes.answer({fk::RealBoxes::By::Click, Qt::Key_Return, QStringLiteral("Yes"), 0});
    if (c.into == Into::WriteFailure) {
      // The aid stops answering: the first write fails.
      vbus_reset_counters();
      for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(0, n);
    }
    EXPECT_TRUE(holdIntoBox(fader, [&boxes] { return boxes.shown(); }, 1)) << row << ": no box";
    vbus_clear_faults();
    const uint64_t stopped = everyscreen::framesSent();
    fk::runFor(1000);
    const std::string shown = boxes.texts().join(" / ").toStdString();
    if (c.into != Into::WriteFailure) {
      EXPECT_EQ(boxes.shown(), 1) << row << ": " << shown;
    } else {
      // The failure is said first. The release's own run of the change, after that box, finds
      // the aid unread and asks before it writes again: nothing asked before the failure.
      ASSERT_GE(boxes.shown(), 1) << row;
      EXPECT_FALSE(boxes.texts().front().contains(QStringLiteral("has not been read"))) << row << ": " << shown;
      EXPECT_LE(boxes.shown(), 2) << row << ": " << shown;
      if (boxes.shown() == 2) {
        EXPECT_TRUE(boxes.texts().back().contains(QStringLiteral("has not been read"))) << row << ": " << shown;
      }
    }
    EXPECT_EQ(boxes.unanswered(), 0) << row;
    EXPECT_EQ(everyscreen::framesSent(), stopped) << row << ": written with no hand on the mouse";
    std::printf("[ held into a box ] %s -> %d boxes (%s)\n", row.c_str(), boxes.shown(),
                boxes.texts().join(QStringLiteral(" / ")).toStdString().c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, HeldIntoFailure,
                         ::testing::ValuesIn(everyscreen::optionsNamedIn(everyscreen::kReleaseFaders)),
                         everyscreen::optionName);

}  // namespace
