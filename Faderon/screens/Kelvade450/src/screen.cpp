// Main_Klvd450_GUI: lifecycle, the Kelvade450 driver calls behind the shared procedures, the
// program files, the default records and the About box.
#include "faderon_device/device.h"
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "programfiles/defaults.h"
#include "programfiles/program_files.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/texts.h"
#include "screenkit/trimmer_pictures.h"
#include "screenkit/value_texts.h"

#include <cstring>

namespace kelvade450screen {
namespace {

using faderon::Records;
using faderon::State;

fk::FormSlot<Main_Klvd450_GUI>& Slot() {
  static fk::FormSlot<Main_Klvd450_GUI> slot;
  return slot;
}

int sideOf(int16_t side) { return side == 1 ? 1 : 0; }

// The multi-curve buffers outlive the window.
struct KeptCurves {
  screenkit::SideCurves curves{};
  std::array<int16_t, 2> levels{};
};
KeptCurves& Kept() {
  static KeptCurves kept;
  return kept;
}

const QString kTitle = QStringLiteral("Kelvade 450 Programmer");

}  // namespace

void Klvd450ResetParams() {
  auto& r = Records();
  for (int side = 0; side < 2; ++side) {
    programfiles::DefaultParams_Klvd450(r.Klvd450Params[side]);
    programfiles::DefaultConfig_Klvd450(r.Klvd450Config[side]);
  }
}

Main_Klvd450_GUI* Klvd450Screen() { return Slot().get(); }

void RegisterKlvd450Screen() {
  faderon::RegisterScreen(11, {[]() -> fk::Form* { return Klvd450Screen(); },
                               [] { Klvd450Screen()->display_values(); },
                               [] { Klvd450Screen()->FillFields(); }});
}

Main_Klvd450_GUI::Main_Klvd450_GUI()
    : screenkit::FittingScreen(QStringLiteral("Main_Klvd450_GUI"),
                               {QString(), QStringLiteral("Select a Program file"),
                                QStringLiteral("Save a Program file"), QStringLiteral("Error #")}) {
  texts_.lockedText = QStringLiteral("Program Locked into EEPROM");
  rules_.displayLeavesReady = true;
  rules_.sharedProgram = true;
  rules_.programOutsideToFirst = true;
  rules_.readKey = {true, false, false};
  rules_.loadKey = {true, true, false};
  rules_.lockKey = {true, false, false};
  rules_.autoWrite = {true, true, false};
  buildLayout();
  wireControls();
  wireTransducers();
}

Main_Klvd450_GUI::~Main_Klvd450_GUI() = default;

void Main_Klvd450_GUI::onLoad() {
  auto& s = State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  screenkit::fill_ramp_curve(ResponseCurves);
  SavedCurves = Kept().curves;
  SavedInputLevel = Kept().levels;
  AutoWrite = false;
  s.CurrentProgram = 0;
  LeftProgram = RightProgram = 0;
  TrimmerGridReady = false;
  comboCompMode->clear();
  for (const QString& m : screenkit::compressionModeItems()) comboCompMode->addItem(m);
  if (s.SimulationMode) resetBothSides();
  init_settings();
  for (int t = 1; t <= screenkit::kTrimmers; ++t) showTrimmer(t, 0);
  MultiCurveMode = false;
  InputLevel = 50;
  InputLevelFader->setValue(4);

  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  fk::setWidth(this, 15720);
  fk::setHeight(this, 11220);
  show();
  OptGraphMode[1]->setValue(true);
  setStatus(2, screenkit::text::kSingleCurve);
  setStatus(4, screenkit::programPanelText(0));
  for (int16_t p = 0; p < 5; ++p) programButton(p)->setVisible(false);
  Toolbar1->button(QStringLiteral("trimmer"))->setVisible(true);
  showPresentSides();
  fill_cal_list();
  label_EQ_bands();
  // The side is shown first; an aid is read once, below.
  select_side(s.ActiveEar, true, false);
  if (s.SimulationMode) {
    SldrVCG->setEnabled(true);
    Form_Paint();
    display_values();
  } else {
    SldrVCG->setEnabled(false);
    Read_HA();
  }
  switch_programs(s.CurrentProgram, false, true);
  ScreenReady = true;
}

void Main_Klvd450_GUI::init_settings() {
  AutoWrite = false;
  ScreenReady = false;
  Show5080 = false;
  const bool right = State().ActiveEar == 1;
  Toolbar1->button(QStringLiteral("left"))->setValue(!right);
  Toolbar1->button(QStringLiteral("right"))->setValue(right);
  load_receiver_tables();
  load_mic_tables();
  select_saved_receiver();
  select_saved_mic();
}

void Main_Klvd450_GUI::onActivate() {
  screenkit::FittingScreen::onActivate();
  State().ProgrammerTitle = kTitle.toStdString();
}

void Main_Klvd450_GUI::onUnload(bool& cancel) {
  Kept().curves = SavedCurves;
  Kept().levels = SavedInputLevel;
  screenkit::FittingScreen::onUnload(cancel);
}

void Main_Klvd450_GUI::Form_Paint() {
  modeller(InputLevel);
  drawGraphs();
}

void Main_Klvd450_GUI::showTrimmer(int t, int position) {
  if (fk::Canvas* c = trimmer[t]) c->setPicture(screenkit::trimmerPicture(screenkit::trimmerPictureNumber(t, position)));
}

// The configuration dialog is not part of this screen yet.
void Main_Klvd450_GUI::go_configID() { otherKey(QStringLiteral("config_id")); }

// ---- Driver calls -------------------------------------------------------------------------

kelvade450::Kelvade450_Params& Main_Klvd450_GUI::params() { return Records().Klvd450Params[sideOf(State().ActiveEar)]; }
kelvade450::Kelvade450_Config& Main_Klvd450_GUI::config() { return Records().Klvd450Config[sideOf(State().ActiveEar)]; }

int16_t Main_Klvd450_GUI::program() const {
  const int16_t p = State().CurrentProgram;
  return p >= 0 && p <= 4 ? p : 0;
}

int16_t Main_Klvd450_GUI::setDriverSide(int16_t side) { return Driver().Set_RL_channel(side); }

// The whole aid into temporaries, taken only when every step answered. The aid is switched
// to the edited program before it is asked for its active one.
int16_t Main_Klvd450_GUI::readAid(int16_t side, int16_t program) {
  auto& s = State();
  const auto& d = Driver();
  kelvade450::Kelvade450_Params p = Records().Klvd450Params[sideOf(side)];
  kelvade450::Kelvade450_Config c = Records().Klvd450Config[sideOf(side)];
  int16_t active = program;
  int16_t code = d.Read();
  if (code == 0) code = d.Get_params(1, &p);
  if (code == 0) code = d.Get_config(1, &c);
  if (code == 0) code = d.Audio_on(program);
  if (code == 0) code = d.Get_active_program(&active);
  if (code != 0) return code;
  Records().Klvd450Params[sideOf(side)] = p;
  Records().Klvd450Config[sideOf(side)] = c;
  s.CurrentProgram = active;
  return 0;
}

int16_t Main_Klvd450_GUI::handConfig(int16_t side) { return Driver().Set_config(1, &Records().Klvd450Config[sideOf(side)]); }
int16_t Main_Klvd450_GUI::handParams(int16_t side) { return Driver().Set_params(1, &Records().Klvd450Params[sideOf(side)]); }
int16_t Main_Klvd450_GUI::loadToAid(int16_t pages, int16_t lockFlag) { return faderon::LoadToAid_Klvd450(pages, lockFlag); }
int16_t Main_Klvd450_GUI::lockAid() { return Driver().Lock(); }
int16_t Main_Klvd450_GUI::audioOn(int16_t program) { return Driver().Audio_on(program); }
int16_t Main_Klvd450_GUI::setActiveProgram(int16_t program) { return Driver().Set_active_program(program); }

int16_t Main_Klvd450_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  kelvade450::Kelvade450_Response r{};
  const int16_t code = Driver().Get_FR_array(level, &r);
  std::memcpy(out.data(), r.element, sizeof r.element);
  return code;
}

screenkit::ProgramSetup Main_Klvd450_GUI::programSetup(int16_t side) const {
  return {Records().Klvd450Config[sideOf(side)].number_of_programs, false, false};
}

void Main_Klvd450_GUI::writeDefaultRecords() { Klvd450ResetParams(); }

// ---- Program files ------------------------------------------------------------------------

// Whatever the file gave, the screen starts again on program 1.
void Main_Klvd450_GUI::readProgramFile(const std::string& path) {
  programfiles::ReadPgm_Klvd450(path);
  switch_programs(0, false, true);
}

void Main_Klvd450_GUI::writeProgramFile(const std::string& path) { programfiles::WritePgm_Klvd450(path); }

// ---- About --------------------------------------------------------------------------------

void Main_Klvd450_GUI::showAbout() {
  showFirmwareAbout(
      [](int16_t& major, int16_t& minor) {
        auto& scratch = Records().Klvd450Detect[faderon::kScratchIdentity];
        const int16_t code = Driver().Detect(&scratch);
        major = scratch.AlgVer_Major;
        minor = scratch.AlgVer_Minor;
        return code;
      },
      [] { return Driver().Audio_on(State().CurrentProgram); });
}

}  // namespace kelvade450screen
