// Main_Quorl_GUI: opening, activation and closing; the driver calls behind the kit's shared
// procedures, the program files and the About box, all through the active side's platform row.
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "faderon_records/record_sets.h"
#include "formkit/geometry.h"
#include "programfiles/handover.h"
#include "quorl_dialogs/frm_quorl_config.h"
#include "quorl_dialogs/quorl_trimmers.h"
#include "quorl_screen/main_quorl_gui.h"
#include "screenkit/four_channel/trimmer_dialog.h"
#include "screenkit/texts.h"
#include "screenkit/trimmer_pictures.h"
#include "screenkit/value_texts.h"
#include "sysclock/clock.h"

#include <array>
#include <cstring>
#include <map>

namespace quorlscreen {
namespace {

using faderon::Records;
using faderon::State;

fk::FormSlot<Main_Quorl_GUI>& Slot() {
  // A function-local static, so the slot is created on first use and shared by every caller.
  static fk::FormSlot<Main_Quorl_GUI> slot;
  return slot;
}

// The response curves of each platform outlive the window, one pair per platform row.
struct KeptCurves {
  screenkit::SideCurves current{};
  screenkit::SideCurves saved{};
  std::array<int16_t, 2> savedLevels{};
  bool filled = false;
};
KeptCurves& Kept(Family family) {
  // operator[] adds a zeroed entry with filled false for a family met for the first time. Entries
  // persist between window openings until the program ends.
  static std::map<Family, KeptCurves> kept;
  return kept[family];
}

const QStringList kFbNotch = {"Off", "4500 Hz", "4000 Hz", "3500 Hz", "3000 Hz", "2500 Hz", "2000 Hz"};
const QStringList kTrimmer4 = {"UnAssigned", "HC", "LC", "TK", "MPO", "TG"};

// A QuorlNR with firmware major above 1 waits this long after a lock.
constexpr uint32_t kQuorlNRLockPauseMs = 100;

}  // namespace

Main_Quorl_GUI* QuorlScreen() { return Slot().get(); }

void RegisterQuorlScreen() {
  // All four codes register the same screen. Its platform row is chosen at run time from the
  // active side's code, not at registration.
  for (int16_t code : {5, 7, 8, 9})
    faderon::RegisterScreen(code, {[]() -> fk::Form* { return QuorlScreen(); },
                                   [] { QuorlScreen()->display_values(); },
                                   [] { QuorlScreen()->FillFields(); }});
}

Main_Quorl_GUI::Main_Quorl_GUI()
    : screenkit::FittingScreen(QStringLiteral("Main_Quorl_GUI"),
                               {QString(), QStringLiteral("Select a Program file"), QString(),
                                QStringLiteral("Error #")}) {
  rules_.displayLeavesReady = true;
  rules_.sharedProgram = true;
  rules_.ioGraphZeroAfterFailure = true;
  rules_.readKey = {true, false, false};  // the read key reads the parameters only
  buildLayout();
  wireControls();
  wireTransducers();
}

// trimmer_ is created on first use by trimmerDialog and owned by the screen.
Main_Quorl_GUI::~Main_Quorl_GUI() { delete trimmer_; }

int Main_Quorl_GUI::side() const { return State().ActiveEar == 1 ? 1 : 0; }

int16_t Main_Quorl_GUI::program() const {
  const int16_t p = State().CurrentProgram;
  // An out-of-range CurrentProgram is read as 0; State itself is left unchanged.
  return p >= 0 && p <= 4 ? p : 0;
}

int16_t& Main_Quorl_GUI::param(Param p) {
  int16_t* w = param_word(platform(), side(), p, program());
  // When the platform lacks the parameter, reads and writes go to scratch_. Writes to it are
  // thrown away, and reads return whatever it last held.
  return w ? *w : scratch_;
}

int16_t& Main_Quorl_GUI::setting(Field f) {
  int16_t* w = live_config(side()).field(f);
  // Config fields the live record lacks fall back to scratch_ in the same way.
  return w ? *w : scratch_;
}

// ---- Opening, activation, closing -----------------------------------------------------------

void Main_Quorl_GUI::onLoad() {
  auto& s = State();
  const QuorlFamilyPlatform& p = platform();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  KeptCurves& kept = Kept(p.family);
  // The first opening for a family fills the current curves with a ramp. Later openings restore
  // what onUnload stored.
  if (!kept.filled) screenkit::fill_ramp_curve(kept.current);
  kept.filled = true;
  ResponseCurves = kept.current;
  SavedCurves = kept.saved;
  SavedInputLevel = kept.savedLevels;
  texts_.saveTitle = QString::fromLatin1(p.saveTitle);
  // Status restoring after a save is the reverse of the row's flag.
  rules_.saveRestoresStatus = !p.saveEmptiesStatus;
  // The hook redraws only while the window is loaded; onUnload clears it.
  programfiles::SetRedrawHook([] {
    if (Slot().isLoaded()) QuorlScreen()->display_values();
  });

  AutoWrite = false;
  s.CurrentProgram = 0;
  LeftProgram = RightProgram = 0;
  trimmerDialog()->load();
  TrimmerGridReady = false;
  comboCompMode->clear();
  for (const QString& m : screenkit::compressionModeItems()) comboCompMode->addItem(m);
  comboFBNotch->clear();
  for (const QString& m : kFbNotch) comboFBNotch->addItem(m);
  cbTrimmer4Map->clear();
  for (const QString& m : kTrimmer4) cbTrimmer4Map->addItem(m);
  comboCompMode->setListIndexSilently(6);
  Picture2->setVisible(false);

  // Defaults into both sides, neither of which counts as read any more.
  ScreenReady = false;
  Show5080 = false;
  // Selects input option 1, "MIC1 (Front)".
  OptInputMUX[1]->setValueSilently(true);
  resetBothSides();
  // An ActiveEar of 1 presses the right key; any other value presses the left one.
  const bool right = s.ActiveEar == 1;
  Toolbar1->button(QStringLiteral("left"))->setValue(!right);
  Toolbar1->button(QStringLiteral("right"))->setValue(right);
  load_tables();

  MultiCurveMode = false;
  InputLevel = 50;
  // Step 4 matches the input level of 50 set on the line before.
  InputLevelFader->setValueSilently(4);
  // The three trimmer pictures start at position 6.
  for (int t = 1; t <= 3; ++t) showTrimmer(t, 6);

  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  // Restoring the position may change the size, so the design size is set again.
  fk::setWidth(this, 15420);
  fk::setHeight(this, 11490);
  show();
  OptGraphMode[1]->setValueSilently(true);
  setStatus(2, screenkit::text::kSingleCurve);
  setStatus(4, screenkit::programPanelText(0));
  showPresentSides();
  apply_VC_mode();
  label_EQ_bands();
  // The side is shown, then read once when an aid is there.
  select_side(s.ActiveEar, true, false);
  // Simulation mode paints and shows values with no aid. Otherwise the aid is read, which can set
  // CurrentProgram from the aid's active program before switch_programs uses it.
  if (s.SimulationMode) {
    Form_Paint();
    display_values();
  } else {
    Read_HA();
  }
  switch_programs(s.CurrentProgram, false, true);
  ScreenReady = true;
}

void Main_Quorl_GUI::onActivate() {
  auto& s = State();
  const QuorlFamilyPlatform& p = platform();
  // Rows without a caption suffix, such as QuorlDP8, leave both the caption and ProgrammerTitle
  // unchanged.
  if (p.captionSuffix) {
    setCaption(QString::fromStdString(s.VersionText) + QString::fromLatin1(p.captionSuffix) +
               QStringLiteral(" - version ") + screenkit::programVersionNumbers());
    s.ProgrammerTitle = p.programmerTitle;
  }
  showPresentSides();
  showPlatformControls();
  modeller(InputLevel);
}

void Main_Quorl_GUI::showPlatformControls() {
  const QuorlFamilyPlatform& p = platform();
  hsldEXP->setVisible(p.showsNoiseReduction);
  LabelHCEX->setVisible(p.showsNoiseReduction);
  lblExpTK->setVisible(p.showsNoiseReduction);
  chkFBEnable->setVisible(p.showsAfc);
  comboFBNotch->setVisible(p.showsFbNotch);
  Label_FBNotch->setVisible(p.showsFbNotch);
  PicQuorl->setVisible(p.picture == 0);
  PicQuorlNR->setVisible(p.picture == 1);
  PicKlvd->setVisible(p.picture == 2);
  ckExpansion->setCaption(QString::fromLatin1(p.expansionCaption));
}

void Main_Quorl_GUI::onUnload(bool& cancel) {
  KeptCurves& kept = Kept(platform().family);
  // Stores the curves back under the family before closing, so the next opening of that family
  // restores them.
  kept.current = ResponseCurves;
  kept.saved = SavedCurves;
  kept.savedLevels = SavedInputLevel;
  programfiles::SetRedrawHook(nullptr);
  if (trimmer_ && trimmer_->isLoaded()) trimmer_->unload();
  FittingScreen::onUnload(cancel);
}

void Main_Quorl_GUI::Form_Paint() {
  modeller(InputLevel);
  drawGraphs();
}

// ---- Driver calls -----------------------------------------------------------------------------

int16_t Main_Quorl_GUI::setDriverSide(int16_t s) { return platform().setSide(s); }

// The whole aid into temporaries, taken only when every step answered.
int16_t Main_Quorl_GUI::readAid(int16_t s, int16_t prog) {
  // Reads into copies and writes them back only when every driver step returned 0. On a failure
  // the records and CurrentProgram stay unchanged and the failing code is returned.
  const QuorlFamilyPlatform& p = platform();
  const ConfigRecord first = p.config(s);
  const ConfigRecord live = live_config(p, s);
  // The two records differ only when live_config picked QuorlNR's second record.
  const bool second = live.record != first.record;
  // Five int16 words per parameter: Quorl's 25 give 250 bytes, within the 5*26 = 260-byte buffer
  // sized for the largest count.
  const size_t paramBytes = static_cast<size_t>(p.paramCount) * 10;
  std::array<int16_t, 5 * 26> params{};
  std::array<char, 128> config{};
  std::array<char, 128> config2{};
  // The copies start from the current records, so any part the driver leaves untouched keeps its
  // value.
  std::memcpy(params.data(), p.paramWords(s), paramBytes);
  std::memcpy(config.data(), first.record, first.size);
  if (second) std::memcpy(config2.data(), live.record, live.size);
  int16_t active = prog;
  int16_t code = p.read(-1);
  if (code == 0) code = p.getParams(params.data());
  if (code == 0) code = first.get(config.data());
  if (code == 0 && second) code = live.get(config2.data());
  if (code == 0) code = p.audioOn(prog);
  if (code == 0) code = p.getActiveProgram(&active);
  if (code != 0) return code;
  std::memcpy(p.paramWords(s), params.data(), paramBytes);
  std::memcpy(first.record, config.data(), first.size);
  if (second) std::memcpy(live.record, config2.data(), live.size);
  // The active program the aid reports becomes the current program.
  State().CurrentProgram = active;
  return 0;
}

int16_t Main_Quorl_GUI::handConfig(int16_t s) {
  const ConfigRecord c = live_config(s);
  // Sends the live record itself, which is the second record for QuorlNR with firmware major above
  // 1.
  return c.set(c.record);
}

int16_t Main_Quorl_GUI::handParams(int16_t s) { return platform().setParams(platform().paramWords(s)); }

// Every model step forces the telecoil program word and limits expansion to on or off.
void Main_Quorl_GUI::beforeModel(int16_t s) {
  const QuorlFamilyPlatform& p = platform();
  const ConfigRecord c = live_config(p, s);
  // Where the live record has CoilPGM, it is set to 4.
  if (int16_t* coil = c.field(Field::CoilPGM)) *coil = 4;
  // Kelvade 150, which has a Mic_Expansion index, keeps expansion in the current program's word;
  // the others keep it in the config field. Values above 1 become 1, and values of 1 or less are
  // left as they are.
  int16_t* expansion = p.expansionPerProgram ? param_word(p, s, Param::Mic_Expansion, program())
                                             : c.field(Field::Mic_Expansion);
  if (expansion && *expansion > 1) *expansion = 1;
}

int16_t Main_Quorl_GUI::loadToAid(int16_t pages, int16_t lockFlag) { return platform().loadToAid(pages, lockFlag); }

int16_t Main_Quorl_GUI::lockAid() {
  const int16_t code = platform().lock();
  // Every QuorlNR pauses 100 ms after the lock, whatever the result code.
  if (platform().family == Family::QuorlNR) sysclock::sleep_ms(kQuorlNRLockPauseMs);
  return code;
}

int16_t Main_Quorl_GUI::audioOn(int16_t prog) { return platform().audioOn(prog); }
int16_t Main_Quorl_GUI::setActiveProgram(int16_t prog) { return platform().setActiveProgram(prog); }

int16_t Main_Quorl_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  return platform().frArray(level, out.data());
}

screenkit::ProgramSetup Main_Quorl_GUI::programSetup(int16_t s) const {
  const ConfigRecord c = live_config(s);
  // The program count and the ATC flag come from the live record.
  return {c.value(Field::number_of_programs), c.value(Field::ATC) != 0, false};
}

void Main_Quorl_GUI::writeDefaultRecords() {
  // Both side indexes get defaults; the row lambdas map 0 and 1 through sideIndex.
  platform().writeDefaults(0);
  platform().writeDefaults(1);
}

// ---- Program files, dialogs, About ----------------------------------------------------------

void Main_Quorl_GUI::readProgramFile(const std::string& path) {
  // The second reader is used only when the row has one and the side's firmware major is above 1,
  // the same test live_config uses, so the file follows the record in use.
  const QuorlFamilyPlatform& p = platform();
  (p.readPgm2 && firmware_major(side()) > 1 ? p.readPgm2 : p.readPgm)(path);
}

void Main_Quorl_GUI::writeProgramFile(const std::string& path) {
  const QuorlFamilyPlatform& p = platform();
  (p.writePgm2 && firmware_major(side()) > 1 ? p.writePgm2 : p.writePgm)(path);
}

void Main_Quorl_GUI::go_configID() {
  ShowQuorlConfig(this);
  apply_VC_mode();
}

void Main_Quorl_GUI::otherKey(const QString& key) {
  // The trimmer key opens the trimmer dialog; every other key goes to the base screen.
  if (key == QLatin1String("trimmer")) {
    trimmerDialog()->show();
    return;
  }
  FittingScreen::otherKey(key);
}

// ---- Trimmers -----------------------------------------------------------------------------------

screenkit::FrmTrimmer* Main_Quorl_GUI::trimmerDialog() {
  if (!trimmer_) {
    screenkit::TrimmerScreen ts;
    ts.form = this;
    // The order High Cut, Low Cut, threshold, MPO follows kTrimmer4 entries 1 to 4: HC, LC, TK,
    // MPO.
    ts.faders = {SldrHigh_Cut, SldrLow_Cut, hsldTK1, SldrMPO};
    ts.pictures = &trimmer;
    ts.labels = &LblTrim;
    ts.gridReady = &TrimmerGridReady;
    ts.display_values = [this] { display_values(); };
    ts.showPicture = [this](int t, int position) { showTrimmer(t, position); };
    trimmer_ = new screenkit::FrmTrimmer(QuorlTrimmers(), std::move(ts));
  }
  return trimmer_;
}

void Main_Quorl_GUI::showTrimmer(int t, int position) {
  fk::Canvas* c = trimmer[t];
  // Keys other than 1..3 have no picture, and the call does nothing.
  if (!c) return;
  const int number = screenkit::trimmerPictureNumber(t, position);
  c->setPicture(screenkit::trimmerPicture(number));
  // The picture number is also kept as the canvas's "Picture" property.
  c->setProperty("Picture", number);
}

// The mapped faders take their trimmers' positions: the handlers store them into the records,
// with no refresh of their own (display_values refreshes next).
void Main_Quorl_GUI::afterFillFields() {
  TrimmerGridReady = true;
  const bool ready = ScreenReady;
  // ScreenReady is cleared for the decode and then put back, so it ends as it was: false during
  // onLoad, true afterwards.
  ScreenReady = false;
  trimmerDialog()->decode_trimmer_condition(true);
  ScreenReady = ready;
}

void Main_Quorl_GUI::showAbout() {
  // Detection fills the scratch identity slot rather than a side's record, then audio is turned on
  // for the current program.
  showFirmwareAbout(
      [this](int16_t& major, int16_t& minor) { return platform().detect(faderon::kScratchIdentity, major, minor); },
      [this] { return platform().audioOn(State().CurrentProgram); }, true);
}

}  // namespace quorlscreen
