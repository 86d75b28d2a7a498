// A fader held on its track whose step shows a warning: the warning ends the hold. The
// expansion threshold held toward the compression threshold is lowered back with a warning at
// the step that reaches it; the fader stops there, nothing is written after that step, and
// with auto-write on the aid holds what the screen shows.
#include <gtest/gtest.h>

#include "aid_words.h"
#include "fitter_inputs.h"
#include "screen_options.h"

#include "formkit/testing.h"
#include "screenkit/texts.h"

#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using HeldWarning = everyscreen::EveryScreenFixture;

TEST_P(HeldWarning, AFaderHeldIntoAWarningStopsAtItAndWritesNothingAfterIt) {
  for (const bool autoWrite : {false, true}) {
    fk::ScopedScript script;
    open(true);
    if (HasFatalFailure()) return;
    screen_->AutoWrite = autoWrite;
    const std::vector<everyscreen::FitterInput> inputs =
        everyscreen::namedInputs(everyscreen::fitterInputs(*screen_, everyscreen::InputKind::Fader),
                                 everyscreen::controlOf(everyscreen::kWarningFaders, option().name));
    ASSERT_FALSE(inputs.empty());
    auto* fader = static_cast<fk::Fader*>(inputs.front().controls.front());
    ASSERT_LT(fader->value(), fader->max());
    const std::string row = std::string(option().name) + " | " + everyscreen::fitterinputs::nameOf(fader) +
                            " held from " + std::to_string(fader->value()) + " | auto-write " + (autoWrite ? "on" : "off");

    // At each box: the fader's value; once the step that showed it has ended, the frames sent.
    int atBox = -1;
    uint64_t afterStep = 0;
    script->onMessage = [&](const fk::MessageRequest&) {
      if (atBox < 0) QTimer::singleShot(0, fader, [&] { afterStep = everyscreen::framesSent(); });
      atBox = fader->value();
    };
    const uint64_t before = everyscreen::framesSent();
    fk::holdAsUser(fader, 1, 900);
    // The hand gone, the program runs on for a while.
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(300);
    while (wait.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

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

INSTANTIATE_TEST_SUITE_P(EveryScreen, HeldWarning, ::testing::ValuesIn(everyscreen::optionsNamedIn(everyscreen::kWarningFaders)),
                         everyscreen::optionName);

}  // namespace
