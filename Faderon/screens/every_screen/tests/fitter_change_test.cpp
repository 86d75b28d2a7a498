// Every screen over HI-PRO with virtual aids, auto-write off: a change the fitter makes (a
// fader, a list, a check box) shows the program as not loaded, whatever a read or a Load
// showed before it. A table of the ways to the first change.
#include <gtest/gtest.h>

#include "fitter_inputs.h"
#include "screen_options.h"
#include "with_copy_tool.h"

#include "copy_tool/frm_copy.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "vbus/vbus.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using everyscreen::Bytes;
using everyscreen::fittingBytes;
using faderon::Records;
using faderon::State;

template <class Base>
class FitterChange : public everyscreen::WithCopyTool<Base> {
 protected:
  using Base::press;
  using Base::screen_;

  std::string status() const { return screen_->status(1).toStdString(); }
  bool shownLoaded() const {
    const QString s = screen_->status(1);
    return s.contains(QStringLiteral("LOADED")) && !s.contains(QStringLiteral("NOT"));
  }

  template <class T>
  bool usable(const T* c) const {
    return c->isVisibleTo(screen_) && c->isEnabled();
  }
};

// ---- The table: every fitter input, first after a read or a Load ---------------------------

enum class Way { Opening, Read, Load, SideKey };
constexpr Way kWays[] = {Way::Opening, Way::Read, Way::Load, Way::SideKey};
const char* wayName(Way w) {
  switch (w) {
    case Way::Opening: return "opening read";
    case Way::Read: return "Read";
    case Way::Load: return "Load";
    case Way::SideKey: return "side key's read";
  }
  return "";
}

class FirstChange : public FitterChange<everyscreen::EveryScreenFixture> {
 protected:
  // A read's or a Load's outcome: the start of a cell that tells something.
  bool startsLoaded() const {
    const QString s = screen_->status(1);
    return !s.contains(QStringLiteral("NOT")) && (s.contains(QStringLiteral("LOADED")) || s.startsWith(QStringLiteral("Read OK")));
  }
  // The screen opened and the way taken: the opening read, or the right side's first read by
  // its side key (a fresh screen each), or the key pressed again before each cell.
  void start(Way w, bool fresh, bool autoWrite) {
    if (fresh) {
      open(true);
      if (HasFatalFailure()) return;
      screen_->AutoWrite = autoWrite;
      if (w == Way::SideKey) press("right");
    }
    if (w == Way::Read) press("read");
    if (w == Way::Load) press("load");
  }
  // The aid read back whole holds what the screen showed.
  std::string aidDifference() {
    const int s = State().ActiveEar == 1 ? 1 : 0;
    const Bytes shown = fittingBytes(option().code, s);
    press("read");
    return everyscreen::settingsDifference(fittingBytes(option().code, s), shown);
  }
  // One cell: the input worked as the user does, the hand's way `hand`; its row printed.
  void cell(Way w, bool autoWrite, const everyscreen::FitterInput& input, everyscreen::Way hand, int& cells) {
    const std::string row = std::string(option().name) + " | " + wayName(w) + " | " + everyscreen::kindName(input.kind) +
                            " " + input.name + " | " + everyscreen::wayName(hand) + " | auto-write " +
                            (autoWrite ? "on" : "off");
    if (!everyscreen::fitterinputs::usable(screen_, input.controls.front())) {
      std::printf("[ first change ] %s | not shown now\n", row.c_str());
      return;
    }
    const std::string before = status();
    EXPECT_TRUE(startsLoaded()) << row << ": the cell starts from " << before;
    const int side = State().ActiveEar == 1 ? 1 : 0;
    const Bytes records = everyscreen::joinedBytes(everyscreen::sideRecords(option().code, side));
    everyscreen::workAsUser(input, hand);
    // The hand's way reached the fader or list: the side's records changed.
    if (input.kind == everyscreen::InputKind::Fader || input.kind == everyscreen::InputKind::List) {
      EXPECT_NE(everyscreen::joinedBytes(everyscreen::sideRecords(option().code, side)), records)
          << row << ": the input changed nothing";
    }
    const std::string after = status();
    std::string aid = "-";
    if (!autoWrite) {
      EXPECT_EQ(after, screenkit::text::kNotLoaded.toStdString()) << row << " (before: " << before << ")";
    } else {
      EXPECT_TRUE(shownLoaded()) << row << ": " << after << " (before: " << before << ")";
      const std::string difference = aidDifference();
      EXPECT_EQ(difference, "") << row << ": the aid differs from the screen at " << difference;
      aid = difference.empty() ? "holds the screen" : "differs at " + difference;
    }
    ++cells;
    std::printf("[ first change ] %s | %s -> %s | aid %s\n", row.c_str(), before.c_str(), after.c_str(), aid.c_str());
  }
};

// Every fitter input of the screen (fitter_inputs.h) after a Read and after a Load, the key
// pressed again before each; after the opening read and a side key's read, each on a fresh
// screen: every option, picture and button, and the first input of the other kinds.
// The hand's ways (everyscreen::waysOf) go round the controls of a kind, from another way on
// each way to the cell: so every way is tried on every option, with auto-write off and on. A
// fader held on its track (a repeat every 50 ms for most of a second) is tried where its
// repeats can be lost, with auto-write on, on one fader: after a Read on every other option,
// after a Load on the others.
TEST_P(FirstChange, EveryFitterInputShowsNotLoadedOrIsLoadedWhole) {
  fk::ScopedScript script;
  int cells = 0;
  const auto at = std::find_if(std::begin(everyscreen::kScreenOptions), std::end(everyscreen::kScreenOptions),
                               [&](const everyscreen::ScreenOption& o) { return std::strcmp(o.name, option().name) == 0; });
  const Way holdAfter = (at - std::begin(everyscreen::kScreenOptions)) % 2 == 0 ? Way::Read : Way::Load;
  for (const bool autoWrite : {false, true}) {
    for (int wayIndex = 0; const Way way : kWays) {
      const bool freshEach = way == Way::Opening || way == Way::SideKey;
      start(way, true, autoWrite);
      if (HasFatalFailure()) return;
      const std::vector<everyscreen::FitterInput> inputs = everyscreen::fitterInputs(*screen_);
      std::vector<everyscreen::InputKind> seen;
      bool held = !autoWrite || way != holdAfter;
      int turn[std::size(everyscreen::kInputKinds)] = {};
      bool first = true;
      for (const everyscreen::FitterInput& input : inputs) {
        std::vector<everyscreen::Way> hands = everyscreen::waysOf(input.kind);
        std::erase(hands, everyscreen::Way::HoldTrack);
        everyscreen::Way hand = hands[static_cast<size_t>(turn[static_cast<size_t>(input.kind)]++ + wayIndex) % hands.size()];
        if (input.kind == everyscreen::InputKind::Fader && !held) {
          hand = everyscreen::Way::HoldTrack;
          held = true;
        }
        const bool kindSeen = std::find(seen.begin(), seen.end(), input.kind) != seen.end();
        seen.push_back(input.kind);
        const bool eachOne = input.kind == everyscreen::InputKind::Option ||
                             input.kind == everyscreen::InputKind::Picture || input.kind == everyscreen::InputKind::Button;
        if (freshEach && kindSeen && !eachOne) continue;
        if (!first) {
          start(way, freshEach, autoWrite);
          if (HasFatalFailure()) return;
        }
        first = false;
        // The input found again on this screen (a fresh one has its own controls).
        const std::vector<everyscreen::FitterInput> now = everyscreen::fitterInputs(*screen_, input.kind);
        auto same = std::find_if(now.begin(), now.end(), [&](const everyscreen::FitterInput& i) { return i.name == input.name; });
        if (same == now.end()) {
          std::printf("[ first change ] %s | %s | %s %s | not shown now\n", option().name, wayName(way),
                      everyscreen::kindName(input.kind), input.name.c_str());
          continue;
        }
        cell(way, autoWrite, *same, hand, cells);
      }
      ++wayIndex;
    }
  }
  std::printf("[ first change ] %s: %d cells\n", option().name, cells);
}

// The options of kWarningFaders.
class FirstChangeWarning : public FirstChange {};

// A fitter's input that shows a message on its way (the expansion threshold raised to its end
// above the compression threshold is lowered, with a warning) is loaded as any other: End on
// each expansion threshold shown, after a Read and after a Load, with auto-write on.
TEST_P(FirstChangeWarning, AnInputThatWarnsIsLoadedAsAnyOther) {
  fk::ScopedScript script;
  open(true);
  if (HasFatalFailure()) return;
  screen_->AutoWrite = true;
  const QString name = everyscreen::controlOf(everyscreen::kWarningFaders, option().name);
  int warned = 0;
  for (const char* outcome : {"read", "load"}) {
    for (const everyscreen::FitterInput& input :
         everyscreen::namedInputs(everyscreen::fitterInputs(*screen_, everyscreen::InputKind::Fader), name)) {
      auto* f = static_cast<fk::Fader*>(input.controls.front());
      press(outcome);
      const qsizetype messages = script->messages().size();
      fk::keyAsUser(f, Qt::Key_End);
      const bool warning = script->messages().size() > messages;
      warned += warning ? 1 : 0;
      const std::string row = std::string(option().name) + " | " + outcome + " | End on " + input.name;
      EXPECT_TRUE(shownLoaded()) << row << (warning ? " (warned)" : "") << ": " << status();
      EXPECT_EQ(aidDifference(), "") << row << (warning ? " (warned)" : "") << ": the aid differs";
    }
  }
  EXPECT_GT(warned, 0) << "no End on " << name.toStdString() << " warned";
  std::printf("[ first change ] %s | End on the expansion thresholds, auto-write on: %d warned\n", option().name, warned);
}

// Every list and check box of the left side after a Load: what changes only the drawing keeps
// the Load's outcome, and a list of them chooses an entry.
TEST_P(FirstChange, DrawingInputsKeepTheLoadsOutcome) {
  fk::ScopedScript script;
  open(true);
  if (HasFatalFailure()) return;
  std::string shown;
  for (const everyscreen::FitterInput& input : everyscreen::drawingInputs(*screen_)) {
    press("load");
    const std::string loaded = status();
    if (auto* c = dynamic_cast<fk::ComboBox*>(input.controls.front())) {
      EXPECT_GT(c->listCount(), 1) << input.name << " has nothing to choose";
    }
    everyscreen::workAsUser(input);
    EXPECT_EQ(status(), loaded) << input.name << " after a Load";
    shown += " " + input.name;
  }
  std::printf("[ first change ] %s | drawing inputs after a Load:%s\n", option().name, shown.c_str());
}

// ---- The program's own steps with auto-write on: nothing reaches the aid but their reads ----

enum class OwnStep { CopyReadingASide, SideKeys, TransducerLists, OpenEar, LeaveAndReturn, ControlsOfSteps };
// The steps of every screen (the controls of steps: on the options of kStepControls).
constexpr OwnStep kOwnSteps[] = {OwnStep::CopyReadingASide, OwnStep::SideKeys, OwnStep::TransducerLists,
                                 OwnStep::OpenEar, OwnStep::LeaveAndReturn};
const char* ownStepName(OwnStep s) {
  switch (s) {
    case OwnStep::CopyReadingASide: return "a copy that reads the right side";
    case OwnStep::SideKeys: return "side keys Right, Left, Right, Left";
    case OwnStep::TransducerLists: return "each transducer list, an entry chosen";
    case OwnStep::OpenEar: return "the open-ear box";
    case OwnStep::LeaveAndReturn: return "selection window and back";
    case OwnStep::ControlsOfSteps: return "the controls that run a step (each tab clicked in turn)";
  }
  return "";
}

class OwnSteps : public FitterChange<everyscreen::EveryScreenFixture> {
 protected:
  // The step; false when the screen has nothing of it.
  bool take(OwnStep step) {
    switch (step) {
      case OwnStep::CopyReadingASide: {
        auto* copy = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdCopy"));
        if (!copy || !usable(copy)) return false;
        bool ran = false;
        fk::driveNextModal([&](fk::Form& f) {
          auto& d = dynamic_cast<faderon::tools::frmCopy&>(f);
          ran = true;
          d.cmdCopyLeftToRight->onClick();
          d.cmdCancel->onClick();
        });
        fk::clickAsUser(copy);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(State().RightRead);
        return true;
      }
      case OwnStep::SideKeys:
        for (const char* key : {"right", "left", "right", "left"}) press(key);
        return true;
      case OwnStep::TransducerLists: {
        bool any = false;
        for (const everyscreen::FitterInput& input : everyscreen::drawingInputs(*screen_)) {
          auto* c = dynamic_cast<fk::ComboBox*>(input.controls.front());
          if (!c) continue;
          EXPECT_GT(c->listCount(), 1) << input.name << " has nothing to choose";
          for (int i = 0; i < c->listCount(); ++i) fk::chooseAsUser(c, i);
          any = true;
        }
        return any;
      }
      case OwnStep::OpenEar: {
        auto* c = fk::find<fk::CheckBox>(screen_, QStringLiteral("chkOpenEar"));
        if (!c || !usable(c)) return false;
        fk::clickAsUser(c);
        fk::clickAsUser(c);
        return true;
      }
      case OwnStep::LeaveAndReturn:
        press("right");
        reopen();
        return true;
      case OwnStep::ControlsOfSteps: {
        const std::vector<everyscreen::FitterInput> inputs =
            everyscreen::namedInputs(everyscreen::ownStepInputs(*screen_), everyscreen::controlOf(everyscreen::kStepControls, option().name));
        for (const everyscreen::FitterInput& input : inputs) {
          auto* tabs = dynamic_cast<fk::TabStrip*>(input.controls.front());
          for (int n = 0; tabs && n < tabs->count(); ++n) everyscreen::workAsUser(input);
        }
        return !inputs.empty();
      }
    }
    return false;
  }
  // The frames the step sends with auto-write on or off (a fresh screen each).
  uint64_t framesOf(OwnStep step, bool autoWrite, bool& taken) {
    open(true);
    if (HasFatalFailure()) return 0;
    screen_->AutoWrite = autoWrite;
    if (auto* c = fk::find<fk::CheckBox>(screen_, QStringLiteral("CheckboxAutowrite"))) c->setValueSilently(autoWrite ? 1 : 0);
    vbus_reset_counters();
    taken = take(step);
    return everyscreen::framesSent();
  }
  // The step sends with auto-write on only what it sends with auto-write off (its reads), each
  // from a fresh screen; false when the screen has nothing of it.
  bool row(OwnStep step) {
    bool taken = false;
    const uint64_t off = framesOf(step, false, taken);
    if (HasFatalFailure()) return taken;
    if (!taken) {
      std::printf("[ own steps ] %s | %s | none\n", option().name, ownStepName(step));
      return false;
    }
    const uint64_t on = framesOf(step, true, taken);
    if (HasFatalFailure()) return taken;
    const long long written = static_cast<long long>(on) - static_cast<long long>(off);
    EXPECT_EQ(written, 0) << option().name << " | " << ownStepName(step) << ": " << on << " frames with auto-write on, "
                          << off << " off";
    std::printf("[ own steps ] %s | %s | frames %llu (auto-write off %llu) | written %lld\n", option().name,
                ownStepName(step), static_cast<unsigned long long>(on), static_cast<unsigned long long>(off), written);
    return true;
  }
};

// Each step sends with auto-write on only what it sends with auto-write off (its reads).
TEST_P(OwnSteps, WithAutoWriteOnWriteNothing) {
  fk::ScopedScript script;
  for (const OwnStep step : kOwnSteps) {
    row(step);
    if (HasFatalFailure()) return;
  }
}

// The options of kStepControls.
class OwnStepControls : public OwnSteps {};

// Each tab clicked in turn writes nothing with auto-write on.
TEST_P(OwnStepControls, WithAutoWriteOnWriteNothing) {
  fk::ScopedScript script;
  EXPECT_TRUE(row(OwnStep::ControlsOfSteps)) << ownStepName(OwnStep::ControlsOfSteps);
}

// A control that runs one of the screen's own steps shows what the key that runs that step
// shows (the compression tabs: the side key of the side shown), after a Read and after a Load,
// with auto-write off and on.
TEST_P(OwnStepControls, ControlsOfStepsShowWhatTheirKeyShows) {
  fk::ScopedScript script;
  open(true);
  if (HasFatalFailure()) return;
  const std::vector<everyscreen::FitterInput> inputs =
      everyscreen::namedInputs(everyscreen::ownStepInputs(*screen_), everyscreen::controlOf(everyscreen::kStepControls, option().name));
  for (const everyscreen::FitterInput& input : inputs) {
    for (const bool autoWrite : {false, true}) {
      for (const char* outcome : {"read", "load"}) {
        // The key's status, then the control's, each from a fresh screen.
        std::string shown[2];
        uint64_t sent[2] = {};
        for (const bool byKey : {true, false}) {
          open(true);
          if (HasFatalFailure()) return;
          screen_->AutoWrite = autoWrite;
          press("right");
          press(outcome);
          vbus_reset_counters();
          const auto now = everyscreen::ownStepInputs(*screen_);
          auto same = std::find_if(now.begin(), now.end(), [&](const everyscreen::FitterInput& i) { return i.name == input.name; });
          ASSERT_TRUE(same != now.end()) << input.name;
          if (byKey)
            press("right");
          else
            everyscreen::workAsUser(*same);
          shown[byKey ? 0 : 1] = status();
          sent[byKey ? 0 : 1] = everyscreen::framesSent();
        }
        EXPECT_EQ(shown[1], shown[0]) << option().name << " | " << input.name << " after " << outcome << ", auto-write "
                                      << (autoWrite ? "on" : "off") << ": the control against the side key";
        EXPECT_EQ(sent[1], sent[0]) << option().name << " | " << input.name << " after " << outcome
                                    << ": frames of the control against the side key's";
        std::printf("[ own steps ] %s | %s after %s | auto-write %s | side key: %s, %llu frames | control: %s, %llu frames\n",
                    option().name, input.name.c_str(), outcome, autoWrite ? "on" : "off", shown[0].c_str(),
                    static_cast<unsigned long long>(sent[0]), shown[1].c_str(), static_cast<unsigned long long>(sent[1]));
      }
    }
  }
}

// A copy whose read of the right side fails turns auto-write off, and its words say so.
TEST_P(OwnSteps, CopysFailedReadSaysAutoWriteIsOff) {
  fk::ScopedScript script;
  open(true);
  if (HasFatalFailure()) return;
  auto* copy = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdCopy"));
  if (!copy || !usable(copy)) GTEST_SKIP() << "no Copy button";
  screen_->AutoWrite = true;
  for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, n);
  script->clear();
  fk::driveNextModal([&](fk::Form& f) {
    auto& d = dynamic_cast<faderon::tools::frmCopy&>(f);
    d.cmdCopyLeftToRight->onClick();
    d.cmdCancel->onClick();
  });
  fk::clickAsUser(copy);
  vbus_clear_faults();
  EXPECT_FALSE(State().RightRead);
  EXPECT_FALSE(screen_->AutoWrite);
  QString words;
  for (const auto& r : script->records())
    if (r.message.text.contains(QStringLiteral("could not be read: nothing was copied"))) words = r.message.text;
  EXPECT_EQ(words.toStdString(), "The right hearing aid could not be read: nothing was copied. Auto-write is off.");
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FirstChange, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);
INSTANTIATE_TEST_SUITE_P(EveryScreen, OwnSteps, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);
INSTANTIATE_TEST_SUITE_P(EveryScreen, FirstChangeWarning, ::testing::ValuesIn(everyscreen::optionsNamedIn(everyscreen::kWarningFaders)),
                         everyscreen::optionName);
INSTANTIATE_TEST_SUITE_P(EveryScreen, OwnStepControls, ::testing::ValuesIn(everyscreen::optionsNamedIn(everyscreen::kStepControls)),
                         everyscreen::optionName);

}  // namespace
