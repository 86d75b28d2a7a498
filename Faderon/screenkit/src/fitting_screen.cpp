/*
 * Implements the behaviour shared by fitting screens: per-side reading from and loading to the
 * hearing aid, locking, the toolbar and menus, program and side switching, response-curve
 * modelling, and the status bar's read and loaded outcome. Read_HA, Write_HA and Lock_HA run the
 * asked sections (Params, Config, Mda) in order through per-section steps. They stop at the first
 * failing code, store each code in State().LastResult and report failures through reportFailure.
 * Per-side read flags and SectionsSeen bits in the global State decide whether a write to an aid
 * must ask first; such a write sends every page after merging the aid's calibration words.
 * calibrationBase_ holds each side's calibration bytes as last read, which lets takeAidCalibration
 * tell the fitter's changes from the aid's own. markChanged, fitterInput and fitterInputDone
 * decide when the status says the side is not loaded, and they start auto-write once the fitter's
 * input ends.
 */
#include "screenkit/fitting_screen.h"

#include "driver_api/write_guard.h"
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/frm_selection.h"
#include "formkit/geometry.h"
#include "screenkit/screen_layout.h"
#include "screenkit/texts.h"
#include "formkit/input.h"
#include "formkit/menu.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace screenkit {
namespace {

// Function-local statics, empty until setShowSelection or setExitProgram installs a hook. While a
// hook is empty, onUnload and exit_all fall back to the selection window and fk::endProgram.
std::function<void()>& showSelectionHook() {
  static std::function<void()> hook;
  return hook;
}
std::function<void()>& exitProgramHook() {
  static std::function<void()> hook;
  return hook;
}

// Toolbar keys indexed by program number: indexes 0-3 are programs 1-4 and index 4 is the
// auto-telecoil program. programButton keeps its index within this table.
const char* const kProgramKeys[5] = {"prog1", "prog2", "prog3", "prog4", "AutoTelecoilPgm"};

// One level of a depth counter for the life of a scope.
class Depth {
 public:
  // Nesting is counted, so noticeHeld_ or programStep_ stays above zero while any level is alive,
  // and fitterInput treats input in that time as the program's own.
  explicit Depth(int& depth) : depth_(depth) { ++depth_; }
  ~Depth() { --depth_; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;

 private:
  int& depth_;
};

}  // namespace

void setShowSelection(std::function<void()> show) { showSelectionHook() = std::move(show); }
void setExitProgram(std::function<void()> exit) { exitProgramHook() = std::move(exit); }

// Gives point i on both sides the value i/8, a straight ramp; for example, point 8 gets 1.0.
void fill_ramp_curve(SideCurves& curves) {
  for (auto& side : curves)
    for (int i = 0; i < kCurvePoints; ++i) side[i] = static_cast<float>(i) / 8.0f;
}

FittingScreen::FittingScreen(const QString& name, ScreenTexts texts)
    : fk::Form(name), texts_(std::move(texts)) {}

FittingScreen::~FittingScreen() = default;

// A screen with no status bar ignores status writes and reads back an empty string.
void FittingScreen::setStatus(int panel, const QString& text) {
  if (StatusBar1) StatusBar1->setText(panel, text);
}

QString FittingScreen::status(int panel) const {
  return StatusBar1 ? StatusBar1->text(panel) : QString();
}

void FittingScreen::errorBox(const QString& text) {
  fk::msgBox(text, fk::MsgButtons::OK, fk::MsgIcon::None, text::kErrorTitle);
}

// Returns null for a program outside 0..4 or while the toolbar does not exist yet.
fk::ToolbarButton* FittingScreen::programButton(int16_t program) const {
  if (!Toolbar1 || program < 0 || program > 4) return nullptr;
  return Toolbar1->button(QString::fromLatin1(kProgramKeys[program]));
}

// Returns true when the action must stop: in simulation mode the refusal text is shown and nothing
// is sent to the aid.
bool FittingScreen::refuseInSimulation(const QString& refusal) {
  if (!faderon::State().SimulationMode) return false;
  fk::msgBox(refusal, fk::MsgButtons::OK, fk::MsgIcon::None, QString());
  return true;
}

// The detail wording follows the operation: read, write, or otherwise lock. lockedText replaces
// text::kLocked only when it is given. Status panel 1 always gets the panel text, and
// afterDeviceFailure runs before any box. A box shows only when the screen allows failure boxes at
// all and also allows them for this operation; writes and AudioOn always allow them.
void FittingScreen::reportFailure(DeviceOp op, int16_t code, const QString& detailAfter,
                                  const QString& lockedText) {
  const FailureDetail detail = op == DeviceOp::Read    ? texts_.readDetail
                               : op == DeviceOp::Write ? texts_.writeDetail
                                                       : texts_.lockDetail;
  Failure f = describeFailure(op, code, texts_.readBoxPrefix, texts_.writeOtherTail,
                              lockedText.isEmpty() ? text::kLocked : lockedText, detail, texts_.writeBoxPrefix);
  // When readBoxPanelText is off, the read message is built from the code and its errorWords
  // instead. For example, code 5 gives the prefix, then "5", "\r " and the words.
  if (op == DeviceOp::Read && !rules_.readBoxPanelText)
    f.message = texts_.readBoxPrefix + QString::number(code) + "\r " + errorWords(code);
  setStatus(1, f.panel);
  afterDeviceFailure(op);
  const bool box = op == DeviceOp::Read ? texts_.readFailureBox
                   : op == DeviceOp::Lock ? texts_.lockFailureBox
                                          : true;
  if (texts_.failureBox && box)
    fk::msgBox(f.message + detailAfter, fk::MsgButtons::OK, fk::MsgIcon::None, texts_.failureTitle);
}

// The separator depends on which later sections were asked for. A read of all three gives
// "Programs, Config, MDA ", and a write of Config and Mda alone gives "Config and MDA ".
QString sectionWord(DeviceOp op, Section section, const Sections& asked) {
  switch (section) {
    case Section::Params:
      return asked.config || asked.mda ? QStringLiteral("Programs, ") : QStringLiteral("Programs ");
    case Section::Config:
      if (op == DeviceOp::Read) return asked.mda ? QStringLiteral("Config, ") : QStringLiteral("Config ");
      if (asked.mda) return asked.params ? QStringLiteral("Config, ") : QStringLiteral("Config and ");
      return QStringLiteral("Config ");
    case Section::Mda:
      return QStringLiteral("MDA ");
  }
  return QString();
}

namespace {

// Bits kept per side in State().SectionsSeen. Once both bits are set the side counts as read and
// the bits are cleared (see MarkSectionsRead).
constexpr uint8_t kParamsSeen = 1;
constexpr uint8_t kConfigSeen = 2;

// Any side other than 1 is treated as the left side.
bool& sideRead(int16_t side) {
  auto& s = faderon::State();
  return side == 1 ? s.RightRead : s.LeftRead;
}

uint8_t seenBits(const Sections& sections) {
  return static_cast<uint8_t>((sections.params ? kParamsSeen : 0) | (sections.config ? kConfigSeen : 0));
}

}  // namespace

// True only for a present side, outside simulation, that is not marked read and has not yet seen
// every asked settings section. Mda is not tracked, so asking for Mda alone gives asked 0 and a
// result of false. For example, with Params seen (bit 1) and Config asked (bit 2), the result is
// true.
bool SideUnread(int16_t side, const Sections& sections) {
  const auto& s = faderon::State();
  const int16_t i = side == 1 ? 1 : 0;
  if (s.SimulationMode || !(i == 1 ? s.RightPresent : s.LeftPresent) || sideRead(i)) return false;
  const uint8_t asked = seenBits(sections);
  return (s.SectionsSeen[static_cast<size_t>(i)] & asked) != asked;
}

QString unreadWriteQuestion(int16_t side, WriteAct act) {
  const QString aid = side == 1 ? QStringLiteral("The right aid") : QStringLiteral("The left aid");
  if (act == WriteAct::Lock)
    return aid + QStringLiteral(
                     " has not been read. Locking would make the settings it holds permanent, and they may "
                     "differ from those shown on the screen. Lock anyway?");
  return aid + QStringLiteral(
                   " has not been read. Loading would replace its settings with those shown on the screen. "
                   "Load anyway?");
}

// Writes go to the side named by RLChannel, not by ActiveEar.
int16_t WrittenSide() { return faderon::State().RLChannel == 1 ? 1 : 0; }

// A lock always checks the full settings (kSettings), whatever sections says. The result is true
// with no dialog when the side is read, absent or simulated; otherwise only a Yes answer lets the
// action go on.
bool ConfirmUnreadWrite(WriteAct act, const Sections& sections) {
  const int16_t side = WrittenSide();
  if (!SideUnread(side, act == WriteAct::Lock ? kSettings : sections)) return true;
  return fk::msgBox(unreadWriteQuestion(side, act), fk::MsgButtons::YesNo, fk::MsgIcon::Exclamation,
                    QStringLiteral("Hearing Aid Not Read"), 1) == fk::MsgAnswer::Yes;
}

// Bits build up across reads until both Params and Config are set. Then the side flag is set and
// the bits are cleared, because the flag alone now answers SideUnread. A side already marked read
// is left as it is.
void MarkSectionsRead(int16_t side, const Sections& sections) {
  const int16_t i = side == 1 ? 1 : 0;
  if (sideRead(i)) return;
  auto& seen = faderon::State().SectionsSeen[static_cast<size_t>(i)];
  seen = static_cast<uint8_t>(seen | seenBits(sections));
  if (seen == (kParamsSeen | kConfigSeen)) {
    sideRead(i) = true;
    seen = 0;
  }
}

// In simulation nothing reached an aid, so the side's read state does not advance.
void MarkSideWritten(int16_t side, const Sections& sections) {
  if (faderon::State().SimulationMode) return;
  MarkSectionsRead(side, sections);
}

// Clears both the flag and any partial bits, so every section must be read again.
void MarkSideUnread(int16_t side) {
  const int16_t i = side == 1 ? 1 : 0;
  sideRead(i) = false;
  faderon::State().SectionsSeen[static_cast<size_t>(i)] = 0;
}

void MarkBothSidesUnread() { faderon::State().ForgetReads(); }

// A read of Params also counts as a read of Config for read tracking.
Sections FittingScreen::sectionsRead(const Sections& asked) const {
  Sections read = asked;
  if (asked.params) read.config = true;
  return read;
}

// Loading either settings section counts as loading both; for example, {config} becomes {params,
// config}.
Sections FittingScreen::sectionsLoaded(const Sections& asked) const {
  Sections loaded = asked;
  if (asked.params || asked.config) loaded.params = loaded.config = true;
  return loaded;
}

// The default step: Params reads the current program through readAid, and every other section
// succeeds without reading anything. The pass code is ignored here.
int16_t FittingScreen::readSection(Section section, int16_t side, int32_t passCode,
                                   bool& passCodeRefused) {
  (void)passCode;
  (void)passCodeRefused;
  return section == Section::Params ? readAid(side, faderon::State().CurrentProgram) : 0;
}

// Handing over Mda does nothing here and returns 0.
int16_t FittingScreen::handSection(Section section, int16_t side) {
  switch (section) {
    case Section::Config: return handConfig(side);
    case Section::Params: return handParams(side);
    case Section::Mda: return 0;
  }
  return 0;
}

// Config goes first; Params is handed only when Config succeeded. The first nonzero code is
// returned.
int16_t FittingScreen::handModel(int16_t side) {
  int16_t code = handConfig(side);
  if (code == 0) code = handParams(side);
  return code;
}

// In simulation this only redisplays as a read and returns 0. Otherwise it reads the asked
// sections of the RLChannel side. On success it marks them seen, cuts values to what the screen
// can show, sets the status from readOutcome, and sets JustRead or SuppressNotLoaded unless a
// correction left a load due.
int16_t FittingScreen::Read_HA(const Sections& sections, int32_t passCode) {
  auto& s = faderon::State();
  if (s.SimulationMode) {
    display_values(true);
    return 0;
  }
  setStatus(1, text::kReading);
  const int16_t side = s.RLChannel == 1 ? 1 : 0;
  QString parts;
  bool passCodeRefused = false;
  int16_t code = readSections(side, sections, passCode, passCodeRefused, parts);
  const bool readsSettings = sections.params || sections.config;
  // Reading settings gives auto-write another chance to ask on this side, whatever the read's
  // outcome.
  if (readsSettings) autoWriteDeclined_[side] = false;
  if (code != 0) {
    // The aid may now hold anything: it counts as unread until a read or a load succeeds, and
    // no correction of an earlier read stands for what it holds.
    if (readsSettings) {
      MarkSideUnread(side);
      loadDue_[side] = false;
    }
    // When the pass code was refused and the screen shows no box for that, only panel 1 is
    // updated. Otherwise, code 3 together with a refused pass code adds a wrong-passcode hint to
    // the box.
    if (passCodeRefused && !rules_.passCodeRefusalBox)
      setStatus(1, describeFailure(DeviceOp::Read, code, texts_.readBoxPrefix, texts_.writeOtherTail, text::kLocked).panel);
    else
      reportFailure(DeviceOp::Read, code,
                    code == 3 && passCodeRefused ? QStringLiteral("\r\rProbably the wrong MDA passcode!") : QString());
    return code;
  }
  // Screens without section words report an Mda read on its own. A read of Mda alone returns here
  // with nothing marked or redisplayed.
  if (!rules_.sectionWords && sections.mda) {
    setStatus(1, QStringLiteral("Read MDA OK"));
    SuppressNotLoaded = true;
    s.LastResult = 0;
    if (!sections.params && !sections.config) return 0;
  }
  MarkSectionsRead(side, sectionsRead(sections));
  // Only settings reads are cut. cut.named lists what was changed and drives the message box
  // below.
  const ReadCorrections cut = readsSettings ? cutToShownRanges(side) : ReadCorrections{};
  readOk_[side] = rules_.sectionWords ? QStringLiteral("Read OK: ") + parts : text::kReadOk;
  // The aid holds the values as they were until a Load: the side shows as changed.
  if (readsSettings) loadDue_[side] = cut.loadDue;
  display_values(true);
  setStatus(1, readOutcome(side));
  if (!cut.named.isEmpty())
    fk::msgBox(QStringLiteral("The hearing aid held settings this screen cannot show; they were read corrected:\r") +
                   cut.named,
               fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Settings Corrected"));
  s.LastResult = 0;
  // A due load keeps the side from counting as just read, so the status keeps saying not loaded.
  if (loadDue_[side]) {
    JustRead[side] = false;
    return 0;
  }
  // Depending on the rules, either a per-side flag or one shared flag stops the next refresh from
  // replacing the read's status with not loaded.
  if (rules_.perSideJustRead)
    JustRead[side] = true;
  else
    SuppressNotLoaded = true;
  return 0;
}

// A due load outranks the read's own text. A side with no stored read text falls back to
// text::kReadOk.
QString FittingScreen::readOutcome(int16_t side) const {
  const size_t i = side == 1 ? 1 : 0;
  if (loadDue_[i]) return text::kNotLoaded;
  return readOk_[i].isEmpty() ? text::kReadOk : readOk_[i];
}

// Runs setDriverSide, beginRead, each asked section in Params, Config, Mda order, then finishRead
// and commitRead. It stops at the first nonzero code, which it returns and also stores in
// LastResult. parts collects the words of the sections read. The calibration base is taken again
// only when both settings sections count as read, and Params alone counts for Config.
int16_t FittingScreen::readSections(int16_t side, const Sections& sections, int32_t passCode,
                                    bool& passCodeRefused, QString& parts) {
  auto& s = faderon::State();
  // What the side shows before its first read is none of the fitter's choices.
  if (calibrationBase_[side == 1 ? 1 : 0].empty()) calibrationSettled(side);
  int16_t code = setDriverSide(side);
  s.LastResult = code;
  readingSections_ = sections;
  if (code == 0) beginRead(side);
  for (Section section : {Section::Params, Section::Config, Section::Mda}) {
    if (code != 0 || !sections.has(section)) continue;
    code = readSection(section, side, passCode, passCodeRefused);
    s.LastResult = code;
    if (code == 0) parts += sectionWord(DeviceOp::Read, section, sections);
  }
  if (code == 0) {
    code = finishRead(side);
    s.LastResult = code;
  }
  if (code == 0) {
    commitRead(side);
    const Sections read = sectionsRead(sections);
    if (read.params && read.config) calibrationSettled(side);
  }
  return code;
}

// Joins the spans from calibrationBytes in order. calibrationTakenFrom and sideWritten step
// through this vector by the sizes in calibrationWords(), so the two lists must cover the same
// bytes in the same order.
std::vector<uint8_t> FittingScreen::calibrationValues(int16_t side) {
  std::vector<uint8_t> out;
  for (const std::span<uint8_t> bytes : calibrationBytes(side)) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

void FittingScreen::calibrationSettled(int16_t side) {
  calibrationBase_[side == 1 ? 1 : 0] = calibrationValues(side);
}

// Each word that differs between before and now is copied into the base, so it no longer counts as
// the fitter's choice; unchanged words keep their base bytes. If any of the sizes disagree, the
// whole base is replaced with now.
void FittingScreen::calibrationTakenFrom(int16_t side, const std::vector<uint8_t>& before) {
  std::vector<uint8_t>& base = calibrationBase_[side == 1 ? 1 : 0];
  const std::vector<uint8_t> now = calibrationValues(side);
  if (base.size() != now.size() || before.size() != now.size()) {
    base = now;
    return;
  }
  size_t at = 0;
  for (const CalibrationWord& w : calibrationWords()) {
    const auto from = static_cast<std::ptrdiff_t>(at);
    const auto to = static_cast<std::ptrdiff_t>(at + w.size);
    if (!std::equal(now.begin() + from, now.begin() + to, before.begin() + from))
      std::copy(now.begin() + from, now.begin() + to, base.begin() + from);
    at += w.size;
  }
}

// After a successful write, the base takes the bytes of each word whose record went: record 0 goes
// with Config and the other records with Params. Those words stop counting as chosen, and if
// anything still differs, panel 1 says not loaded.
void FittingScreen::sideWritten(int16_t side, const Sections& sections) {
  MarkSideWritten(side, sections);
  if (faderon::State().SimulationMode || !(sections.params || sections.config)) return;
  // What the read corrected is the aid's now.
  if (sections.params && sections.config) loadDue_[side == 1 ? 1 : 0] = false;
  std::vector<uint8_t>& base = calibrationBase_[side == 1 ? 1 : 0];
  const std::vector<uint8_t> now = calibrationValues(side);
  if (base.size() != now.size()) base = now;
  // Only the words of the records written reached the aid.
  size_t at = 0;
  for (const CalibrationWord& w : calibrationWords()) {
    const auto from = static_cast<std::ptrdiff_t>(at);
    at += w.size;
    if (w.record == 0 ? sections.config : sections.params)
      std::copy(now.begin() + from, now.begin() + static_cast<std::ptrdiff_t>(at), base.begin() + from);
  }
  if (base != now) setStatus(1, text::kNotLoaded);
}

// Used before writing an unread aid. It reads the aid's settings, then rebuilds each calibration
// word: a word the shown records changed from the base stays as shown, and any other takes the
// aid's bytes. The shown records are put back and both settings sections are handed to the driver.
// The guard is opened only when some word was chosen. Returns the read's or the hand-over's code.
int16_t FittingScreen::takeAidCalibration(int16_t side) {
  const std::span<const CalibrationWord> words = calibrationWords();
  if (words.empty()) return 0;
  auto& s = faderon::State();
  const int16_t i = side == 1 ? 1 : 0;
  // The words the fitter chose: those that differ from what the side's last read gave.
  if (calibrationBase_[i].empty()) calibrationSettled(i);
  const std::vector<uint8_t> base = calibrationBase_[i];
  // The read replaces the side's records and program: what the screen shows is kept aside.
  const std::vector<std::span<uint8_t>> records = settingsRecords(i);
  std::vector<std::vector<uint8_t>> shown;
  for (const std::span<uint8_t> r : records) shown.emplace_back(r.begin(), r.end());
  const int16_t program = s.CurrentProgram;
  const int16_t left = LeftProgram;
  const int16_t right = RightProgram;
  bool passCodeRefused = false;
  QString parts;
  readingCalibration_ = true;
  int16_t code = readSections(i, kSettings, 0, passCodeRefused, parts);
  readingCalibration_ = false;
  s.CurrentProgram = program;
  LeftProgram = left;
  RightProgram = right;
  if (code != 0) return code;
  bool chosen = false;
  size_t at = 0;
  // shown is indexed by the word's record and offset, while base is walked by accumulated size.
  // For example, a 2-byte word at record 1, offset 10, compares shown[1][10..11] with
  // base[at..at+1].
  for (const CalibrationWord& w : words) {
    const auto mine = shown[w.record].begin() + static_cast<std::ptrdiff_t>(w.offset);
    const auto from = base.begin() + static_cast<std::ptrdiff_t>(at);
    at += w.size;
    if (!std::equal(mine, mine + static_cast<std::ptrdiff_t>(w.size), from)) {
      chosen = true;
      continue;
    }
    const std::span<const uint8_t> aid = records[w.record].subspan(w.offset, w.size);
    std::copy(aid.begin(), aid.end(), mine);
  }
  for (size_t r = 0; r < records.size(); ++r) std::copy(shown[r].begin(), shown[r].end(), records[r].begin());
  // The driver's image is the aid's now: it gets the records shown again, a word the fitter
  // chose through the write guard.
  // The guard word goes back to what it held: it opens this hand-over only.
  const CalibrationWord guard = calibrationGuardWord();
  // The guard is opened only for a 2-byte guard word and only when the fitter chose a word.
  // Otherwise guardBytes is empty and the restore below copies nothing.
  const bool openGuard = chosen && guard.size == sizeof(int16_t);
  const std::span<uint8_t> guardBytes =
      openGuard ? records[guard.record].subspan(guard.offset, guard.size) : std::span<uint8_t>{};
  const std::vector<uint8_t> guardWas(guardBytes.begin(), guardBytes.end());
  if (openGuard) {
    const auto open = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
    std::memcpy(guardBytes.data(), &open, sizeof open);
  }
  for (Section section : {Section::Config, Section::Params})
    if (code == 0) code = handSection(section, i);
  std::copy(guardWas.begin(), guardWas.end(), guardBytes.begin());
  // A correction is the write's own to show: it hands the records again.
  if (rules_.correctionsSucceed && code >= 90) code = 0;
  s.LastResult = code;
  // Every control shows the records, as records are shown: the controls set load nothing.
  if (i == (s.ActiveEar == 1 ? 1 : 0)) {
    const bool wasDisplaying = displaying_;
    const bool ready = ScreenReady;
    displaying_ = true;
    ScreenReady = false;
    FillFields();
    refreshFaderTexts();
    afterFillFields();
    ScreenReady = ready;
    displaying_ = wasDisplaying;
  }
  return code;
}

// An unread side asks first, and kWriteDeclined means the answer was No and nothing was sent.
// After a successful settings write, sideWritten brings the side's read state and calibration base
// up to date.
int16_t FittingScreen::Write_HA(const Sections& sections, int16_t pages) {
  const int16_t side = WrittenSide();
  const Sections loaded = sectionsLoaded(sections);
  const bool settings = loaded.params || loaded.config;
  const bool unread = settings && SideUnread(side, loaded);
  if (unread && !ConfirmUnreadWrite(WriteAct::Load, loaded)) return kWriteDeclined;
  const int16_t code = writeSections(sections, pages, unread);
  if (settings && code == 0) sideWritten(side, loaded);
  return code;
}

// Hands the asked sections to the driver in the screen's order, then loads them into the aid with
// loadSections. The hand-over stops at the first code that does not count as handed. The last
// correction code is kept for the status text and the findings box.
int16_t FittingScreen::writeSections(const Sections& sections, int16_t pages, bool unread) {
  auto& s = faderon::State();
  if (s.SimulationMode && !rules_.handInSimulation) return 0;
  setStatus(1, text::kLoading);
  s.LastResult = 0;
  const int16_t side = WrittenSide();
  if (unread && !s.SimulationMode) {
    // An unread aid's own image is unknown: loading the changed pages alone would leave it
    // mixed, so every page goes, and its calibration is read first (that read failing, nothing
    // goes).
    pages = -1;
    const int16_t code = takeAidCalibration(side);
    if (code != 0) {
      reportFailure(DeviceOp::Write, code);
      return code;
    }
  }
  // Handed means stored by the driver: as it was, or corrected where the platform allows.
  auto handed = [this](int16_t code) { return code == 0 || (rules_.correctionsSucceed && code >= 90); };
  const std::array<Section, 3> order =
      rules_.configFirst ? std::array{Section::Config, Section::Params, Section::Mda}
                         : std::array{Section::Params, Section::Config, Section::Mda};
  int16_t code = 0;
  int16_t correction = 0;
  QString parts;
  for (Section section : order) {
    // Once a code does not count as handed, every later section is skipped; a correction code does
    // not stop the rest.
    if (!sections.has(section) || !handed(code)) continue;
    code = handSection(section, side);
    s.LastResult = code;
    // A corrected Params still adds its word; a corrected Config or Mda does not.
    if (code == 0 || (section == Section::Params && handed(code)))
      parts += sectionWord(DeviceOp::Write, section, sections);
    if (code != 0 && handed(code)) correction = code;
  }
  // A record the driver refused would leave it holding older settings: nothing is loaded.
  bool loaded = false;
  // In simulation, which reaches this point only with handInSimulation, nothing is loaded and the
  // handed code decides success.
  if (!s.SimulationMode && handed(code)) {
    code = loadSections(sections, pages);
    s.LastResult = code;
    loaded = true;
  }
  // After a load only 0 is success; when nothing was loaded, any handed code is success.
  if (loaded ? code != 0 : !handed(code)) {
    // A load that failed or was refused may have left the aid half written, or found another
    // aid: it counts as unread. A record the driver refused sent nothing.
    const Sections settings = sectionsLoaded(sections);
    if (loaded && (settings.params || settings.config)) MarkSideUnread(side);
    reportFailure(DeviceOp::Write, code);
    return code;
  }
  if (correction != 0) FillFields();  // the driver's corrections shown
  const QString corrected =
      correction != 0 ? QStringLiteral(" - ") + QString::number(correction) + QStringLiteral(" ") + errorWords(correction)
                      : QString();
  if (rules_.sectionWords) {
    setStatus(1, parts + QStringLiteral(" LOADED into Hearing Aid") + corrected);
  } else {
    setStatus(1, text::kLoaded + corrected);
  }
  if (correction != 0) {
    const QString findings = correctionFindings();
    if (!findings.isEmpty())
      fk::msgBox(QStringLiteral("The hearing aid was loaded with these settings corrected:\r") + findings,
                 fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Settings Corrected"));
  }
  return code;
}

// In simulation this returns 0 with no message. Otherwise a settings lock asks about an unread
// side, the sections lock in Params, Config, Mda order, and audio is switched back on for the
// current program. A failure at that last step is reported as AudioOn, carrying the locked text.
int16_t FittingScreen::Lock_HA(const Sections& sections) {
  auto& s = faderon::State();
  if (s.SimulationMode) return 0;
  if ((sections.params || sections.config) && !ConfirmUnreadWrite(WriteAct::Lock)) return kWriteDeclined;
  setStatus(1, text::kStoring);
  s.LastResult = 0;
  int16_t code = 0;
  QString parts;
  for (Section section : {Section::Params, Section::Config, Section::Mda}) {
    if (code != 0 || !sections.has(section)) continue;
    code = lockSection(section);
    s.LastResult = code;
    if (code == 0) parts += sectionWord(DeviceOp::Lock, section, sections);
  }
  if (code != 0) {
    // As a failed load: the aid may be another one, or hold anything.
    if (sections.params || sections.config) MarkSideUnread(WrittenSide());
    reportFailure(DeviceOp::Lock, code);
    return code;
  }
  const QString locked =
      rules_.sectionWords ? parts + QStringLiteral(" LOCKED into EEPROM") : texts_.lockedText;
  code = audioOn(s.CurrentProgram);
  s.LastResult = code;
  if (code != 0) {
    reportFailure(DeviceOp::AudioOn, code, QString(), locked);
    return code;
  }
  setStatus(1, locked);
  return 0;
}

// Models the active side's response at the given level into ResponseCurves. With ModelTransfer
// off, which the profile graph drawers set, beforeModel and handModel are skipped. On failure the
// stored curve stays as it was, and the error is shown once per outer refresh, or never with
// silentModelErrors.
void FittingScreen::modeller(int16_t level) {
  auto& s = faderon::State();
  s.LastResult = 0;
  const int16_t side = s.ActiveEar == 1 ? 1 : 0;
  Curve curve{};
  if (ModelTransfer) beforeModel(side);
  int16_t code = ModelTransfer ? handModel(side) : 0;
  if (code == 0) code = responseCurve(level, curve);
  s.LastResult = code;
  if (code != 0) {
    // One refresh runs the model many times; its failure is shown once.
    if (rules_.silentModelErrors) return;
    // Outside a refresh every failure shows a box; within one, only the first does.
    if (!refreshing_ || !modelErrorShown_) errorBox(modelErrorText(code));
    modelErrorShown_ = true;
    return;
  }
  ResponseCurves[side] = curve;
}

// Holding noticeHeld_ makes markChanged treat the change as the program's own. It sets not loaded
// only for a due load and keeps the read flags.
void FittingScreen::refreshWithoutNotice() {
  const Depth held(noticeHeld_);
  process_sldr_changes();
}

void FittingScreen::displayWithoutNotice() {
  const Depth held(noticeHeld_);
  display_values();
}

// Marks a load due for the side. markChanged then shows not loaded on each refresh, whatever else
// holds.
void FittingScreen::recordsChanged(int16_t side) {
  const int16_t i = side == 1 ? 1 : 0;
  loadDue_[i] = true;
  // The side shown is no longer what its read left: that read's outcome is kept no more (a
  // screen that keeps it through its redraws keeps what it finds when the redraw begins).
  if (i == (faderon::State().ActiveEar == 1 ? 1 : 0)) SuppressNotLoaded = false;
  display_values();
}

// The model callback runs modeller and reports success from LastResult. The pointers refer to this
// screen's curve arrays, so the request must not outlive the screen.
graphs::FrGraphRequest FittingScreen::frGraphRequest(bool output) {
  const auto& s = faderon::State();
  const size_t side = s.ActiveEar == 1 ? 1 : 0;
  graphs::FrGraphRequest r;
  r.twipsPerPixel = s.ScreenTwipsPerPixelX;
  r.output = output;
  r.side = static_cast<int>(side);
  r.inputLevel = InputLevel;
  // Show5080 wins over MultiCurveMode if both are set.
  r.mode = Show5080 ? graphs::CurveMode::FiftyEighty
                    : MultiCurveMode ? graphs::CurveMode::Multi : graphs::CurveMode::Single;
  r.current = &ResponseCurves[side];
  r.saved = &SavedCurves[side];
  r.savedInputLevel = SavedInputLevel[side];
  r.model = [this](int16_t level) {
    modeller(level);
    return faderon::State().LastResult == 0;
  };
  return r;
}

graphs::IoGraphRequest FittingScreen::ioGraphRequest(bool output) {
  const auto& s = faderon::State();
  graphs::IoGraphRequest r;
  r.twipsPerPixel = s.ScreenTwipsPerPixelX;
  r.output = output;
  r.model = [this](int16_t level) {
    modeller(level);
    return faderon::State().LastResult == 0;
  };
  r.row = &ResponseCurves[s.ActiveEar == 1 ? 1 : 0];
  r.inputLevel = InputLevel;
  r.zeroAfterFailure = rules_.ioGraphZeroAfterFailure;
  return r;
}

// Key line colours are set from the profile, starting at firstKey. ModelTransfer is off while
// drawing, so each model run skips beforeModel and handModel.
void FittingScreen::drawProfileFrGraph(const graphs::ChannelProfile& profile, fk::Canvas& picture, bool output,
                                       fk::ControlArray<fk::LineShape>& key, int firstKey) {
  const std::vector<fk::VbColor>& colours = profile.colours();
  for (size_t c = 0; c < colours.size(); ++c) key[firstKey + static_cast<int>(c)]->setBorderColor(colours[c]);
  graphs::FrGraphRequest r = frGraphRequest(output);
  profile.applyFr(r);
  ModelTransfer = false;
  graphs::drawFrGraph(picture, r);
  ModelTransfer = true;
}

void FittingScreen::drawProfileIoGraph(const graphs::ChannelProfile& profile, fk::Canvas& picture, bool output) {
  graphs::IoGraphRequest r = ioGraphRequest(output);
  profile.applyIo(r);
  ModelTransfer = false;
  graphs::drawIoGraph({&picture}, r);
  ModelTransfer = true;
}

// Only the outermost call resets modelErrorShown_ and owns refreshing_, so nested refreshes share
// one error box. markChanged runs even when the screen is not ready.
void FittingScreen::process_sldr_changes() {
  if (ScreenReady) {
    // One refresh may run the model many times; its failure is shown once.
    const bool outer = !refreshing_;
    if (outer) {
      refreshing_ = true;
      modelErrorShown_ = false;
    }
    modeller(InputLevel);
    drawGraphs();
    if (outer) refreshing_ = false;
  }
  markChanged();
}

// programStep_ is held while step runs, so input during it counts as the program's own, not the
// fitter's.
void FittingScreen::runProgramStep(const std::function<void()>& step) {
  const Depth ownStep(programStep_);
  step();
}

// True only during user input that no notice hold, program step or config-window save covers, from
// a control in this window that is not a toolbar button.
bool FittingScreen::fitterInput() const {
  if (!fk::userInput() || noticeHeld_ > 0 || programStep_ > 0 || SavingFromConfigWindow) return false;
  // A control of this screen; its keys run the program's own steps (reads, loads, sides,
  // programs, dialogs). A tool's or dialog's change of the records is shown by the tool
  // (recordsChanged) or written by the dialog itself.
  const auto* widget = dynamic_cast<const QWidget*>(fk::userInputControl());
  return widget && widget->window() == this && !dynamic_cast<const fk::ToolbarButton*>(widget);
}

void FittingScreen::markChanged() {
  const int side = faderon::State().ActiveEar == 1 ? 1 : 0;
  if (fitterInput()) {
    // The fitter changed the side's records: nothing keeps a read's or a Load's outcome. What
    // the input's handlers show of their own (a redisplay) cannot take it back: the input's end
    // decides, loading the change when auto-write is on.
    setStatus(1, text::kNotLoaded);
    SuppressNotLoaded = false;
    JustRead[side] = false;
    keepOutcomeOnDisplay_ = false;
    // The rest waits until the input ends, so handlers that redisplay during it cannot bring back
    // the read's outcome. fitterInputDone then auto-writes or says not loaded.
    fk::afterUserInput(this, [this, side] { fitterInputDone(side); });
    return;
  }
  // The program's own refresh.
  if (!ScreenReady) return;
  const bool held = noticeHeld_ > 0;
  // A correction of the read stays due whatever the refresh: nothing hides it.
  const bool shownOnly = keepOutcomeOnDisplay_ && displaying_;
  // For example, a plain refresh after a read with JustRead set keeps the read text, while a due
  // load says not loaded even with notices held.
  if (loadDue_[side] || (!held && !SuppressNotLoaded && !JustRead[side] && !SavingFromConfigWindow && !shownOnly))
    setStatus(1, text::kNotLoaded);
  if (held) return;
  // With displayKeepsReadOutcome, a redisplay keeps SuppressNotLoaded for the next refresh.
  if (!(rules_.displayKeepsReadOutcome && displaying_)) SuppressNotLoaded = false;
  JustRead[side] = false;
  keepOutcomeOnDisplay_ = false;
}

void FittingScreen::fitterInputDone(int side) {
  SuppressNotLoaded = false;
  JustRead[side] = false;
  keepOutcomeOnDisplay_ = false;
  // Auto-write runs only when AutoWrite is on and isLoaded() holds; otherwise the status says not
  // loaded.
  if (!AutoWrite || !isLoaded()) {
    setStatus(1, text::kNotLoaded);
    return;
  }
  autoWrite();
}

// A refusal for an unread side is stored in autoWriteDeclined_. Later inputs then skip the
// question until a settings read or a successful auto-write clears it.
void FittingScreen::autoWrite() {
  const int16_t written = WrittenSide();
  const Sections loaded = sectionsLoaded(rules_.autoWrite);
  const bool settings = loaded.params || loaded.config;
  const bool unread = settings && SideUnread(written, loaded);
  if (unread) {
    // Asked once: a refusal keeps auto-write off for the side until it is read or loaded.
    if (autoWriteDeclined_[written] || !ConfirmUnreadWrite(WriteAct::Load, loaded)) {
      autoWriteDeclined_[written] = true;
      setStatus(1, text::kNotLoaded);
      return;
    }
  }
  // The unread aid is written as Write_HA writes it.
  if (writeSections(rules_.autoWrite, int16_t{-2}, unread) == 0 && settings) {
    sideWritten(written, loaded);
    autoWriteDeclined_[written] = false;
  }
}

// Redraws the whole screen for the active side, in this order: side buttons and panel 3, program
// buttons and panel 4, curve-mode buttons, then the records into the controls. A model refresh
// with ScreenReady forced on follows. displaying_ lets markChanged tell a redisplay from other
// refreshes. onRead marks the side just read before the refresh, so the read's outcome is kept.
void FittingScreen::display_values(bool onRead) {
  auto& s = faderon::State();
  const bool wasDisplaying = displaying_;
  displaying_ = true;
  const bool right = s.ActiveEar == 1;
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("left")) : nullptr) b->setValue(!right);
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("right")) : nullptr) b->setValue(right);
  setStatus(3, right ? text::kRightSide : text::kLeftSide);

  const ProgramSetup setup = programSetup(right ? 1 : 0);
  // A program count from 0 to 3 shows programs 0 through the count; for example, a count of 2
  // shows buttons 0, 1 and 2. Outside that range, the rules decide whether the buttons are left as
  // they were.
  const bool countKnown = setup.numberOfPrograms >= 0 && setup.numberOfPrograms <= 3;
  const bool keepButtons = rules_.programButtonsKeptOutsideCount && !countKnown;
  if (!keepButtons) {
    for (int16_t p = 0; p < 5; ++p)
      if (auto* b = programButton(p)) b->setValue(false);
    for (int16_t p = 0; p < 4; ++p)
      if (auto* b = programButton(p)) b->setVisible(false);
  }
  if (auto* b = programButton(4)) b->setVisible(setup.autoTelecoil);
  if (countKnown)
    for (int16_t p = 0; p <= setup.numberOfPrograms; ++p)
      if (auto* b = programButton(p)) b->setVisible(true);
  if (rules_.programButtonsKeptOutsideCount)
    if (auto* b = programButton(0)) b->setVisible(true);
  // A current program beyond the count moves to program 0, and that program is sent to the aid.
  if (rules_.hiddenProgramToFirst && setup.numberOfPrograms >= 0 &&
      (s.CurrentProgram < 0 || s.CurrentProgram > setup.numberOfPrograms)) {
    s.CurrentProgram = 0;
    s.LastResult = setActiveProgram(0);
    setStatus(4, programPanelText(0));
  }
  // An out-of-range program presses button 0. With programOutsideToFirst it also becomes program
  // 0, but it is not sent to the aid.
  const int16_t pressed = s.CurrentProgram >= 0 && s.CurrentProgram <= 4 ? s.CurrentProgram : 0;
  if (rules_.programOutsideToFirst) s.CurrentProgram = pressed;
  if (!keepButtons)
    if (auto* b = programButton(pressed)) b->setValue(true);
  // Panel 4 names the program shown, whatever changed it (a key, a dialog, a file, a read).
  setStatus(4, programPanelText(pressed));

  // At most one curve mode is on.
  if (MultiCurveMode && Show5080) MultiCurveMode = Show5080 = false;
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("multicurve")) : nullptr)
    b->setValue(MultiCurveMode);
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("50_80")) : nullptr)
    b->setValue(Show5080);

  showSettings();
  // Every control and the text it carries from the record, whatever was shown before.
  FillFields();
  refreshFaderTexts();
  afterFillFields();

  // ScreenReady is forced on so that process_sldr_changes models. Unless displayLeavesReady is set
  // it goes back to its earlier value, so a screen that is still loading stays not ready.
  const bool kept = ScreenReady;
  ScreenReady = true;
  if (onRead) JustRead[right ? 1 : 0] = true;
  process_sldr_changes();
  afterDisplay();
  displaying_ = wasDisplaying;
  if (!rules_.displayLeavesReady) ScreenReady = kept;
}

// Depending on the rules, the static-switch alert names either the program being left or the new
// one. The program variables update for the active side, the aid is told only when sendToAid is
// set, and the screen is redisplayed.
void FittingScreen::switch_programs(int16_t program, bool showAlert, bool sendToAid) {
  auto& s = faderon::State();
  if (showAlert && programSetup(s.ActiveEar == 1 ? 1 : 0).staticSwitch)
    staticSwitchDue(rules_.alertNamesShownProgram ? s.CurrentProgram : program);
  s.CurrentProgram = program;
  // Here any ActiveEar other than 0 counts as the right side.
  if (s.ActiveEar != 0)
    RightProgram = program;
  else
    LeftProgram = program;
  if (sendToAid) s.LastResult = setActiveProgram(program);
  setStatus(4, programPanelText(program));
  FillFields();
  display_values();
}

// Writes the default records, forgets reads on both sides, and takes the defaults as each side's
// calibration base, so no word counts as chosen.
void FittingScreen::resetBothSides() {
  writeDefaultRecords();
  MarkBothSidesUnread();
  calibrationSettled(0);
  calibrationSettled(1);
}

// Saves and restores each side's program unless the program is shared, and tells the driver the
// new side. A present, unread side is read when readUnread is set. The side is then shown by a
// program switch, a redisplay, or the read's own display. A failed read turns auto-write off and
// keeps its failure text on panel 1.
void FittingScreen::select_side(int16_t side, bool readConfig, bool readUnread) {
  auto& s = faderon::State();
  const int16_t to = side == 1 ? 1 : 0;
  const int16_t from = s.ActiveEar == 1 ? 1 : 0;
  if (from != to && !rules_.sharedProgram) {
    // Each side keeps the program it was left on.
    if (to == 1) {
      LeftProgram = s.CurrentProgram;
      s.CurrentProgram = RightProgram;
    } else {
      RightProgram = s.CurrentProgram;
      s.CurrentProgram = LeftProgram;
    }
  }
  if (from != to) {
    // A read's protection of the status text belongs to the side read: the other side's next
    // refresh says whether its program is loaded.
    SuppressNotLoaded = false;
    sideChanging(from, to);
  }
  s.ActiveEar = to;
  s.RLChannel = to;
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("left")) : nullptr) b->setValue(to == 0);
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("right")) : nullptr) b->setValue(to == 1);
  setStatus(3, to == 1 ? text::kRightSide : text::kLeftSide);
  showSideFrames(to);
  s.LastResult = setDriverSide(to);
  const bool read = to == 1 ? s.RightRead : s.LeftRead;
  const bool present = to == 1 ? s.RightPresent : s.LeftPresent;
  // A present side not read yet is read before anything shows it or writes it.
  bool readNow = false;
  bool readFailed = false;
  if (!read && present && readUnread) {
    readNow = true;
    Sections asked = rules_.readKey;
    asked.config = readConfig;
    asked.mda = false;
    readFailed = Read_HA(asked) != 0;
    if (readFailed) AutoWrite = false;
  }
  if (readFailed) {
    // The side named in the status bar is shown whatever the read gave; its outcome stays.
    const QString outcome = status(1);
    display_values();
    setStatus(1, outcome);
  } else if (rules_.switchOnSideSelect) {
    // switch_programs redisplays without onRead, and its refresh would clear the read's JustRead,
    // so the flag is saved and restored when a read just happened.
    const bool justRead = JustRead[to];
    switch_programs(s.CurrentProgram, false, true);
    if (readNow) JustRead[to] = justRead;
  } else if (!readNow) {
    display_values();
  }
  setStatus(4, programPanelText(s.CurrentProgram));
  afterSideSelected();
}

void FittingScreen::refreshFaderTexts() {
  // Called right after FillFields. A fader's labels follow its change handler, which does not
  // run when a value set from the record equals the fader's old one: run it for every fader
  // the shown side uses, with the model refresh and the automatic load held back.
  const bool ready = ScreenReady;
  const bool autoWrite = AutoWrite;
  ScreenReady = false;
  AutoWrite = false;
  for (fk::Fader* f : findChildren<fk::Fader*>()) {
    if (f->onChange && f->isVisibleTo(this)) f->onChange();
  }
  ScreenReady = ready;
  AutoWrite = autoWrite;
}

void FittingScreen::staticSwitchDue(int16_t program) {
  fk::msgBox(staticSwitchAlert(program), fk::MsgButtons::OK, fk::MsgIcon::None, text::kStaticAlertTitle);
}

void FittingScreen::otherKey(const QString& key) {
  (void)key;
  fk::msgBox(text::kDisabled, fk::MsgButtons::OK, fk::MsgIcon::None, QString());
}

// Dispatches on the button's key, with a busy pointer shown until this returns. Unknown keys go to
// otherKey.
void FittingScreen::Toolbar1_ButtonClick(fk::ToolbarButton* button) {
  if (!button) return;
  fk::BusyPointer busy(this);
  auto& s = faderon::State();
  const QString key = button->key();
  // The response graph is redrawn only when modelling succeeded.
  auto curveRedraw = [this, &s] {
    modeller(InputLevel);
    if (s.LastResult == 0) draw_FR_graph(s.ActiveEar);
  };

  if (key == QLatin1String("exitsign")) {
    exit_all();
  } else if (key == QLatin1String("openprogram")) {
    setStatus(1, text::kOpening);
    ComDialSaveProgram.filter = text::kPgmFilter;
    ComDialSaveProgram.title = texts_.openTitle;
    ComDialSaveProgram.showOpen();
    ProgramFileName = ComDialSaveProgram.fileName;
    if (!ProgramFileName.isEmpty()) {
      // A file read makes program 1 the edited one; a refused file leaves the edited program.
      const std::array<std::vector<uint8_t>, 2> before{calibrationValues(0), calibrationValues(1)};
      readProgramFile(ProgramFileName.toStdString());
      // A calibration word the file changed is no choice of the fitter: an aid keeps its own.
      // Every other word (a file may hold none) stays as chosen or not.
      for (int16_t side = 0; side < 2; ++side) calibrationTakenFrom(side, before[side]);
      setStatus(4, programPanelText(s.CurrentProgram));
    }
    programFileShown();
    setStatus(1, QString());
  } else if (key == QLatin1String("saveprogram")) {
    const QString before = status(1);
    setStatus(1, text::kSaving);
    ComDialSaveProgram.title = texts_.saveTitle;
    ComDialSaveProgram.filter = text::kPgmFilter;
    ComDialSaveProgram.showSave();
    ProgramFileName = ComDialSaveProgram.fileName;
    if (!ProgramFileName.isEmpty()) writeProgramFile(ProgramFileName.toStdString());
    // Depending on the rules, panel 1 either gets back the text it had before the dialog or is
    // cleared.
    setStatus(1, rules_.saveRestoresStatus ? before : QString());
  } else if (key == QLatin1String("selection")) {
    returnToSelection();
  } else if (key == QLatin1String("lock")) {
    if (!refuseInSimulation(texts_.refuseLock)) Lock_HA(rules_.lockKey);
  } else if (key == QLatin1String("load")) {
    if (!refuseInSimulation(texts_.refuseLoad)) Write_HA(rules_.loadKey, -1);
  } else if (key == QLatin1String("read")) {
    // After a good read, the side is redisplayed with SuppressNotLoaded on for that redraw only
    // and with JustRead kept. A failed read turns auto-write off.
    if (refuseInSimulation(texts_.refuseRead)) return;
    const int16_t code = Read_HA(rules_.readKey);
    FillFields();
    if (code == 0) {
      const int side = s.ActiveEar == 1 ? 1 : 0;
      const bool justRead = JustRead[side];
      SuppressNotLoaded = true;
      display_values();
      SuppressNotLoaded = false;
      JustRead[side] = justRead;
    } else {
      AutoWrite = false;
    }
  } else if (key == QLatin1String("multicurve")) {
    if (MultiCurveMode) {
      button->setValue(false);
      MultiCurveMode = false;
      setStatus(2, text::kSingleCurve);
    } else {
      MultiCurveMode = true;
      button->setValue(true);
      setStatus(2, text::kMultiCurve);
      if (auto* b = Toolbar1->button(QStringLiteral("50_80"))) b->setValue(false);
      Show5080 = false;
      show_input_level_labels(true);
    }
    curveRedraw();
  } else if (key == QLatin1String("savecurve")) {
    modeller(InputLevel);
    const int side = s.ActiveEar == 1 ? 1 : 0;
    SavedCurves[side] = ResponseCurves[side];
    SavedInputLevel[side] = InputLevel;
    draw_FR_graph(s.ActiveEar);
  } else if (key == QLatin1String("50_80")) {
    if (Show5080) {
      Show5080 = false;
      button->setValue(false);
      show_input_level_labels(true);
      setStatus(2, MultiCurveMode ? text::kMultiCurve : text::kSingleCurve);
    } else {
      Show5080 = true;
      button->setValue(true);
      MultiCurveMode = false;
      if (auto* b = Toolbar1->button(QStringLiteral("multicurve"))) b->setValue(false);
      show_input_level_labels(false);
      setStatus(2, text::kCurve5080);
    }
    curveRedraw();
  } else if (key == QLatin1String("left")) {
    select_side(0, true);
  } else if (key == QLatin1String("right")) {
    select_side(1, true);
  } else if (key == QLatin1String("config_id")) {
    go_configID();
  } else if (key.startsWith(QLatin1String("prog")) && key.size() == 5 && key[4] >= QChar('1') &&
             key[4] <= QChar('4')) {
    switch_programs(static_cast<int16_t>(key[4].digitValue() - 1), true, true);
    programKeyDone();
  } else if (key == QLatin1String("AutoTelecoilPgm")) {
    switch_programs(4, true, true);
    if (programSetup(s.ActiveEar == 1 ? 1 : 0).autoTelecoil) {
      if (auto* b = programButton(4)) b->setValue(true);
      for (int16_t p = 0; p < 4; ++p)
        if (auto* b = programButton(p)) b->setValue(false);
    }
  } else {
    otherKey(key);
  }
}

void FittingScreen::returnToSelection() { unload(fk::UnloadMode::Code); }

// exiting_ makes onUnload skip showing the selection window. An installed exit hook replaces the
// default of unloading the selection window and ending the program.
void FittingScreen::exit_all() {
  exiting_ = true;
  unload(fk::UnloadMode::Code);
  exiting_ = false;
  if (exitProgramHook()) {
    exitProgramHook()();
    return;
  }
  if (faderon::SelectionWindowLoaded()) faderon::SelectionWindow()->unload();
  fk::endProgram();
}

// Menu items named mnuhelp show About, and other items with a positive button index click that
// toolbar button. The click handlers look up Toolbar1 when they run, so the toolbar can be built
// after the menus.
void FittingScreen::buildChrome(const std::vector<ToolDef>& tools,
                                const std::vector<MenuDef>& menus,
                                const std::vector<double>& panelWidths) {
  for (const auto& m : menus) {
    fk::MenuItem* top = addMenu(m.name + QStringLiteral("Top"), m.caption);
    int index = 0;
    for (const auto& item : m.items) {
      fk::MenuItem* mi = top->add(m.name, item.caption, index);
      if (m.name == QLatin1String("mnuhelp")) {
        mi->onClick = [this] { showAbout(); };
      } else if (item.button > 0) {
        const int button = item.button;
        mi->onClick = [this, button] {
          if (Toolbar1) Toolbar1_ButtonClick(Toolbar1->button(button));
        };
      }
      ++index;
    }
  }
  Toolbar1 = buildToolbar(this, tools);
  Toolbar1->onButtonClick = [this](fk::ToolbarButton* b) { Toolbar1_ButtonClick(b); };
  StatusBar1 = buildStatusBar(this, panelWidths);
}

// Both side buttons are hidden first, then the button of each present side is shown again.
void FittingScreen::showPresentSides() {
  const auto& s = faderon::State();
  auto* right = Toolbar1 ? Toolbar1->button(QStringLiteral("right")) : nullptr;
  auto* left = Toolbar1 ? Toolbar1->button(QStringLiteral("left")) : nullptr;
  if (right) right->setVisible(false);
  if (left) left->setVisible(false);
  if (left && s.LeftPresent) left->setVisible(true);
  if (right && s.RightPresent) right->setVisible(true);
}

void FittingScreen::onActivate() {
  // The edited program stays as shown: the program variables are reset when the screen loads.
  setCaption(QString::fromStdString(faderon::State().VersionText) + texts_.captionSuffix);
  showPresentSides();
}

// Saves the window position and drops both calibration bases, so they are seeded again on the next
// read. Unless exiting, it shows the selection window through the hook or the default. cancel is
// never set.
void FittingScreen::onUnload(bool& cancel) {
  (void)cancel;
  auto& s = faderon::State();
  s.FaderonPositionX = static_cast<int32_t>(std::lround(fk::left(this)));
  s.FaderonPositionY = static_cast<int32_t>(std::lround(fk::top(this)));
  calibrationBase_ = {};
  if (exiting_) return;
  if (showSelectionHook())
    showSelectionHook()();
  else
    faderon::ShowSelectionWindow();
}

// In simulation only a version box with firmware 0.0 is shown. Otherwise detect fills major and
// minor, and audio is switched on only after a successful detect. An error box comes first for a
// failed detect, or for a failed audioOn when reportAudioOn is set. The version box always
// follows, showing firmware 0.0 after a failed detect.
void FittingScreen::showFirmwareAbout(const std::function<int16_t(int16_t&, int16_t&)>& detect,
                                      const std::function<int16_t()>& audioOn, bool reportAudioOn) {
  auto& s = faderon::State();
  const QString title = QString::fromStdString(s.ProgrammerTitle);
  const QString aboutTitle = QStringLiteral("About ") + title;
  const QString version = programVersionNumbers();
  if (s.SimulationMode) {
    fk::msgBox("Simulating " + title + " Version " + version + "\rFirmware Version 0.0", fk::MsgButtons::OK,
               fk::MsgIcon::None, aboutTitle);
    return;
  }
  int16_t major = 0, minor = 0;
  const int16_t code = detect(major, minor);
  s.LastResult = code;
  QString firmware = QStringLiteral("0.0");
  if (code == 0) {
    firmware = QStringLiteral("%1.%2").arg(major).arg(minor);
    s.LastResult = audioOn();
  }
  if (code != 0 || (reportAudioOn && s.LastResult != 0))
    fk::msgBox("error #" + QString::number(s.LastResult) + " " + errorWords(s.LastResult));
  fk::msgBox(title + " Version " + version + "\rFirmware Version " + firmware, fk::MsgButtons::OK, fk::MsgIcon::None,
             aboutTitle);
}

}  // namespace screenkit
