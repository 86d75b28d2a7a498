// Every screen over HI-PRO with virtual aids, auto-write off: a change the fitter makes (a
// fader, a list, a check box) shows the program as not loaded, whatever a read or a Load
// showed before it; a "LOADED" text means the next Load leaves the aid as it is. A table of
// the ways to the first change, and walks of what a fitter does drawn from fixed seeds.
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
using faderon::Records;
using faderon::State;

// A side's records as bytes with the aid's own words of its configuration records zeroed.
Bytes fittingBytes(int16_t code, int s) {
  Bytes out = everyscreen::aidSettings(code, s);
  if (code != 7) return out;
  // A QuorlNR aid holds one configuration layout, by its firmware; the screen mirrors what it
  // sets into the other.
  const std::vector<std::span<uint8_t>> records = everyscreen::sideRecords(code, s);
  const size_t other = State().AmpVersion[static_cast<size_t>(s * 2)] >= 2 ? 1 : 2;
  size_t at = 0;
  for (size_t r = 0; r < other; ++r) at += records[r].size();
  std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), records[other].size(), uint8_t{0});
  return out;
}

// The kinds of control a fitter works.
enum class Control { Fader, List, CheckBox };
const char* controlName(Control c) {
  switch (c) {
    case Control::Fader: return "fader";
    case Control::List: return "list";
    case Control::CheckBox: return "check box";
  }
  return "";
}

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
  // The controls of a kind that set the shown side's fitting: the input level, the transducer
  // lists and the auto-write box set none.
  std::vector<QWidget*> controls(Control kind) const {
    std::vector<QWidget*> out;
    switch (kind) {
      case Control::Fader:
        for (fk::Fader* f : screen_->template findChildren<fk::Fader*>())
          if (usable(f) && f->onChange && !f->objectName().contains("InputLevel") && f->min() < f->max())
            out.push_back(f);
        break;
      case Control::List:
        for (fk::ComboBox* c : screen_->template findChildren<fk::ComboBox*>())
          if (usable(c) && c->onClick && c->listCount() > 1 && c->objectName() != "ComboMic" &&
              c->objectName() != "ComboReceiver")
            out.push_back(c);
        break;
      case Control::CheckBox:
        for (fk::CheckBox* c : screen_->template findChildren<fk::CheckBox*>())
          if (usable(c) && c->onClick && c->objectName() != "CheckboxAutowrite" && c->objectName() != "chkOpenEar")
            out.push_back(c);
        break;
    }
    return out;
  }
  // The controls that change only what the screen draws: the transducer lists and the open-ear
  // correction of the graph.
  std::vector<QWidget*> drawingControls() const {
    std::vector<QWidget*> out;
    for (const char* name : {"ComboMic", "ComboReceiver"})
      if (auto* c = fk::find<fk::ComboBox>(screen_, QString::fromLatin1(name)); c && usable(c) && c->onClick)
        out.push_back(c);
    if (auto* c = fk::find<fk::CheckBox>(screen_, QStringLiteral("chkOpenEar")); c && usable(c) && c->onClick)
      out.push_back(c);
    return out;
  }
  // One step of the control, as the fitter moves it (the user's input: fitter_inputs.h).
  static void change(QWidget* w) {
    if (auto* f = dynamic_cast<fk::Fader*>(w)) {
      everyscreen::workAsUser({everyscreen::InputKind::Fader, {f}, ""});
    } else if (auto* c = dynamic_cast<fk::ComboBox*>(w)) {
      everyscreen::workAsUser({everyscreen::InputKind::List, {c}, ""});
    } else if (auto* b = dynamic_cast<fk::CheckBox*>(w)) {
      everyscreen::workAsUser({everyscreen::InputKind::CheckBox, {b}, ""});
    }
  }
  static std::string nameOf(const QWidget* w) {
    std::string name = w->objectName().toStdString();
    if (const auto* a = dynamic_cast<const fk::Fader*>(w); a && a->property("index").isValid())
      name += "(" + std::to_string(a->property("index").toInt()) + ")";
    return name;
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
  // One cell: the input worked as the user does; its row printed.
  void cell(Way w, bool autoWrite, const everyscreen::FitterInput& input, int& cells) {
    const std::string row = std::string(option().name) + " | " + wayName(w) + " | " + everyscreen::kindName(input.kind) +
                            " " + input.name + " | auto-write " + (autoWrite ? "on" : "off");
    if (!everyscreen::fitterinputs::usable(screen_, input.controls.front())) {
      std::printf("[ first change ] %s | not shown now\n", row.c_str());
      return;
    }
    const std::string before = status();
    EXPECT_TRUE(startsLoaded()) << row << ": the cell starts from " << before;
    everyscreen::workAsUser(input);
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
TEST_P(FirstChange, EveryFitterInputShowsNotLoadedOrIsLoadedWhole) {
  fk::ScopedScript script;
  int cells = 0;
  for (const bool autoWrite : {false, true}) {
    for (const Way way : kWays) {
      const bool freshEach = way == Way::Opening || way == Way::SideKey;
      start(way, true, autoWrite);
      if (HasFatalFailure()) return;
      const std::vector<everyscreen::FitterInput> inputs = everyscreen::fitterInputs(*screen_);
      std::vector<everyscreen::InputKind> seen;
      bool first = true;
      for (const everyscreen::FitterInput& input : inputs) {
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
        cell(way, autoWrite, *same, cells);
      }
    }
  }
  std::printf("[ first change ] %s: %d cells\n", option().name, cells);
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

enum class OwnStep { CopyReadingASide, SideKeys, TransducerLists, OpenEar, LeaveAndReturn };
constexpr OwnStep kOwnSteps[] = {OwnStep::CopyReadingASide, OwnStep::SideKeys, OwnStep::TransducerLists,
                                 OwnStep::OpenEar, OwnStep::LeaveAndReturn};
const char* ownStepName(OwnStep s) {
  switch (s) {
    case OwnStep::CopyReadingASide: return "a copy that reads the right side";
    case OwnStep::SideKeys: return "side keys Right, Left, Right, Left";
    case OwnStep::TransducerLists: return "each transducer list, an entry chosen";
    case OwnStep::OpenEar: return "the open-ear box";
    case OwnStep::LeaveAndReturn: return "selection window and back";
  }
  return "";
}

class OwnSteps : public FitterChange<everyscreen::EveryScreenFixture> {
 protected:
  static uint64_t frames() {
    VbusCounters c{};
    vbus_counters(&c);
    return c.frames;
  }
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
    return frames();
  }
};

// Each step sends with auto-write on only what it sends with auto-write off (its reads).
TEST_P(OwnSteps, WithAutoWriteOnWriteNothing) {
  fk::ScopedScript script;
  for (const OwnStep step : kOwnSteps) {
    bool taken = false;
    const uint64_t off = framesOf(step, false, taken);
    if (HasFatalFailure()) return;
    if (!taken) {
      std::printf("[ own steps ] %s | %s | none\n", option().name, ownStepName(step));
      continue;
    }
    const uint64_t on = framesOf(step, true, taken);
    if (HasFatalFailure()) return;
    const long long written = static_cast<long long>(on) - static_cast<long long>(off);
    EXPECT_EQ(written, 0) << option().name << " | " << ownStepName(step) << ": " << on << " frames with auto-write on, "
                          << off << " off";
    std::printf("[ own steps ] %s | %s | frames %llu (auto-write off %llu) | written %lld\n", option().name,
                ownStepName(step), static_cast<unsigned long long>(on), static_cast<unsigned long long>(off), written);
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

// ---- Walks: what a fitter does, drawn from fixed seeds ----------------------------------------

enum class Step { Left, Right, Program, Read, Load, Fader, List, CheckBox, CopySide, CopyWithin, CopyUnused, Reopen };
constexpr Step kSteps[] = {Step::Left,     Step::Right,    Step::Program,    Step::Read,
                           Step::Load,     Step::Fader,    Step::Fader,      Step::List,
                           Step::CheckBox, Step::CopySide, Step::CopyWithin, Step::CopyUnused,
                           Step::Reopen};
constexpr unsigned kSeeds[] = {11, 29, 47};
constexpr int kStepsPerWalk = 20;

// Each walk opens every screen option in turn, as the selection window does.
class WalkBase : public everyscreen::EveryScreenBase<unsigned> {
 protected:
  const everyscreen::ScreenOption& option() const { return *option_; }
  int16_t code() const override { return option_->code; }

  // A fresh process with the screen of `next` opened on the left side over HI-PRO, the
  // screen and drivers of the option before closed.
  void open(const everyscreen::ScreenOption& next) {
    closeScreen();
    everyscreen::closePlatform(option_->code);
    screen_ = nullptr;
    option_ = &next;
    vbus_configure("");
    resetProcess();
    State().VersionText = "Faderon Software v1.0.0";
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    everyscreen::startPlatform(next.code, 0, next.quorlMajor);
    if (HasFatalFailure()) return;
    next.variant();
    everyscreen::launch(next.code);
    screen_ = screenkit::testing::registeredScreen(next.code);
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(State().LeftRead) << screen_->status(1).toStdString();
  }
  // The screen left for the selection window and opened again (the aids stay).
  void reopen() {
    press("left");
    press("selection");
    ASSERT_FALSE(screen_->isLoaded());
    everyscreen::launch(option_->code);
    screen_ = screenkit::testing::registeredScreen(option_->code);
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(State().LeftRead);
  }

 private:
  const everyscreen::ScreenOption* option_ = &everyscreen::kScreenOptions[0];
};

class Walk : public FitterChange<WalkBase> {
 protected:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(draw_); }
  int side() const { return State().ActiveEar == 1 ? 1 : 0; }

  // The Copy Programs dialog from the screen's Copy button, `act` run on it, then closed.
  bool inCopyDialog(const std::function<void(faderon::tools::frmCopy&)>& act) {
    auto* copy = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdCopy"));
    if (!copy || !usable(copy)) return false;
    EXPECT_TRUE(runCopyDialog(*copy, act)) << "no Copy Programs dialog";
    return true;
  }
  // A random one of the options of a group the dialog shows (-1: none).
  int shownOption(faderon::tools::frmCopy& d, fk::ControlArray<fk::OptionButton>& group) {
    std::vector<int> shown;
    for (int i = 0; i < group.count(); ++i)
      if (group[i] && group[i]->isVisibleTo(&d) && group[i]->isEnabled()) shown.push_back(i);
    return shown.empty() ? -1 : shown[static_cast<size_t>(pick(static_cast<int>(shown.size())))];
  }

  // One step; its words are added to the walk's record. False when the step cannot be taken
  // where the walk stands.
  bool take(Step step, std::string& words) {
    switch (step) {
      case Step::Left:
      case Step::Right:
        words = step == Step::Left ? "Left" : "Right";
        press(step == Step::Left ? "left" : "right");
        return true;
      case Step::Program: {
        const QStringList keys = screenkit::testing::visiblePrograms(*screen_);
        if (keys.isEmpty()) return false;
        const QString key = keys[pick(static_cast<int>(keys.size()))];
        words = key.toStdString();
        press(key);
        return true;
      }
      case Step::Read:
        words = "Read";
        press("read");
        return true;
      case Step::Load:
        words = "Load";
        press("load");
        return true;
      case Step::Fader:
      case Step::List:
      case Step::CheckBox: {
        const Control kind = step == Step::Fader ? Control::Fader : step == Step::List ? Control::List : Control::CheckBox;
        const std::vector<QWidget*> found = controls(kind);
        if (found.empty()) return false;
        QWidget* c = found[static_cast<size_t>(pick(static_cast<int>(found.size())))];
        words = std::string(controlName(kind)) + " " + nameOf(c);
        change(c);
        return true;
      }
      case Step::CopySide:
      case Step::CopyWithin: {
        const int s = pick(2);
        return inCopyDialog([&](faderon::tools::frmCopy& d) {
          if (step == Step::CopySide) {
            words = s == 0 ? "Copy Left to Right" : "Copy Right to Left";
            (s == 0 ? d.cmdCopyLeftToRight : d.cmdCopyRightToLeft)->onClick();
            return;
          }
          const int from = shownOption(d, s == 0 ? d.optLFromPgm : d.optRFromPgm);
          const int to = shownOption(d, s == 0 ? d.optLToPgm : d.optRToPgm);
          words = std::string("Copy >> ") + (s == 0 ? "left " : "right ") + std::to_string(from + 1) + " over " +
                  std::to_string(to + 1);
          if (from < 0 || to < 0) return;
          (s == 0 ? d.optLFromPgm : d.optRFromPgm)[from]->onClick();
          (s == 0 ? d.optLToPgm : d.optRToPgm)[to]->onClick();
          (s == 0 ? d.cmdCopyLeft : d.cmdCopyRight)->onClick();
        });
      }
      case Step::CopyUnused:
        words = "Copy Programs closed unused";
        return inCopyDialog([](faderon::tools::frmCopy&) {});
      case Step::Reopen:
        words = "selection window and back";
        reopen();
        return true;
    }
    return false;
  }

  // "LOADED" shown: the next Load leaves the aid as it is. The aid is read before it (the
  // records shown put back after that read) and after it.
  void checkLoaded() {
    const int s = side();
    const std::vector<std::span<uint8_t>> records = everyscreen::sideRecords(option().code, s);
    const Bytes shown = everyscreen::joinedBytes(records);
    press("read");
    const Bytes before = fittingBytes(option().code, s);
    size_t at = 0;
    for (const std::span<uint8_t> r : records) {
      std::copy_n(shown.begin() + static_cast<std::ptrdiff_t>(at), r.size(), r.begin());
      at += r.size();
    }
    press("load");
    press("read");
    const Bytes after = fittingBytes(option().code, s);
    std::string changed;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
      if (before[i] != after[i])
        changed += " " + std::to_string(i) + ": " + std::to_string(before[i]) + " -> " + std::to_string(after[i]);
    EXPECT_TRUE(changed.empty()) << "LOADED was shown, but the Load changed the aid at" << changed;
  }

  std::mt19937 draw_;
};

// One walk per screen option from the case's seed.
TEST_P(Walk, AChangeShowsNotLoadedAndLoadedMeansTheAidHoldsIt) {
  fk::ScopedScript script;
  const std::string notLoaded = screenkit::text::kNotLoaded.toStdString();
  const unsigned seed = GetParam();
  const auto started = std::chrono::steady_clock::now();
  for (const everyscreen::ScreenOption& o : everyscreen::kScreenOptions) {
    draw_.seed(seed);
    open(o);
    if (HasFatalFailure()) return;
    std::string walked;
    for (int n = 0; n < kStepsPerWalk;) {
      const Step step = kSteps[static_cast<size_t>(pick(static_cast<int>(std::size(kSteps))))];
      std::string words;
      SCOPED_TRACE(std::string(o.name) + " seed " + std::to_string(seed) + ", the walk before the step: " + walked);
      if (!take(step, words)) continue;
      ++n;
      SCOPED_TRACE("the step: " + words);
      walked += (walked.empty() ? "" : ", ") + words;
      if (HasFatalFailure()) return;
      if (step == Step::Fader || step == Step::List || step == Step::CheckBox) {
        EXPECT_EQ(status(), notLoaded) << "after the change";
      }
      if (shownLoaded() && pick(2) == 0) {
        walked += " [LOADED checked]";
        checkLoaded();
        if (HasFatalFailure()) return;
      }
    }
    std::printf("[ walk ] %s seed %u: %s\n", o.name, seed, walked.c_str());
  }
  std::printf("[ walk ] seed %u: %lld ms\n", seed,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - started)
                                         .count()));
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Walk, ::testing::ValuesIn(kSeeds));

INSTANTIATE_TEST_SUITE_P(EveryScreen, FirstChange, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);
INSTANTIATE_TEST_SUITE_P(EveryScreen, OwnSteps, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
