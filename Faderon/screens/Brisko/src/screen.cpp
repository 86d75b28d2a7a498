// Main_Brisko_GUI: opening, activation and closing; the driver calls behind the kit's shared
// procedures, the program files, the configuration hook and the About box.
#include "brisko_screen/brisko_driver.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "formkit/geometry.h"
#include "programfiles/defaults.h"
#include "programfiles/handover.h"
#include "programfiles/program_files.h"
#include "screenkit/texts.h"
#include "screenkit/value_texts.h"

#include <cstring>

namespace briskoscreen {
namespace {

using faderon::Records;
using faderon::State;

fk::FormSlot<Main_Brisko_GUI>& Slot() {
  static fk::FormSlot<Main_Brisko_GUI> slot;
  return slot;
}

std::function<void(Main_Brisko_GUI*)>& ConfigDialog() {
  static std::function<void(Main_Brisko_GUI*)> show;
  return show;
}

// The multi-curve buffers outlive the window.
struct KeptCurves {
  screenkit::SideCurves saved{};
  std::array<int16_t, 2> levels{};
};
KeptCurves& Kept() {
  static KeptCurves kept;
  return kept;
}

int sideOf(int16_t side) { return side == 1 ? 1 : 0; }

}  // namespace

Main_Brisko_GUI* BriskoScreen() { return Slot().get(); }

void RegisterBriskoScreen() {
  faderon::RegisterScreen(4, {[]() -> fk::Form* { return BriskoScreen(); },
                              [] { BriskoScreen()->display_values(); },
                              [] { BriskoScreen()->FillFields(); }});
}

void SetBriskoConfigDialog(std::function<void(Main_Brisko_GUI*)> show) { ConfigDialog() = std::move(show); }

Main_Brisko_GUI::Main_Brisko_GUI()
    : screenkit::FittingScreen(QStringLiteral("Main_Brisko_GUI"),
                               {QStringLiteral(" - Brisko"), QStringLiteral("Select an Brisko Program file"),
                                QStringLiteral("Save an Brisko Program file")}) {
  rules_.displayLeavesReady = true;
  // A redisplay leaves a read's outcome for the refresh after it.
  rules_.displayKeepsReadOutcome = true;
  rules_.programOutsideToFirst = true;
  rules_.alertNamesShownProgram = true;
  rules_.readKey = {true, false, false};  // the read key reads the parameters only
  buildLayout();
  wireControls();
  wireTransducers();
}

Main_Brisko_GUI::~Main_Brisko_GUI() = default;

// ---- Opening, activation, closing -----------------------------------------------------------

// The opening shows the active side with defaults, then reads it once when an aid is there,
// then makes its program the edited one (with the static-switch alert).
void Main_Brisko_GUI::onLoad() {
  auto& s = State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  screenkit::fill_ramp_curve(ResponseCurves);
  SavedCurves = Kept().saved;
  SavedInputLevel = Kept().levels;
  programfiles::SetRedrawHook([] {
    if (Slot().isLoaded()) BriskoScreen()->display_values();
  });
  AutoWrite = false;
  comboCompMode->clear();
  for (const QString& m : screenkit::compressionModeItems()) comboCompMode->addItem(m);
  comboCompMode->setListIndexSilently(6);
  init_settings();
  MultiCurveMode = false;
  InputLevel = 50;
  LbLInputLevel->setCaption(QStringLiteral("Input Level = %1 dB SPL").arg(InputLevel));
  InputLevelFaderon->setValueSilently((InputLevel - 30) / 5);

  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  fk::setHeight(this, 11385);
  fk::setWidth(this, 14835);
  show();
  OptGraphMode[1]->setValueSilently(true);
  setStatus(2, screenkit::text::kSingleCurve);
  setStatus(4, screenkit::programPanelText(0));
  showPresentSides();
  label_EQ_bands();
  // The side is shown with the defaults, its program not yet sent: the read takes the aid's.
  opening_ = true;
  select_side(s.ActiveEar, true, false);
  opening_ = false;
  if (!s.SimulationMode) Read_HA();
  switch_programs(s.CurrentProgram, true, true);
  ScreenReady = true;
}

// Defaults into both sides (neither counts as read any more), the screen's flags, the hidden
// boxes and the transducer lists.
void Main_Brisko_GUI::init_settings() {
  auto& s = State();
  s.SpecialMode = false;
  AutoWrite = false;
  ScreenReady = false;
  Show5080 = false;
  CheckboxAutowrite->setVisible(false);
  CheckSimRead->setVisible(false);
  if (!s.SimulationMode) {
    CheckboxAutowrite->setValueSilently(0);
    CheckSimRead->setValueSilently(0);
  }
  OptInputMUX[0]->setValueSilently(true);
  resetBothSides();
  const bool right = s.ActiveEar == 1;
  Toolbar1->button(QStringLiteral("left"))->setValue(!right);
  Toolbar1->button(QStringLiteral("right"))->setValue(right);
  s.CurrentProgram = 0;
  LeftProgram = RightProgram = 0;
  load_receiver_tables();
  load_mic_tables();
  select_saved_receiver();
  select_saved_mic();
}

void Main_Brisko_GUI::onActivate() {
  AutoWrite = CheckboxAutowrite->value() == 1;
  FittingScreen::onActivate();
}

void Main_Brisko_GUI::onUnload(bool& cancel) {
  Kept().saved = SavedCurves;
  Kept().levels = SavedInputLevel;
  programfiles::SetRedrawHook(nullptr);
  FittingScreen::onUnload(cancel);
}


void Main_Brisko_GUI::Form_Paint() {
  modeller(InputLevel);
  drawGraphs();
}

// A side change makes the side's kept program the edited one as a program key does (the alert
// naming the program shown); then both transducer tables go to the side.
void Main_Brisko_GUI::afterSideSelected() {
  if (!opening_) switch_programs(State().CurrentProgram, true, true);
  ComboMic_Click();
  ComboReceiver_Click();
}

// ---- Driver calls -----------------------------------------------------------------------------

int16_t Main_Brisko_GUI::setDriverSide(int16_t s) { return Driver().Set_RL_channel(s); }

// The whole aid into temporaries, taken only when every step answered; the aid's running
// program becomes the edited one.
int16_t Main_Brisko_GUI::readAid(int16_t s, int16_t prog) {
  const auto& d = Driver();
  brisko::Brisko_Params p = Records().BriskoParams[sideOf(s)];
  brisko::Brisko_Config c = Records().BriskoConfig[sideOf(s)];
  int16_t active = prog;
  int16_t code = d.Read(-1);
  if (code == 0) code = d.Get_params(1, &p);
  if (code == 0) code = d.Get_config(1, &c);
  if (code == 0) code = d.Audio_on();
  if (code == 0) code = d.Get_active_program(&active);
  if (code != 0) return code;
  Records().BriskoParams[sideOf(s)] = p;
  Records().BriskoConfig[sideOf(s)] = c;
  State().CurrentProgram = active;
  return 0;
}

std::span<const screenkit::CalibrationWord> Main_Brisko_GUI::calibrationWords() const {
  return screenkit::ConfigCalibrationWords<brisko::Brisko_Config>();
}

screenkit::CalibrationWord Main_Brisko_GUI::calibrationGuardWord() const {
  return SCREENKIT_CALIBRATION_WORD(0, brisko::Brisko_Config, test);
}

std::vector<std::span<uint8_t>> Main_Brisko_GUI::settingsRecords(int16_t s) {
  return {screenkit::recordBytes(Records().BriskoConfig[sideOf(s)]),
          screenkit::recordBytes(Records().BriskoParams[sideOf(s)])};
}

int16_t Main_Brisko_GUI::handConfig(int16_t s) { return Driver().Set_config(1, &Records().BriskoConfig[sideOf(s)]); }
int16_t Main_Brisko_GUI::handParams(int16_t s) { return Driver().Set_params(1, &Records().BriskoParams[sideOf(s)]); }
int16_t Main_Brisko_GUI::loadToAid(int16_t pages, int16_t lockFlag) { return faderon::LoadToAid_Brisko(pages, lockFlag); }
int16_t Main_Brisko_GUI::lockAid() { return Driver().Lock(); }
int16_t Main_Brisko_GUI::audioOn(int16_t) { return Driver().Audio_on(); }
int16_t Main_Brisko_GUI::setActiveProgram(int16_t prog) { return Driver().Set_active_program(prog); }

int16_t Main_Brisko_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  brisko::Brisko_Response r{};
  const int16_t code = Driver().Get_FR_array(level, &r);
  std::memcpy(out.data(), r.element, sizeof r.element);
  return code;
}

screenkit::ProgramSetup Main_Brisko_GUI::programSetup(int16_t s) const {
  const brisko::Brisko_Config& c = Records().BriskoConfig[sideOf(s)];
  return {c.number_of_programs, c.Auto_Tcoil != 0, c.program_switch_mode != 0};
}

void Main_Brisko_GUI::writeDefaultRecords() {
  auto& r = Records();
  for (int16_t s = 0; s < 2; ++s) {
    programfiles::DefaultParams_Brisko(r.BriskoParams[s]);
    programfiles::DefaultConfig_Brisko(r.BriskoConfig[s], s);
  }
}

// ---- Program files, dialogs, About ----------------------------------------------------------

// The reader shows the file's records itself (the redraw hook) and starts on program 1, which
// becomes the driver's and the aid's active program too.
void Main_Brisko_GUI::readProgramFile(const std::string& path) {
  if (programfiles::ReadPgm_Brisko(path) == programfiles::PgmResult::Done) switch_programs(0, false, true);
}
void Main_Brisko_GUI::writeProgramFile(const std::string& path) { programfiles::WritePgm_Brisko(path); }

void Main_Brisko_GUI::go_configID() {
  if (!ConfigDialog()) {
    FittingScreen::otherKey(QStringLiteral("config_id"));
    return;
  }
  ConfigDialog()(this);
  Display_VC_Settings();
  // The curves of the settings the dialog left (e.g. another volume-control range) at once.
  Form_Paint();
}

void Main_Brisko_GUI::showAbout() {
  showFirmwareAbout(
      [](int16_t& major, int16_t& minor) {
        auto& scratch = Records().BriskoDetect[faderon::kScratchIdentity];
        const int16_t code = Driver().Detect(&scratch);
        major = scratch.AlgVer_Major;
        minor = scratch.AlgVer_Minor;
        return code;
      },
      [] { return Driver().Audio_on(); });
}

}  // namespace briskoscreen
