// Copy Programs on every screen over HI-PRO, both aids read, each with its own calibration: a
// copy carries the fitting, never the calibration. After the Load each aid holds its own
// calibration and what the screen shows.
#include <gtest/gtest.h>

#include "aid_words.h"
#include "screen_options.h"
#include "with_copy_tool.h"

#include "copy_tool/frm_copy.h"
#include "driver_api/write_guard.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using everyscreen::Bytes;
using faderon::Records;
using faderon::State;

// What an aid is given: Dir_Spacing, Mic_Cal and Cal_Input (in the order the screen names
// them), left 3 16 0, right 5 21 1; Kelvade450's per-program Cal_Input and Mic_Cal differ by
// program as well.
std::vector<int16_t> calibrationFor(int16_t code, int side) {
  const int16_t spacing = side == 0 ? 3 : 5, mic = side == 0 ? 16 : 21, input = side == 0 ? 0 : 1;
  if (code != 11) return {spacing, mic, input};
  std::vector<int16_t> words{spacing};
  for (int p = 0; p < 5; ++p) words.push_back(static_cast<int16_t>((input + p) % 2));
  for (int p = 0; p < 5; ++p) words.push_back(static_cast<int16_t>(mic + p));
  return words;
}

std::string text(const std::vector<int16_t>& words) {
  std::string out;
  for (const int16_t w : words) out += (out.empty() ? "" : " ") + std::to_string(w);
  return out;
}

// The parameter record of a side as bytes: its program slots (Veltra6's Classic record without
// ActiveProgram and VcPosition); none for QuorlDP8.
std::span<const uint8_t> parameterRecord(int16_t code, int s) {
  const auto& r = Records();
  auto bytes = [](const auto& record) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&record), sizeof record);
  };
  switch (code) {
    case 14: return bytes(r.Veltra8Params[s]);
    case 6: return bytes(r.FerrinParams[s]);
    case 12: return bytes(r.Veltra6Params[s]).subspan(2, sizeof(Veltra6_ParamsClassic) - 4);
    case 11: return bytes(r.Klvd450Params[s]);
    case 13: return bytes(r.Veltra4Params[s]);
    case 4: return bytes(r.BriskoParams[s]);
    case 2: return bytes(r.ZK2Params[s]);
    case 3: return bytes(r.ZK3Params[s]);
    case 5: return bytes(r.QuorlParams[s]);
    case 7: return bytes(r.QuorlNRParams[s]);
    case 9: return bytes(r.KelvadeParams[s]);
    case 1: return bytes(r.ZK1Params[s]);
    default: return {};
  }
}

// The write-guard word of a side's configuration record (Veltra6 has none).
int16_t* writeGuard(int16_t code, int s) {
  auto& r = Records();
  switch (code) {
    case 14: return &r.Veltra8Config[s].test;
    case 6: return &r.FerrinConfig[s].WriteGuard;
    case 11: return &r.Klvd450Config[s].test;
    case 13: return &r.Veltra4Config[s].test;
    case 4: return &r.BriskoConfig[s].test;
    case 2: return &r.ZK2Config[s].write_guard;
    case 3: return &r.ZK3Config[s].write_guard;
    default: return nullptr;
  }
}

// Every fader the screen shows, by object name and value.
std::vector<std::pair<QString, int>> shownFaders(const screenkit::FittingScreen& screen) {
  std::vector<std::pair<QString, int>> out;
  for (fk::Fader* f : screen.findChildren<fk::Fader*>())
    if (f->isVisibleTo(&screen)) out.emplace_back(f->objectName(), f->value());
  return out;
}

class CopyPrograms : public everyscreen::WithCopyTool<everyscreen::EveryScreenFixture> {
 protected:
  // The side's calibration words as the screen holds them.
  std::vector<int16_t> calibration(int side) {
    std::vector<int16_t> out;
    for (const std::span<uint8_t> word : screen_->calibrationBytes(static_cast<int16_t>(side)))
      for (size_t i = 0; i + 1 < word.size(); i += 2) {
        int16_t v = 0;
        std::memcpy(&v, word.data() + i, 2);
        out.push_back(v);
      }
    return out;
  }
  void setCalibration(int side, const std::vector<int16_t>& words) {
    size_t k = 0;
    for (const std::span<uint8_t> word : screen_->calibrationBytes(static_cast<int16_t>(side)))
      for (size_t i = 0; i + 1 < word.size(); i += 2) std::memcpy(word.data() + i, &words.at(k++), 2);
  }

  // The side's fitting: its parameter slots, the calibration words among them blanked.
  Bytes fitting(int side) {
    const std::span<const uint8_t> record = parameterRecord(option().code, side);
    Bytes out(record.begin(), record.end());
    for (const std::span<uint8_t> word : screen_->calibrationBytes(static_cast<int16_t>(side))) {
      if (word.data() < record.data() || word.data() >= record.data() + record.size()) continue;
      std::fill_n(out.begin() + (word.data() - record.data()), word.size(), uint8_t{0});
    }
    return out;
  }

  // The side shown and read from its aid.
  void readSide(int side) {
    press(side == 0 ? "left" : "right");
    press("read");
    ASSERT_EQ(State().ActiveEar, side);
    ASSERT_TRUE(side == 0 ? State().LeftRead : State().RightRead) << screen_->status(1).toStdString();
  }

  // The side's aid given a calibration: the words loaded through the write guard, read back.
  void giveAid(int side, const std::vector<int16_t>& words) {
    readSide(side);
    setCalibration(side, words);
    int16_t* guard = writeGuard(option().code, side);
    if (guard) *guard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
    press("load");
    if (guard) *guard = 0;
    press("read");
    ASSERT_EQ(calibration(side), words) << "the aid did not take the calibration given";
  }

  // A fader of the shown side moved by one step as the user moves it.
  void moveFader() {
    for (fk::Fader* f : screen_->findChildren<fk::Fader*>()) {
      if (!f->isVisibleTo(screen_) || !f->isEnabled() || !f->onChange || f->objectName().contains("InputLevel"))
        continue;
      f->setValue(f->value() < f->max() ? f->value() + 1 : f->value() - 1);
      return;
    }
    ADD_FAILURE() << "no fader to move";
  }

  // That change loaded.
  void changeAndLoadFitting() {
    moveFader();
    press("load");
  }

  // The Copy Programs dialog from the screen's Copy button, `act` run on it, then closed.
  void inCopyDialog(const std::function<void(faderon::tools::frmCopy&)>& act) {
    auto* copy = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdCopy"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(runCopyDialog(*copy, act)) << "no Copy Programs dialog";
  }


  // Program `from` over program `to` of the side ("Copy >>").
  static void copyWithinSide(faderon::tools::frmCopy& d, int side, int16_t from, int16_t to) {
    (side == 0 ? d.optLFromPgm : d.optRFromPgm)[from]->onClick();
    (side == 0 ? d.optLToPgm : d.optRToPgm)[to]->onClick();
    (side == 0 ? d.cmdCopyLeft : d.cmdCopyRight)->onClick();
  }

  // Copy Programs from the screen's Copy button: the whole source side over the target side
  // (`afterSideCopy` runs then; none when they are one side), then program `from` over program
  // `to` on the target side.
  void copyPrograms(int source, int target, int16_t from, int16_t to, const std::function<void()>& afterSideCopy = {}) {
    inCopyDialog([&](faderon::tools::frmCopy& d) {
      if (source != target) {
        (source == 0 ? d.cmdCopyLeftToRight : d.cmdCopyRightToLeft)->onClick();
        if (afterSideCopy) afterSideCopy();
      }
      copyWithinSide(d, target, from, to);
    });
  }
};

// Both aids read, each with its own calibration; per direction the source's fitting changed
// and loaded, the whole source side copied to the target and program 1 over program 2 there,
// the target loaded and both aids read back.
TEST_P(CopyPrograms, EachAidKeepsItsCalibrationAndTheFittingIsCopied) {
  fk::ScopedScript script;
  open(true);
  if (HasFatalFailure()) return;
  if (screen_->calibrationBytes(0).empty()) GTEST_SKIP() << "no calibration words";
  const int16_t code = option().code;
  for (int side = 0; side < 2; ++side) {
    giveAid(side, calibrationFor(code, side));
    if (HasFatalFailure()) return;
  }

  for (const auto& [source, target] : {std::pair{0, 1}, std::pair{1, 0}}) {
    SCOPED_TRACE(std::string(source == 0 ? "Left to Right" : "Right to Left"));
    readSide(source);
    if (HasFatalFailure()) return;
    changeAndLoadFitting();
    readSide(target);
    if (HasFatalFailure()) return;
    const std::vector<int16_t> targetOwn = calibration(target), sourceOwn = calibration(source);
    ASSERT_EQ(targetOwn, calibrationFor(code, target));
    ASSERT_FALSE(fitting(target) == fitting(source)) << "the fittings to copy are alike";
    copyPrograms(source, target, 0, 1, [&, source = source, target = target] {
      EXPECT_TRUE(fitting(target) == fitting(source))
          << "the side copy did not carry the fitting: bytes " << everyscreen::settingsDifference(fitting(target), fitting(source));
      EXPECT_EQ(text(calibration(target)), text(targetOwn)) << "the side copy took the calibration";
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(text(calibration(target)), text(targetOwn)) << "the screen took the other aid's calibration";
    EXPECT_EQ(text(calibration(source)), text(sourceOwn));
    const Bytes shown = fitting(target);

    press("load");
    const std::vector<int16_t> shownAfterLoad = calibration(target);
    press("read");
    EXPECT_EQ(text(calibration(target)), text(targetOwn)) << "the target aid's calibration after the Load";
    EXPECT_EQ(text(shownAfterLoad), text(calibration(target))) << "after the Load the screen shows another calibration";
    EXPECT_TRUE(fitting(target) == shown)
        << "the aid holds another fitting than the screen showed: bytes " << everyscreen::settingsDifference(fitting(target), shown);
    readSide(source);
    if (HasFatalFailure()) return;
    EXPECT_EQ(text(calibration(source)), text(sourceOwn)) << "the source aid's calibration";
  }
}

// Veltra6 in the High/Low view: a copy moves the High/Low record the view shows and its files
// store, with the Classic one.
TEST_P(CopyPrograms, Veltra6HighLowViewCopiesWhatItShows) {
  if (option().code != 12) GTEST_SKIP() << "the High/Low view is Veltra6's";
  fk::ScopedScript script;
  open(true, [] { State().useHighLowParadigm = true; });
  if (HasFatalFailure()) return;
  auto* screen = dynamic_cast<veltra6screen::Main_Veltra6_GUI*>(screen_);
  ASSERT_NE(screen, nullptr);
  // Four programs on the left aid; on program 1 the main gain one step up (a word both views
  // hold) and the third High gain at -7.
  Records().Veltra6Config[0].number_of_programs = 3;
  press("load");
  press("prog1");
  fk::Fader* mainGain = screen->SldrMainGain[0];
  mainGain->setValue(mainGain->value() < mainGain->max() ? mainGain->value() + 1 : mainGain->value() - 1);
  screen->sldrHighGain[4]->setValue(-7);
  press("load");
  const auto& left = Records().Veltra6HighLowParams[0];
  const int16_t high = left.C3_HighGain[0];
  ASSERT_NE(left.C3_HighGain[3], high);

  copyPrograms(0, 0, 0, 3);
  EXPECT_EQ(left.C3_HighGain[3], high);
  press("prog4");
  EXPECT_EQ(screen->sldrHighGain[4]->value(), -7) << "program 4 shows its own High gain";

  // The whole left side over the right one, saved and opened again: what the screen showed.
  readSide(1);
  if (HasFatalFailure()) return;
  copyPrograms(0, 1, 0, 0);
  press("prog1");
  const auto faders = shownFaders(*screen_);
  const Bytes classic = fitting(1);
  const Bytes highLow = everyscreen::bytesOf(Records().Veltra6HighLowParams[1]);
  EXPECT_EQ(Records().Veltra6HighLowParams[1].C3_HighGain[0], high);
  const QString path = program_ + "/highlow_copy.pgm";
  script->answerFile(path);
  press("saveprogram");
  Records().Veltra6HighLowParams[1] = Veltra6_ParamsHighLowGain{};
  script->answerFile(path);
  press("openprogram");
  EXPECT_EQ(shownFaders(*screen_), faders);
  EXPECT_TRUE(fitting(1) == classic) << "the file opens other words: bytes " << everyscreen::settingsDifference(fitting(1), classic);
  const Bytes reopened = everyscreen::bytesOf(Records().Veltra6HighLowParams[1]);
  // ActiveProgram and VcPosition are the aid's, not the file's.
  EXPECT_TRUE(Bytes(reopened.begin() + 2, reopened.end() - 2) == Bytes(highLow.begin() + 2, highLow.end() - 2))
      << "the file opens other High/Low words: bytes " << everyscreen::settingsDifference(reopened, highLow);
}

// ---- The status after a copy ------------------------------------------------------------------

// A side's records as its aid gives them to a read: parameters and configurations.
Bytes sideRecords(int16_t code, int s) { return everyscreen::joinedBytes(everyscreen::sideRecords(code, s)); }

// The copy: the whole left side over the right one shown, the whole right side over the left one
// shown, program 1 over program 2 of the left side shown ("Copy >>"), the whole left side over
// the right one while the left is shown (the right then shown by its key), or program 1 over
// program 2 of the right side while the left is shown.
enum class Path { LeftToRight, RightToLeft, WithinLeft, LeftToHiddenRight, WithinHiddenRight };
// The side copied into before the copy: as the screen opened on it, read by the read key, read on
// its first selection by its key, loaded after that read, or changed by the fitter after it. On a
// path that copies into the side not shown, "at opening" reads the side shown on its key last.
// Or the side not shown is not read yet (the screen opened on the side shown): the copy reads it
// first, as its key does; that read may fail.
enum class Before { Opening, ReadKey, SideKey, Loaded, Changed, Unread, UnreadFails };

struct StatusCase {
  const char* option;
  Path path;
  Before before;
  bool due;  // the copy changes the side: "NOT LOADED", and the next Load changes its aid
};

const char* pathName(Path p) {
  switch (p) {
    case Path::LeftToRight: return "Left to Right";
    case Path::RightToLeft: return "Right to Left";
    case Path::WithinLeft: return "Copy >> on the left";
    case Path::LeftToHiddenRight: return "Left to Right, the left shown";
    case Path::WithinHiddenRight: return "Copy >> on the right, the left shown";
  }
  return "";
}
const char* beforeName(Before b) {
  switch (b) {
    case Before::Opening: return "at opening";
    case Before::ReadKey: return "read by the read key";
    case Before::SideKey: return "read on its key";
    case Before::Loaded: return "loaded after that read";
    case Before::Changed: return "after a change";
    case Before::Unread: return "the side not shown unread";
    case Before::UnreadFails: return "the side not shown unread, its read failing";
  }
  return "";
}

// Each screen family and platform once; the four screens whose refresh kept a read's or a load's
// outcome (Brisko, Quorl, QuorlNR, Kelvade 150) on every path and state. QuorlDP8 has no copy
// routines: its copy changes nothing. Every platform with copy routines copies from and into a
// side not read yet.
#define EVERY_STATE(option, path)                                                                         \
  {option, path, Before::Opening, true}, {option, path, Before::ReadKey, true},                          \
      {option, path, Before::SideKey, true}, {option, path, Before::Loaded, true},                       \
      {option, path, Before::Changed, true}
#define EVERY_PATH_AND_STATE(option)                                                                      \
  EVERY_STATE(option, Path::LeftToRight), EVERY_STATE(option, Path::RightToLeft),                        \
      EVERY_STATE(option, Path::WithinLeft), {option, Path::LeftToHiddenRight, Before::SideKey, true},   \
      {option, Path::LeftToHiddenRight, Before::Opening, true}
#define UNREAD(option)                                                                                    \
  {option, Path::LeftToHiddenRight, Before::Unread, true}, {option, Path::RightToLeft, Before::Unread, true}
const StatusCase kStatusCases[] = {
    EVERY_PATH_AND_STATE("Brisko"),
    EVERY_PATH_AND_STATE("Quorl"),
    EVERY_PATH_AND_STATE("QuorlNR"),
    EVERY_PATH_AND_STATE("Kelvade"),
    {"Veltra8", Path::RightToLeft, Before::ReadKey, true},
    {"Ferrin", Path::WithinLeft, Before::Opening, true},
    {"FerrinRocker", Path::LeftToRight, Before::Loaded, true},
    {"Tamsel", Path::LeftToHiddenRight, Before::SideKey, true},
    {"TamselPlus", Path::WithinLeft, Before::Loaded, true},
    {"Veltra6", Path::WithinLeft, Before::Opening, true},
    {"Veltra6Plus", Path::LeftToRight, Before::SideKey, true},
    {"Kelvade450", Path::WithinLeft, Before::ReadKey, true},
    {"Veltra4", Path::RightToLeft, Before::Loaded, true},
    {"QuorlDP8", Path::WithinLeft, Before::SideKey, false},
    {"ZK1", Path::WithinLeft, Before::Opening, true},
    {"ZK2", Path::LeftToRight, Before::Changed, true},
    {"ZK3", Path::RightToLeft, Before::Opening, true},
    UNREAD("Brisko"), UNREAD("Quorl"), UNREAD("QuorlNR"), UNREAD("Kelvade"), UNREAD("Veltra8"),
    UNREAD("Ferrin"), UNREAD("FerrinRocker"), UNREAD("Tamsel"), UNREAD("TamselPlus"), UNREAD("Veltra6"),
    UNREAD("Veltra6Plus"), UNREAD("Kelvade450"), UNREAD("Veltra4"), UNREAD("ZK1"), UNREAD("ZK2"), UNREAD("ZK3"),
    {"Brisko", Path::LeftToRight, Before::Unread, true},
    {"Veltra8", Path::WithinHiddenRight, Before::Unread, true},
    {"Quorl", Path::WithinHiddenRight, Before::Unread, true},
    {"Kelvade450", Path::LeftToRight, Before::Unread, true},
    {"Veltra6", Path::LeftToRight, Before::Unread, true},
    {"ZK3", Path::WithinHiddenRight, Before::Unread, true},
    {"Veltra4", Path::LeftToHiddenRight, Before::UnreadFails, false},
    {"QuorlNR", Path::RightToLeft, Before::UnreadFails, false},
    {"ZK2", Path::WithinHiddenRight, Before::UnreadFails, false},
};
#undef UNREAD
#undef EVERY_PATH_AND_STATE
#undef EVERY_STATE

// The offsets at which two images differ.
std::vector<size_t> differing(const Bytes& a, const Bytes& b) {
  std::vector<size_t> out;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) out.push_back(i);
  return out;
}

class CopyStatus : public CopyPrograms {
 protected:
  const char* sideKey(int side) const { return side == 1 ? "right" : "left"; }
  // The screen left for the selection window with `side` shown and opened again on it.
  void reopenOn(int side) {
    press(sideKey(side));
    press("selection");
    ASSERT_FALSE(screen_->isLoaded());
    everyscreen::launch(option().code);
    screen_ = screenkit::testing::registeredScreen(option().code);
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(State().ActiveEar, side);
    ASSERT_TRUE(side == 1 ? State().RightRead : State().LeftRead) << status();
  }
  std::string status() const { return screen_->status(1).toStdString(); }
  static bool sideRead(int side) { return side == 1 ? State().RightRead : State().LeftRead; }
};

// After a copy that changes a side's records, the side says NOT LOADED, also on its own key and
// back from the other side read meanwhile, until a Load, and that Load puts what the copy changed
// into its aid (read back byte for byte); a later change shows as not loaded again. The side shown
// keeps its status when the copy goes to the other side. A side not read yet is read before the
// copy takes from it or gives to it; where that read fails, nothing changes.
TEST_P(CopyStatus, ACopyShowsTheSideNotLoadedUntilALoad) {
  fk::ScopedScript script;
  const std::string notLoaded = screenkit::text::kNotLoaded.toStdString();
  const int16_t code = option().code;
  for (const StatusCase& c : kStatusCases) {
    if (std::strcmp(c.option, option().name) != 0) continue;
    const std::string row = std::string(c.option) + " | " + pathName(c.path) + " | " + beforeName(c.before);
    SCOPED_TRACE(row);
    // Both aids detected, as the selection window leaves them: the dialog offers every copy.
    open(true, [] { State().DetectState = faderon::kDetectBoth; });
    if (HasFatalFailure()) return;
    const bool wholeSide = c.path == Path::LeftToRight || c.path == Path::RightToLeft || c.path == Path::LeftToHiddenRight;
    const int target = c.path == Path::RightToLeft || c.path == Path::WithinLeft ? 0 : 1;
    const int source = wholeSide ? 1 - target : target;
    const int shown = c.path == Path::LeftToRight ? 1 : 0;
    const bool unread = c.before == Before::Unread || c.before == Before::UnreadFails;
    // What the copy brings differs from what the aid copied into holds: the source's fitting
    // changed and loaded (at opening the target's, before the screen opens on it: the source
    // is then unread), or on one side its program 1.
    const int changed = c.before == Before::Opening && c.path != Path::LeftToHiddenRight ? target : source;
    press(sideKey(changed));
    changeAndLoadFitting();
    Bytes unreadAid, unreadPrograms;  // what the aid of the side not read yet holds
    if (unread) {
      // The side not shown read once for what its aid holds, then the screen opened on the other.
      press(sideKey(1 - shown));
      press("read");
      unreadAid = sideRecords(code, 1 - shown);
      const std::span<const uint8_t> programs = parameterRecord(code, 1 - shown);
      unreadPrograms.assign(programs.begin(), programs.end());
      reopenOn(shown);
      if (HasFatalFailure()) return;
      ASSERT_FALSE(sideRead(1 - shown));
    } else if (c.before == Before::Opening) {
      reopenOn(target);
      // Copying into the side not shown: the side shown read on its key last.
      if (c.path == Path::LeftToHiddenRight) press(sideKey(source));
    } else if (c.before == Before::ReadKey) {
      press(sideKey(target));
      press("read");
    } else {
      // The target unread: opened on the other side, then the target's key reads it.
      reopenOn(1 - target);
      if (HasFatalFailure()) return;
      press(sideKey(target));
      ASSERT_TRUE(sideRead(target)) << status();
    }
    if (HasFatalFailure()) return;
    const Bytes aidBefore = unread && target != shown ? unreadAid : sideRecords(code, target);
    if (c.before == Before::Loaded) press("load");
    // The fitter's change other than the source's (a step of the same fader).
    if (c.before == Before::Changed) {
      moveFader();
      moveFader();
    }
    if (c.path == Path::LeftToHiddenRight && c.before != Before::Opening && !unread) press(sideKey(source));
    ASSERT_EQ(State().ActiveEar, shown);
    // What the target holds when the copy begins (a side not read: what its read gives).
    const Bytes base = unread && target != shown ? unreadAid : sideRecords(code, target);
    const std::array<Bytes, 2> recordsBefore{sideRecords(code, 0), sideRecords(code, 1)};
    const std::string statusBefore = status();

    std::string onCopy;  // the status as the copy left it, the dialog still open
    script->clear();
    inCopyDialog([&](faderon::tools::frmCopy& d) {
      auto copy = [&] {
        if (wholeSide)
          (source == 0 ? d.cmdCopyLeftToRight : d.cmdCopyRightToLeft)->onClick();
        else
          copyWithinSide(d, target, 0, 1);
      };
      if (c.before == Before::UnreadFails) {
        for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1 - shown, n);
        copy();
        vbus_clear_faults();
        EXPECT_EQ(d.lbl_WkStatus[target]->caption(), QStringLiteral("UnChanged"));
        EXPECT_FALSE(d.cmdUnDo->isEnabled());
        onCopy = status();
        return;
      }
      copy();
      if (unread) {
        // Reset To Original puts back what the side's aid gave, then the copy again.
        d.cmdUnDo->onClick();
        const std::span<const uint8_t> programs = parameterRecord(code, 1 - shown);
        EXPECT_TRUE(Bytes(programs.begin(), programs.end()) == unreadPrograms)
            << "after Reset To Original, the programs are not the aid's";
        copy();
      }
      onCopy = status();
    });
    if (HasFatalFailure()) return;
    if (c.before == Before::UnreadFails) {
      EXPECT_FALSE(sideRead(1 - shown));
      EXPECT_TRUE(sideRecords(code, 0) == recordsBefore[0] && sideRecords(code, 1) == recordsBefore[1])
          << "the records changed";
      EXPECT_EQ(onCopy, statusBefore);
      EXPECT_TRUE(script->messages().join("\n").contains(
          QStringLiteral("hearing aid could not be read: nothing was copied")))
          << script->messages().join(" / ").toStdString();
      std::printf("[ copy status ] %s | records: unchanged | after the copy: %s\n", row.c_str(), status().c_str());
      continue;
    }
    // The source holds what its aid gave; whole, it is now the target's fitting.
    if (unread) {
      EXPECT_TRUE(sideRead(1 - shown)) << "the copy did not read the side not shown";
      if (source != shown && source != target) {
        EXPECT_TRUE(sideRecords(code, source) == unreadAid)
            << "the copy took other records than the aid's: bytes "
            << everyscreen::settingsDifference(sideRecords(code, source), unreadAid);
      }
    }
    if (wholeSide && !parameterRecord(code, source).empty()) {
      EXPECT_TRUE(fitting(target) == fitting(source))
          << "the copy did not carry the fitting: bytes " << everyscreen::settingsDifference(fitting(target), fitting(source));
    }
    const std::string afterCopy = status();
    if (target == shown) {
      EXPECT_EQ(onCopy, c.due ? notLoaded : statusBefore) << "the copy made";
      EXPECT_EQ(afterCopy, c.due ? notLoaded : statusBefore) << "after the copy";
    } else if (!unread) {
      EXPECT_EQ(onCopy, statusBefore) << "the side shown, the copy made into the other";
    }
    press(sideKey(target));
    const std::string onKey = status();
    if (c.due) {
      EXPECT_EQ(onKey, notLoaded) << "on the side's key";
      // The other side read on its first selection keeps back nothing of this side's.
      if (!sideRead(1 - target)) {
        press(sideKey(1 - target));
        press(sideKey(target));
        EXPECT_EQ(status(), notLoaded) << "back from the other side, read on its key";
      }
    }

    const Bytes shownBeforeLoad = sideRecords(code, target);
    press("load");
    EXPECT_TRUE(screen_->status(1).endsWith(QStringLiteral(" LOADED into Hearing Aid")) && status() != notLoaded)
        << status();
    // Nothing of the read before the copy keeps a later change from showing.
    moveFader();
    EXPECT_EQ(status(), notLoaded) << "a change after the Load";
    press("read");
    const Bytes aidAfter = sideRecords(code, target);
    // What the copy changed (against what the target held) is in the aid now, and was not before.
    const std::vector<size_t> copied = differing(shownBeforeLoad, base);
    bool inAid = true, aidChanged = false;
    for (const size_t i : copied) {
      inAid = inAid && aidAfter[i] == shownBeforeLoad[i];
      aidChanged = aidChanged || aidAfter[i] != aidBefore[i];
    }
    const bool loadChanged = !copied.empty() && aidChanged;
    EXPECT_TRUE(inAid) << "the aid holds other words than the copy gave: bytes "
                       << everyscreen::settingsDifference(aidAfter, shownBeforeLoad);
    EXPECT_EQ(loadChanged, c.due) << "the Load " << (loadChanged ? "changed" : "left") << " the aid";
    std::printf("[ copy status ] %s | records: %zu bytes changed by the copy | after the copy: %s (dialog open: %s) | side's key: %s | Load: %s\n",
                row.c_str(), copied.size(), afterCopy.c_str(), onCopy.c_str(), onKey.c_str(),
                loadChanged ? "changed the aid" : "left the aid");
  }
}

// A fitter's change stays shown as not loaded on its side through a visit to the other side,
// which its key reads meanwhile: that read's outcome belongs to the side read.
TEST_P(CopyStatus, AChangeShowsThroughAVisitToTheOtherSideReadOnItsKey) {
  fk::ScopedScript script;
  const std::string notLoaded = screenkit::text::kNotLoaded.toStdString();
  open(true);
  if (HasFatalFailure()) return;
  reopenOn(0);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(State().RightRead);
  moveFader();
  const std::string changed = status();
  press(sideKey(1));
  ASSERT_TRUE(State().RightRead) << status();
  press(sideKey(0));
  EXPECT_EQ(status(), notLoaded) << "back on the changed side (after the change: " << changed << ")";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, CopyStatus, ::testing::ValuesIn(everyscreen::optionsNamedIn(kStatusCases)),
                         everyscreen::optionName);

INSTANTIATE_TEST_SUITE_P(EveryScreen, CopyPrograms, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
