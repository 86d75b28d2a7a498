// Walks of what a fitter does on every screen over HI-PRO with virtual aids, drawn from fixed
// seeds: each screen option walks its own steps (the seed and the option together). A change
// the fitter makes shows the program as not loaded (with auto-write on: the aid holds what the
// screen shows); whenever the status shows a read's or a Load's outcome, the next Load leaves
// the aid as it is. The Copy Programs dialog copies programs and sides on the way, and a walk
// in which no copy brought anything new fails.
#include <gtest/gtest.h>

#include "fitter_inputs.h"
#include "screen_options.h"
#include "with_copy_tool.h"

#include "copy_tool/copy_engine.h"
#include "copy_tool/frm_copy.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "vbus/vbus.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using everyscreen::Bytes;
using everyscreen::fittingBytes;
using faderon::Records;
using faderon::State;

Bytes recordsOf(int16_t code, int s) { return everyscreen::joinedBytes(everyscreen::sideRecords(code, s)); }

// The program counts of a side's configuration records (QuorlNR: both layouts).
std::vector<int16_t*> programCounts(int16_t code, int s) {
  auto& r = Records();
  switch (code) {
    case 14: return {&r.Veltra8Config[s].number_of_programs};
    case 6: return {&r.FerrinConfig[s].number_of_programs};
    case 12: return {&r.Veltra6Config[s].number_of_programs};
    case 11: return {&r.Klvd450Config[s].number_of_programs};
    case 13: return {&r.Veltra4Config[s].number_of_programs};
    case 5: return {&r.QuorlConfig[s].number_of_programs};
    case 7: return {&r.QuorlNRConfig[s].number_of_programs, &r.QuorlNRConfig2[s].number_of_programs};
    case 8: return {&r.QuorlDP8Config[s].number_of_programs};
    case 9: return {&r.KelvadeConfig[s].number_of_programs};
    case 4: return {&r.BriskoConfig[s].number_of_programs};
    case 1: return {&r.ZK1Config[s].number_of_programs};
    case 2: return {&r.ZK2Config[s].number_of_programs};
    case 3: return {&r.ZK3Config[s].number_of_programs};
    default: return {};
  }
}

bool isOutcome(const QString& status) {
  // A read's or a Load's outcome: "Read OK - This Program is LOADED into Hearing Aid",
  // "Read OK: Programs, Config", "Program LOADED into Hearing Aid", "Programs, Config LOADED
  // into Hearing Aid".
  return status.startsWith(QStringLiteral("Read OK")) ||
         (status.contains(QStringLiteral("LOADED into Hearing Aid")) && !status.contains(QStringLiteral("NOT LOADED")));
}

// The steps of a walk. A side key presses the other side's key (the side shown's own key
// rarely); a copy goes into the side shown or into the other one. The auto-write step takes
// auto-write off or puts it back on, in the walks with auto-write on. A control that runs one
// of the screen's own steps (the compression tabs: the side shown selected again) is worked,
// and its side key after it.
enum class Step {
  OtherSide, SameSide, Program, Read, Load, Input, CopySide, CopyWithin, CopyUnused, Reopen, AutoWrite, OwnStepControl
};

// Where the walk stands: what the last steps left.
enum class Stand {
  Outcome,         // a read's or a Load's outcome shown (a read's one-shot may be pending)
  OutcomeUnread,   // the same, the other side not read
  OutcomeLeft,     // the same, and the side not shown holds a change its aid does not
  ChangedUnread,   // the side shown holds a change its aid does not; the other side is not read
  Changed,         // the same, the other side read
  Left,            // the walk left a changed side by its side key
  PlainUnread,     // nothing of those; the other side is not read
  Plain,           // nothing of those
};

struct Weighted {
  Step step;
  int weight;
};
// The weights of the next step by where the walk stands. After an outcome the first change (a
// fitter's input, a copy into the side shown) most often; after a change the other side's key
// (its read) and from there the way back; with both sides read, the selection window and back
// (the opening read, the other side unread again). A read's outcome kept past a change, a copy
// or a side change shows on the Load check that follows.
constexpr Weighted kAfterOutcome[] = {{Step::OtherSide, 3},  {Step::Program, 1},    {Step::Read, 1},
                                      {Step::Load, 1},       {Step::Input, 8},      {Step::CopySide, 2},
                                      {Step::CopyWithin, 5}, {Step::CopyUnused, 1}, {Step::Reopen, 1},
                                      {Step::AutoWrite, 2},  {Step::OwnStepControl, 4}};
constexpr Weighted kOutcomeUnread[] = {{Step::OtherSide, 2},  {Step::Program, 1},    {Step::Read, 1},
                                       {Step::Load, 1},       {Step::Input, 12},     {Step::CopySide, 1},
                                       {Step::CopyWithin, 4}, {Step::CopyUnused, 1}, {Step::AutoWrite, 1},
                                       {Step::OwnStepControl, 3}};
constexpr Weighted kOutcomeLeft[] = {{Step::OtherSide, 14}, {Step::Program, 1},    {Step::Load, 1},
                                     {Step::Input, 3},      {Step::CopySide, 1},   {Step::CopyWithin, 2}};
constexpr Weighted kChangedUnread[] = {{Step::OtherSide, 14}, {Step::Program, 1},    {Step::Load, 1},
                                       {Step::Input, 2},      {Step::CopySide, 1},   {Step::CopyWithin, 2},
                                       {Step::AutoWrite, 1}};
constexpr Weighted kChanged[] = {{Step::OtherSide, 6}, {Step::SameSide, 1},   {Step::Program, 2},
                                 {Step::Read, 1},      {Step::Load, 2},       {Step::Input, 3},
                                 {Step::CopySide, 3},  {Step::CopyWithin, 3}, {Step::CopyUnused, 1},
                                 {Step::Reopen, 3},    {Step::AutoWrite, 2},  {Step::OwnStepControl, 3}};
constexpr Weighted kLeft[] = {{Step::OtherSide, 8}, {Step::Program, 1},    {Step::Input, 2}, {Step::CopySide, 2},
                              {Step::CopyWithin, 2}, {Step::Load, 1},      {Step::Read, 1}};
constexpr Weighted kPlainUnread[] = {{Step::OtherSide, 3}, {Step::Program, 1},    {Step::Read, 1},
                                     {Step::Load, 1},      {Step::Input, 6},      {Step::CopySide, 2},
                                     {Step::CopyWithin, 3}, {Step::CopyUnused, 1}, {Step::Reopen, 1},
                                     {Step::AutoWrite, 2}};
constexpr Weighted kPlain[] = {{Step::OtherSide, 2}, {Step::SameSide, 1},   {Step::Program, 2},
                               {Step::Read, 2},      {Step::Load, 2},       {Step::Input, 4},
                               {Step::CopySide, 3},  {Step::CopyWithin, 3}, {Step::CopyUnused, 1},
                               {Step::Reopen, 6},    {Step::AutoWrite, 2},  {Step::OwnStepControl, 3}};

struct WalkCase {
  unsigned seed;
  bool autoWrite;
};
constexpr WalkCase kWalks[] = {{11, false}, {29, false}, {47, true}};
// A walk takes this many steps, and more (up to kMostSteps) until a copy has brought something new.
constexpr int kStepsPerWalk = 32;
constexpr int kMostSteps = 48;

void PrintTo(const WalkCase& c, std::ostream* os) { *os << "seed " << c.seed << (c.autoWrite ? ", auto-write on" : ""); }

std::string walkName(const ::testing::TestParamInfo<WalkCase>& info) {
  return "Seed" + std::to_string(info.param.seed) + (info.param.autoWrite ? "AutoWrite" : "");
}

// Each walk opens every screen option in turn, as the selection window does.
class WalkBase : public everyscreen::EveryScreenBase<WalkCase> {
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
    State().DetectState = faderon::kDetectBoth;  // as the selection window leaves both aids found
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
    if (autoWrite_) setAutoWrite(true);
  }
  // Auto-write on or off, as its box sets it.
  void setAutoWrite(bool on) {
    if (auto* box = fk::find<fk::CheckBox>(screen_, QStringLiteral("CheckboxAutowrite"))) box->setValueSilently(on ? 1 : 0);
    screen_->AutoWrite = on;
  }

  bool autoWrite_ = false;  // the walk's screens have auto-write on

 private:
  const everyscreen::ScreenOption* option_ = &everyscreen::kScreenOptions[0];
};

class Walk : public everyscreen::WithCopyTool<WalkBase> {
 protected:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(draw_); }
  template <class T>
  T& any(std::vector<T>& from) {
    return from[static_cast<size_t>(pick(static_cast<int>(from.size())))];
  }
  static int side() { return State().ActiveEar == 1 ? 1 : 0; }
  std::string status() const { return screen_->status(1).toStdString(); }

  template <class T>
  bool usable(const T* c) const {
    return c->isVisibleTo(screen_) && c->isEnabled();
  }

  // ---- Copy Programs ---------------------------------------------------------------------------

  // The Copy Programs dialog from the screen's Copy button, `act` run on it, then closed.
  bool inCopyDialog(const std::function<void(faderon::tools::frmCopy&)>& act) {
    auto* copy = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdCopy"));
    if (!copy || !usable(copy)) return false;
    EXPECT_TRUE(runCopyDialog(*copy, act)) << "no Copy Programs dialog";
    return true;
  }
  // The programs the dialog offers in a group.
  static std::vector<int16_t> offered(faderon::tools::frmCopy& d, fk::ControlArray<fk::OptionButton>& group) {
    std::vector<int16_t> out;
    for (int16_t i = 0; i < 5; ++i)
      if (group[i] && group[i]->isVisibleTo(&d) && group[i]->isEnabled()) out.push_back(i);
    return out;
  }

  // What the copies of a walk did.
  struct Copies {
    int sides = 0, sidesNew = 0, programs = 0, programsNew = 0;
  };

  // Whether `copy`, made on the records, changes the side's: the records are put back after it.
  bool bringsNew(const std::function<void()>& copy, int s) {
    const faderon::RecordSets kept = Records();
    const Bytes before = recordsOf(option().code, s);
    copy();
    const bool changed = recordsOf(option().code, s) != before;
    Records() = kept;
    return changed;
  }

  // A copy into `target`, whose records were `before` (read: both sides had been read, so that
  // the copy read none): counted, and when it changed the side shown, the screen shows it as not
  // loaded.
  void copied(bool wholeSide, int target, const Bytes& before, bool read, const std::string& words) {
    const bool changed = recordsOf(option().code, target) != before;
    const bool brought = read && changed;
    (wholeSide ? copies_.sides : copies_.programs) += 1;
    (wholeSide ? copies_.sidesNew : copies_.programsNew) += brought ? 1 : 0;
    if (changed) unloaded_[static_cast<size_t>(target)] = true;
    if (brought && target == side()) {
      EXPECT_EQ(status(), screenkit::text::kNotLoaded.toStdString()) << "after a copy into the side shown: " << words;
    }
  }

  // ---- The steps --------------------------------------------------------------------------------

  // The kind of the fitter's next input. The first change after an outcome favours the few
  // option groups, pictures and buttons (a handler that stores and redisplays); later changes
  // take the kinds in turn, from a drawn one on.
  everyscreen::InputKind nextKind(const std::vector<everyscreen::InputKind>& kinds, bool firstChange) {
    if (!firstChange) return kinds[static_cast<size_t>(kindTurn_++) % kinds.size()];
    std::vector<int> weights;
    int total = 0;
    for (const everyscreen::InputKind k : kinds) {
      const bool rare = k == everyscreen::InputKind::Option || k == everyscreen::InputKind::Picture ||
                        k == everyscreen::InputKind::Button;
      weights.push_back(rare ? 4 : 1);
      total += weights.back();
    }
    int at = pick(total);
    size_t i = 0;
    for (; at >= weights[i]; ++i) at -= weights[i];
    return kinds[i];
  }

  // A copy into the side shown when `intoShown`, else into either side.
  int copyTarget(bool intoShown) { return intoShown ? side() : pick(2); }

  // One step; `words` tell it. False when the step cannot be taken where the walk stands.
  bool take(Step step, std::string& words, Stand stand) {
    const int16_t code = option().code;
    // After an outcome a copy goes into the side shown most often: a read's outcome kept past it
    // shows on the Load check.
    const bool firstChange = stand == Stand::Outcome || stand == Stand::OutcomeUnread || stand == Stand::OutcomeLeft;
    const bool intoShown = firstChange ? pick(4) != 0 : pick(2) == 0;
    switch (step) {
      case Step::OtherSide:
      case Step::SameSide: {
        const int to = step == Step::OtherSide ? 1 - side() : side();
        words = to == 0 ? "Left" : "Right";
        sideKeyRead_ = screenkit::SideUnread(static_cast<int16_t>(to));
        press(to == 0 ? "left" : "right");
        if (sideKeyRead_ && !screenkit::SideUnread(static_cast<int16_t>(to))) unloaded_[static_cast<size_t>(to)] = false;
        return true;
      }
      case Step::Program: {
        QStringList keys = screenkit::testing::visiblePrograms(*screen_);
        keys.removeAll(screenkit::testing::pressedProgram(*screen_));
        if (keys.isEmpty()) return false;
        const QString key = keys[pick(static_cast<int>(keys.size()))];
        words = key.toStdString();
        press(key);
        return true;
      }
      case Step::Read:
        words = "Read";
        press("read");
        unloaded_[static_cast<size_t>(side())] = false;
        return true;
      case Step::Load:
        words = "Load";
        press("load");
        unloaded_[static_cast<size_t>(side())] = false;
        return true;
      case Step::Input: {
        std::vector<everyscreen::InputKind> kinds;
        for (const everyscreen::InputKind k : everyscreen::kInputKinds)
          if (!everyscreen::fitterInputs(*screen_, k).empty()) kinds.push_back(k);
        if (kinds.empty()) return false;
        std::vector<everyscreen::FitterInput> found = everyscreen::fitterInputs(*screen_, nextKind(kinds, firstChange));
        // The first change takes the controls of a kind in turn, the others one drawn.
        const everyscreen::FitterInput& input =
            firstChange ? found[static_cast<size_t>(firstControlTurn_++) % found.size()] : any(found);
        // The hand's way drawn (a fader held on its track rarely: it lasts most of a second).
        std::vector<everyscreen::Way> hands = everyscreen::waysOf(input.kind);
        everyscreen::Way hand = any(hands);
        if (hand == everyscreen::Way::HoldTrack && pick(3) != 0) hand = hands.front();
        words = std::string(everyscreen::kindName(input.kind)) + " " + input.name + " (" + everyscreen::wayName(hand) + ")";
        const int s = side();
        const Bytes before = recordsOf(code, s);
        everyscreen::workAsUser(input, hand);
        if (HasFatalFailure() || recordsOf(code, s) == before) return true;
        words += " (changed)";
        if (screen_->AutoWrite) {
          // The records the change set are in the aid.
          SCOPED_TRACE("the step: " + words + ", with auto-write on");
          checkAidHoldsShown("the fitter's change was not loaded by auto-write", changedRecords(before));
          words += " [auto-write checked]";
          checked_ = true;
        } else {
          EXPECT_EQ(status(), screenkit::text::kNotLoaded.toStdString()) << "after the fitter's change: " << words;
          unloaded_[static_cast<size_t>(s)] = true;
        }
        return true;
      }
      case Step::CopySide: {
        // Into the side drawn, the direction that brings something new where the other does not.
        int target = copyTarget(intoShown);
        const auto into = [&](int to) {
          return bringsNew(
              [&] {
                faderon::tools::CopyWholeSide(code, 1 - to, to, screen_->calibrationBytes(static_cast<int16_t>(to)));
              },
              to);
        };
        if (!intoShown && !into(target) && into(1 - target)) target = 1 - target;
        const int source = 1 - target;
        return inCopyDialog([&](faderon::tools::frmCopy& d) {
          words = source == 0 ? "Copy Left to Right" : "Copy Right to Left";
          const bool read = !screenkit::SideUnread(static_cast<int16_t>(target)) &&
                            !screenkit::SideUnread(static_cast<int16_t>(source));
          const Bytes before = recordsOf(code, target);
          fk::clickAsUser(source == 0 ? d.cmdCopyLeftToRight : d.cmdCopyRightToLeft);
          if (!faderon::tools::HasCopyRoutines(code)) return;
          copied(true, target, before, read, words);
        });
      }
      case Step::CopyWithin: {
        const int s = copyTarget(intoShown);
        bool taken = false;
        const bool shown = inCopyDialog([&](faderon::tools::frmCopy& d) {
          std::vector<int16_t> from = offered(d, s == 0 ? d.optLFromPgm : d.optRFromPgm);
          std::vector<int16_t> to = offered(d, s == 0 ? d.optLToPgm : d.optRToPgm);
          if (from.size() < 2 || to.size() < 2) return;
          // A program over another that differs from it, where the side has such a pair; most
          // often the program the side shows is the one copied over.
          std::vector<std::pair<int16_t, int16_t>> pairs, differing;
          for (const int16_t f : from)
            for (const int16_t t : to)
              if (f != t) pairs.emplace_back(f, t);
          for (const auto& [f, t] : pairs)
            if (bringsNew([&, f = f, t = t] {
                  faderon::tools::CopyProgramWithinSide(code, s, f, t, screen_->calibrationBytes(static_cast<int16_t>(s)));
                }, s))
              differing.emplace_back(f, t);
          std::vector<std::pair<int16_t, int16_t>>& offeredPairs = differing.empty() ? pairs : differing;
          std::vector<std::pair<int16_t, int16_t>> overShown;
          for (const auto& p : offeredPairs)
            if (s == side() && p.second == State().CurrentProgram) overShown.push_back(p);
          const auto [f, t] = any(!overShown.empty() && pick(2) == 0 ? overShown : offeredPairs);
          words = std::string("Copy >> ") + (s == 0 ? "left " : "right ") + std::to_string(f + 1) + " over " +
                  std::to_string(t + 1);
          const bool read = !screenkit::SideUnread(static_cast<int16_t>(s));
          const Bytes before = recordsOf(code, s);
          fk::clickAsUser((s == 0 ? d.optLFromPgm : d.optRFromPgm)[f]);
          fk::clickAsUser((s == 0 ? d.optLToPgm : d.optRToPgm)[t]);
          EXPECT_EQ(d.fromProgram(s), f);
          EXPECT_EQ(d.toProgram(s), t);
          fk::clickAsUser(s == 0 ? d.cmdCopyLeft : d.cmdCopyRight);
          taken = true;
          if (!faderon::tools::HasCopyRoutines(code)) return;
          copied(false, s, before, read, words);
        });
        return shown && taken;
      }
      case Step::CopyUnused:
        words = "Copy Programs closed unused";
        return inCopyDialog([](faderon::tools::frmCopy&) {});
      case Step::AutoWrite:
        if (!autoWriteWalk_) return false;
        autoWrite_ = !autoWrite_;
        words = autoWrite_ ? "auto-write on" : "auto-write off";
        setAutoWrite(autoWrite_);
        return true;
      case Step::OwnStepControl: {
        // The control runs its step as the side key does: it sends what the key sends right
        // after it (the same step again; the key never writes), whether auto-write is on or
        // off. (What it shows is the key's: OwnSteps.ControlsOfStepsShowWhatTheirKeyShows.)
        std::vector<everyscreen::FitterInput> found = everyscreen::ownStepInputs(*screen_);
        if (found.empty()) return false;
        const everyscreen::FitterInput& input = any(found);
        words = std::string(everyscreen::kindName(input.kind)) + " " + input.name + ", then its side key";
        vbus_reset_counters();
        everyscreen::workAsUser(input);
        const uint64_t sent = everyscreen::framesSent();
        vbus_reset_counters();
        press(side() == 0 ? "left" : "right");
        EXPECT_EQ(sent, everyscreen::framesSent()) << "frames of " << input.name << ", then of its side key";
        return true;
      }
      case Step::Reopen:
        words = "selection window and back";
        reopen();
        unloaded_ = {false, false};
        return true;
    }
    return false;
  }

  // ---- The checks -------------------------------------------------------------------------------

  // The next Load leaves the aid as it is, in the side's records named in `which` (all where
  // empty): the aid is read before it (the records shown put back after that read) and after it.
  void checkAidHoldsShown(const std::string& what, std::vector<bool> which = {}) {
    const int s = side();
    const std::vector<std::span<uint8_t>> records = everyscreen::sideRecords(option().code, s);
    const Bytes shown = everyscreen::joinedBytes(records);
    if (which.empty()) which.assign(records.size(), true);
    const bool autoWrite = screen_->AutoWrite;
    screen_->AutoWrite = false;
    press("read");
    const Bytes before = fittingBytes(option().code, s);
    size_t at = 0;
    for (const std::span<uint8_t> r : records) {
      std::copy_n(shown.begin() + static_cast<std::ptrdiff_t>(at), r.size(), r.begin());
      at += r.size();
    }
    const bool loadShown = screen_->status(1).contains(QStringLiteral("LOADED into Hearing Aid")) &&
                           !screen_->status(1).startsWith(QStringLiteral("Read OK"));
    press("load");
    press("read");
    const Bytes after = fittingBytes(option().code, s);
    // The walk goes on from the outcome it stood at: a Load's, or a read's.
    if (loadShown) press("load");
    screen_->AutoWrite = autoWrite;
    std::string changed;
    at = 0;
    for (size_t r = 0; r < records.size(); at += records[r].size(), ++r)
      for (size_t i = at; which[r] && i < at + records[r].size() && i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
          changed += " " + std::to_string(i) + ": " + std::to_string(before[i]) + " -> " + std::to_string(after[i]);
    EXPECT_TRUE(changed.empty()) << what << "; the Load changed the aid at" << changed;
  }

  // The records of the side shown that differ from `before` (recordsOf).
  std::vector<bool> changedRecords(const Bytes& before) const {
    const std::vector<std::span<uint8_t>> records = everyscreen::sideRecords(option().code, side());
    std::vector<bool> out;
    size_t at = 0;
    for (const std::span<uint8_t> r : records) {
      out.push_back(before.size() < at + r.size() ||
                    !std::equal(r.begin(), r.end(), before.begin() + static_cast<std::ptrdiff_t>(at)));
      at += r.size();
    }
    return out;
  }

  // The records the status says the aid holds: "Programs LOADED into Hearing Aid" (an
  // auto-write of the programs alone) names the parameters alone; every other outcome all.
  std::vector<bool> namedRecords() const {
    const QString st = screen_->status(1);
    if (!st.startsWith(QStringLiteral("Programs ")) || st.contains(QStringLiteral("Config"))) return {};
    std::vector<bool> out(everyscreen::sideRecords(option().code, side()).size(), false);
    out.front() = true;
    return out;
  }

  // Both sides given `programs[side]` + 1 programs, each program of each side changed by a
  // fitter's input (so that copies have something to bring), loaded, and the screen opened
  // again on them.
  void givePrograms(const int (&programs)[2]) {
    for (int s : {0, 1}) {
      if (s == 1) press("right");
      for (int16_t* count : programCounts(option().code, s)) *count = static_cast<int16_t>(programs[s]);
      press("load");
    }
    reopen();
    for (int s : {0, 1}) {
      if (s == 1) press("right");
      for (const QString& key : screenkit::testing::visiblePrograms(*screen_)) {
        press(key);
        std::vector<everyscreen::FitterInput> faders = everyscreen::fitterInputs(*screen_, everyscreen::InputKind::Fader);
        for (int n = 0; n < 2 && !faders.empty(); ++n) everyscreen::workAsUser(any(faders));
      }
      press("load");
    }
    reopen();
  }

  static int failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }

  std::mt19937 draw_;
  bool checked_ = false;      // the step checked the aid itself
  bool sideKeyRead_ = false;  // the step was a side key that read the side
  int kindTurn_ = 0;          // the turn of the next kind of input
  int firstControlTurn_ = 0;  // the turn of the control of the first change after an outcome
  std::array<bool, 2> unloaded_{};  // a side holds a change its aid does not
  bool autoWriteWalk_ = false;      // the walk's case has auto-write on
  Copies copies_;
};

// The weights of where the walk stands.
std::span<const Weighted> weightsAt(Stand stand) {
  switch (stand) {
    case Stand::Outcome: return kAfterOutcome;
    case Stand::OutcomeUnread: return kOutcomeUnread;
    case Stand::OutcomeLeft: return kOutcomeLeft;
    case Stand::ChangedUnread: return kChangedUnread;
    case Stand::Changed: return kChanged;
    case Stand::Left: return kLeft;
    case Stand::PlainUnread: return kPlainUnread;
    case Stand::Plain: break;
  }
  return kPlain;
}

// One walk per screen option from the case's seed and the option.
TEST_P(Walk, AChangeShowsNotLoadedAndLoadedMeansTheAidHoldsIt) {
  fk::ScopedScript script;
  const WalkCase walk = GetParam();
  const auto started = std::chrono::steady_clock::now();
  Copies all;
  int steps = 0;
  for (unsigned index = 0; const everyscreen::ScreenOption& o : everyscreen::kScreenOptions) {
    std::seed_seq seq{walk.seed, index++};
    draw_.seed(seq);
    copies_ = {};
    unloaded_ = {false, false};
    autoWrite_ = false;
    kindTurn_ = pick(static_cast<int>(std::size(everyscreen::kInputKinds)));
    firstControlTurn_ = pick(8);
    open(o);
    if (HasFatalFailure()) return;
    const int programs[2] = {1 + pick(3), 1 + pick(3)};
    givePrograms(programs);
    if (HasFatalFailure()) return;
    autoWriteWalk_ = autoWrite_ = walk.autoWrite;
    if (autoWrite_) setAutoWrite(true);
    std::string walked = "programs " + std::to_string(programs[0] + 1) + "/" + std::to_string(programs[1] + 1);
    const int failed = failures();
    const bool canCopy = faderon::tools::HasCopyRoutines(o.code);
    int n = 0;
    // The opening read's outcome is where the walk starts.
    Stand stand = Stand::Outcome;
    for (; failures() == failed &&
           (n < kStepsPerWalk || (n < kMostSteps && canCopy && copies_.sidesNew + copies_.programsNew == 0));) {
      const std::span<const Weighted> weights = weightsAt(stand);
      int total = 0;
      for (const Weighted& w : weights) total += w.weight;
      int at = pick(total);
      auto w = weights.begin();
      for (; at >= w->weight; ++w) at -= w->weight;
      std::string words;
      checked_ = false;
      sideKeyRead_ = false;
      SCOPED_TRACE(std::string(o.name) + " seed " + std::to_string(walk.seed) +
                   (walk.autoWrite ? " (auto-write on)" : "") + ", the walk before the step: " + walked);
      SCOPED_TRACE("the step: " + std::to_string(n + 1));
      if (!take(w->step, words, stand)) continue;
      ++n;
      SCOPED_TRACE("the step: " + words);
      walked += ", " + words;
      if (HasFatalFailure()) return;
      const bool outcome = !checked_ && isOutcome(screen_->status(1));
      if (outcome) {
        walked += " [" + status() + ": checked]";
        checkAidHoldsShown(status() + " was shown", namedRecords());
        if (HasFatalFailure()) return;
        unloaded_[static_cast<size_t>(side())] = false;
        // The check read the side by its Read key: a side key's read or the opening read is
        // made again, so that the walk goes on from the state that outcome left (the side's own
        // key reads it again, the other side left as it was).
        if (w->step == Step::Reopen) {
          reopen();
        } else if (sideKeyRead_) {
          const int s = side();
          screenkit::MarkSideUnread(static_cast<int16_t>(s));
          press(s == 0 ? "left" : "right");
        }
        if (HasFatalFailure()) return;
      }
      const bool otherUnread = screenkit::SideUnread(static_cast<int16_t>(1 - side()));
      const bool changedShown = unloaded_[static_cast<size_t>(side())];
      const bool changedOther = unloaded_[static_cast<size_t>(1 - side())];
      if (outcome)
        stand = changedOther ? Stand::OutcomeLeft : otherUnread ? Stand::OutcomeUnread : Stand::Outcome;
      else if (changedShown)
        stand = otherUnread ? Stand::ChangedUnread : Stand::Changed;
      else
        stand = changedOther ? Stand::Left : otherUnread ? Stand::PlainUnread : Stand::Plain;
    }
    EXPECT_TRUE(failures() != failed || !canCopy || copies_.sidesNew + copies_.programsNew > 0)
        << o.name << " seed " << walk.seed << ": no copy brought anything new: " << walked;
    std::printf("[ walk ] %s seed %u, %d steps: %s\n", o.name, walk.seed, n, walked.c_str());
    steps += n;
    all.sides += copies_.sides;
    all.sidesNew += copies_.sidesNew;
    all.programs += copies_.programs;
    all.programsNew += copies_.programsNew;
  }
  std::printf("[ walk ] seed %u%s: %d steps on %zu options; whole-side copies %d (%d new), Copy >> %d (%d new); "
              "%lld ms\n",
              walk.seed, walk.autoWrite ? " auto-write" : "", steps, std::size(everyscreen::kScreenOptions),
              all.sides, all.sidesNew, all.programs, all.programsNew,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                      .count()));
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Walk, ::testing::ValuesIn(kWalks), walkName);

}  // namespace
