// Every screen over HI-PRO with virtual aids, auto-write off: a change the fitter makes (a
// fader, a list, a check box) shows the program as not loaded, whatever a read or a Load
// showed before it; a "LOADED" text means the next Load leaves the aid as it is. A table of
// the ways to the first change, and walks of what a fitter does drawn from fixed seeds.
#include <gtest/gtest.h>

#include "screen_options.h"
#include "with_copy_tool.h"

#include "copy_tool/frm_copy.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"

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
constexpr Control kControls[] = {Control::Fader, Control::List, Control::CheckBox};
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
  // One step of the control, as the fitter moves it.
  static void change(QWidget* w) {
    if (auto* f = dynamic_cast<fk::Fader*>(w)) {
      f->setValue(f->value() < f->max() ? f->value() + 1 : f->value() - 1);
    } else if (auto* c = dynamic_cast<fk::ComboBox*>(w)) {
      c->setListIndex(c->listIndex() + 1 < c->listCount() ? c->listIndex() + 1 : 0);
    } else if (auto* b = dynamic_cast<fk::CheckBox*>(w)) {
      b->setValue(b->value() == 1 ? 0 : 1);
    }
  }
  static std::string nameOf(const QWidget* w) {
    std::string name = w->objectName().toStdString();
    if (const auto* a = dynamic_cast<const fk::Fader*>(w); a && a->property("index").isValid())
      name += "(" + std::to_string(a->property("index").toInt()) + ")";
    return name;
  }
};

// ---- The table: the fitter's first change after a read or a Load ---------------------------

enum class Way { Opening, Read, Load, Right, RightRead, RightLoad, RightThenLeft };
constexpr Way kWays[] = {Way::Opening, Way::Read,      Way::Load,         Way::Right,
                         Way::RightRead, Way::RightLoad, Way::RightThenLeft};
const char* wayName(Way w) {
  switch (w) {
    case Way::Opening: return "opening read";
    case Way::Read: return "Read";
    case Way::Load: return "Load";
    case Way::Right: return "Right (reads the right)";
    case Way::RightRead: return "Right, Read";
    case Way::RightLoad: return "Right, Load";
    case Way::RightThenLeft: return "Right, Left";
  }
  return "";
}

class FirstChange : public FitterChange<everyscreen::EveryScreenFixture> {
 protected:
  void reach(Way w) {
    switch (w) {
      case Way::Opening: break;
      case Way::Read: press("read"); break;
      case Way::Load: press("load"); break;
      case Way::Right: press("right"); break;
      case Way::RightRead:
        press("right");
        press("read");
        break;
      case Way::RightLoad:
        press("right");
        press("load");
        break;
      case Way::RightThenLeft:
        press("right");
        press("left");
        break;
    }
  }
};

TEST_P(FirstChange, ShowsNotLoaded) {
  fk::ScopedScript script;
  const std::string notLoaded = screenkit::text::kNotLoaded.toStdString();
  for (const Way way : kWays) {
    for (const Control kind : kControls) {
      open(true);
      if (HasFatalFailure()) return;
      reach(way);
      const std::vector<QWidget*> found = controls(kind);
      const std::string row = std::string(option().name) + " | " + wayName(way) + " | " + controlName(kind);
      if (found.empty()) {
        std::printf("[ first change ] %s | none\n", row.c_str());
        continue;
      }
      const std::string before = status();
      change(found.front());
      const std::string after = status();
      EXPECT_EQ(after, notLoaded) << row << " " << nameOf(found.front()) << " (before: " << before << ")";
      std::printf("[ first change ] %s %s | %s -> %s\n", row.c_str(), nameOf(found.front()).c_str(), before.c_str(),
                  after.c_str());
    }
  }
  // Every list and check box of the left side after a Load: each change shows; what changes
  // only the drawing keeps the Load's outcome.
  open(true);
  if (HasFatalFailure()) return;
  std::string shown;
  for (const Control kind : {Control::List, Control::CheckBox}) {
    for (QWidget* c : controls(kind)) {
      press("load");
      const std::string loaded = status();
      change(c);
      EXPECT_EQ(status(), notLoaded) << nameOf(c) << " after a Load (" << loaded << ")";
      shown += " " + nameOf(c);
    }
  }
  for (QWidget* c : drawingControls()) {
    press("load");
    const std::string loaded = status();
    change(c);
    EXPECT_EQ(status(), loaded) << nameOf(c) << " after a Load";
    shown += " " + nameOf(c) + "(drawing)";
  }
  std::printf("[ first change ] %s | every list and box after a Load:%s\n", option().name, shown.c_str());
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

}  // namespace
