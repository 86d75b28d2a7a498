// Main_Veltra8_GUI: lifecycle, the Veltra8 driver calls behind the shared procedures, the
// default records and the About box.
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "faderon_records/record_copies.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "screenkit/texts.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "links.h"
#include "veltra8_screen/veltra8_driver.h"

#include <QCoreApplication>

#include <cstring>

namespace veltra8screen {
namespace {

using faderon::Records;
using faderon::State;

fk::FormSlot<Main_Veltra8_GUI>& Slot() {
  static fk::FormSlot<Main_Veltra8_GUI> slot;
  return slot;
}

const char* const kCompressionModes[9] = {
    "Single mode - BASIC A",        "Single mode - BASIC B",
    "Single mode - BASIC C",        "Dual mode - BASIC/FAST A",
    "Dual mode - BASIC/FAST B",     "Dual mode - BASIC/FAST C",
    "DCD mode - BASIC/FAST/REACH A", "* DCD mode - BASIC/FAST/REACH B",
    "DCD mode - BASIC/FAST/REACH C"};

const char* const kInputs[14] = {"MIC1",
                                 "DAI",
                                 "TC+",
                                 "MIC2",
                                 "Fixed Cardioid",
                                 "Fixed SuperCardioid",
                                 "Fixed HyperCardioid",
                                 "Adaptive Cardioid",
                                 "Adaptive SuperCardioid",
                                 "Adaptive HyperCardioid",
                                 "Noise Generator",
                                 "MIC1 + TC+",
                                 "MIC1 + DAI",
                                 "MIC1 + Noise Generator"};

QString languageName(int16_t code) {
  static const char* const names[6] = {"English custom", "English", "Russian",
                                       "Turkish",        "Chinese", "German"};
  return code >= 0 && code <= 5 ? QString::fromLatin1(names[code]) : QString();
}

QString programVersion() { return screenkit::programVersionNumbers(); }

}  // namespace

int16_t& ParamElement(int side, int param, int program) {
  auto* words = reinterpret_cast<int16_t*>(&Records().Veltra8Params[side == 1 ? 1 : 0]);
  return words[program + 5 * param];
}

void veltra8ResetParams() {
  auto& r = Records();
  DefaultParams(r.Veltra8Params[0]);
  DefaultParams(r.Veltra8Params[1]);
  DefaultConfig(r.Veltra8Config[0], 0);
  DefaultConfig(r.Veltra8Config[1], 1);
}

Main_Veltra8_GUI* Veltra8Screen() { return Slot().get(); }

void RegisterVeltra8Screen() {
  faderon::RegisterScreen(14, {[]() -> fk::Form* { return Veltra8Screen(); },
                               [] { Veltra8Screen()->display_values(); },
                               [] { Veltra8Screen()->FillFields(); }});
}

Main_Veltra8_GUI::Main_Veltra8_GUI()
    : screenkit::FittingScreen(QStringLiteral("Main_Veltra8_GUI"),
                               {QStringLiteral(" - Veltra 8"),
                                QStringLiteral("Select an Veltra 8 Program file"),
                                QStringLiteral("Save an Veltra 8 Program file")}) {
  buildLayout();
  wireCompression();
  wireControls();
  wireGraphs();
  wireTransducers();
  for (int side = 0; side < 2; ++side) {
    SldrVCG[side]->onChange = [this, side] { vcFaderChanged(side); };
  }
}

Main_Veltra8_GUI::~Main_Veltra8_GUI() { SetRedrawTarget(nullptr, this); }

void Main_Veltra8_GUI::onLoad() {
  auto& s = State();
  SetRedrawTarget(this, nullptr);
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  screenkit::fill_ramp_curve(ResponseCurves);
  s.CurrentProgram = 0;
  LeftProgram = 0;
  RightProgram = 0;
  AutoWrite = false;
  VCFaderBusy = false;
  ScreenReady = false;
  CurveColours = {0xC0FFFF, 0xFFFF, 0xC0FFC0, 0xFF00, 0xFFC0FF, 0xFF00FF, 0x80C0FF, 0x80FF};
  for (int side = 0; side < 2; ++side) {
    comboCompMode[side]->clear();
    for (const char* m : kCompressionModes) comboCompMode[side]->addItem(QString::fromLatin1(m));
  }
  for (int side = 0; side < 2; ++side) comboCompMode[side]->setListIndex(6);
  cbInput->clear();
  for (const char* in : kInputs) cbInput->addItem(QString::fromLatin1(in));
  cbInput->setText(QStringLiteral("MIC1"));
  layout_ratio_labels();
  cmdSingleTone->setVisible(false);
  cmdAutofit->setVisible(false);
  init_settings();
  if (s.SimulationMode) veltra8ResetParams();
  MultiCurveMode = false;
  InputLevel = 50;
  LbLInputLevel->setCaption(QStringLiteral("Input Level = %1 dB SPL").arg(InputLevel));
  for (int side = 0; side < 2; ++side) InputLevelFaderon[side]->setValue((InputLevel - 30) / 5);
  OptGraphOutput[0]->setValue(true);
  OptGraphOutput[1]->setValue(true);

  fk::setHeight(this, 11265);
  fk::setWidth(this, 15310);
  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  show();

  setStatus(2, screenkit::text::kSingleCurve);
  setStatus(4, screenkit::programPanelText(0));
  showPresentSides();
  label_EQ_bands();
  select_side(s.ActiveEar);
  QString readFailure;
  if (!s.SimulationMode) {
    SldrVCG[0]->setEnabled(false);
    SldrVCG[1]->setEnabled(false);
    if (Read_HA() != 0) readFailure = status(1);
    ScreenReady = false;
    FillFields();
  } else {
    SldrVCG[0]->setEnabled(true);
    SldrVCG[1]->setEnabled(true);
    draw_FR_graph(s.ActiveEar);
    Display_VC_Settings();
    draw_IO_graph();
  }
  switch_programs(s.CurrentProgram, true);
  show_ratio_value(CurrentCompressionChannel);
  show_ratio_labels();
  show_threshold_value(CurrentCompressionChannel);
  show_threshold_labels();
  // A read that failed keeps its outcome in the status bar.
  setStatus(1, readFailure.isEmpty() ? screenkit::text::kReadOk : readFailure);
  SuppressNotLoaded = true;
  ScreenReady = true;
}

void Main_Veltra8_GUI::init_settings() {
  auto& s = State();
  AutoWrite = false;
  ScreenReady = false;
  Show5080 = false;
  CheckboxAutowrite->setVisible(false);
  CheckSimRead->setVisible(false);
  if (!s.SimulationMode) {
    CheckboxAutowrite->setValueSilently(0);
    CheckSimRead->setValueSilently(0);
    AutoWrite = false;
  }
  Toolbar1->button(QStringLiteral("left"))->setValue(s.ActiveEar == 0);
  Toolbar1->button(QStringLiteral("right"))->setValue(s.ActiveEar != 0);
  if (s.UseSelectorList) {
    load_receiver_tables();
    load_mic_tables();
    select_saved_receiver();
    select_saved_mic();
  } else {
    PopulateMicModels();
    PopulateRecModels();
  }
  RightCompressionChannel = 1;
  LeftCompressionChannel = 0;
  CurrentCompressionChannel = s.ActiveEar == 0 ? 0 : 1;
}

void Main_Veltra8_GUI::onActivate() {
  if (State().ScreenTwipsPerPixelX == 12) {
    fk::setTop(FrameDetails, 40);
    fk::setTop(frameEgualizer[0], 40);
    fk::setTop(frameEgualizer[1], 40);
    fk::setTop(frmCompression[0], 280);
    fk::setTop(frmCompression[1], 280);
  }
  screenkit::FittingScreen::onActivate();
  AutoWrite = CheckboxAutowrite->value() == 1;
}

void Main_Veltra8_GUI::onUnload(bool& cancel) {
  SetRedrawTarget(nullptr, this);
  screenkit::FittingScreen::onUnload(cancel);
}

// ---- Driver calls -------------------------------------------------------------------------

int16_t Main_Veltra8_GUI::setDriverSide(int16_t side) { return Driver().Set_RL_channel(side); }

int16_t Main_Veltra8_GUI::readAid(int16_t side, int16_t program) {
  const auto& d = Driver();
  veltra8::Veltra8_Params params{};
  veltra8::Veltra8_Config config{};
  int16_t language = 0;
  int16_t code = d.Read(veltra8::readAll);
  if (code == 0) code = d.Get_params(1, &params);
  if (code == 0) code = d.Get_config(1, &config);
  if (code == 0) code = d.Get_Voice_Prompt_Language(&language);
  if (code == 0) code = d.Audio_on(program);
  if (code != 0) return code;
  const int s = side == 1 ? 1 : 0;
  Records().Veltra8Params[s] = params;
  Records().Veltra8Config[s] = config;
  State().VoicePromptLanguage[s] = language;
  return 0;
}

int16_t Main_Veltra8_GUI::handConfig(int16_t side) {
  return Driver().Set_config(1, &Records().Veltra8Config[side == 1 ? 1 : 0]);
}

int16_t Main_Veltra8_GUI::handParams(int16_t side) {
  return Driver().Set_params(1, &Records().Veltra8Params[side == 1 ? 1 : 0]);
}

int16_t Main_Veltra8_GUI::loadToAid(int16_t pages, int16_t lockFlag) {
  return LoadToAid(pages, lockFlag);
}

int16_t Main_Veltra8_GUI::lockAid() { return Driver().Lock(); }

int16_t Main_Veltra8_GUI::audioOn(int16_t program) { return Driver().Audio_on(program); }

int16_t Main_Veltra8_GUI::setActiveProgram(int16_t program) {
  return Driver().Set_active_program(program);
}

int16_t Main_Veltra8_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  veltra8::Veltra8_Response r{};
  const int16_t code = Driver().Get_FR_array(level, &r);
  std::memcpy(out.data(), r.element, sizeof r.element);
  return code;
}

screenkit::ProgramSetup Main_Veltra8_GUI::programSetup(int16_t side) const {
  const auto& c = Records().Veltra8Config[side == 1 ? 1 : 0];
  return {c.number_of_programs, c.ATC != 0, c.Switch_Mode == 1};
}

void Main_Veltra8_GUI::readProgramFile(const std::string& path) { ReadProgramFile(path); }

void Main_Veltra8_GUI::writeProgramFile(const std::string& path) { WriteProgramFile(path); }

void Main_Veltra8_GUI::LoadDefault() {
  auto& s = State();
  const int side = s.ActiveEar == 1 ? 1 : 0;
  const int p = s.CurrentProgram;
  ParamElement(side, kInputMux, p) = 0;
  ParamElement(side, kPreampGain0, p) = 4;
  ParamElement(side, kPreampGain1, p) = 4;
  for (int ch = 0; ch < 8; ++ch) {
    ParamElement(side, kC1Ratio + ch, p) = 0;
    ParamElement(side, kC1MPO + ch, p) = 2;
  }
  static const int16_t kBands[12] = {12, 15, 18, 18, 18, 18, 18, 18, 18, 18, 15, 14};
  for (int b = 0; b < 12; ++b) ParamElement(side, kBEQ1 + b, p) = kBands[b];
  ParamElement(side, kMatrixGain, p) = 27;
  ParamElement(side, kFBCEnable, p) = 1;
  ParamElement(side, kTimeConstants, p) = 7;
  s.LastResult = Driver().Set_params(1, &Records().Veltra8Params[side]);
  // Nothing is loaded into an aid in simulation, as read, load and lock are refused there.
  if (s.SimulationMode) return;
  s.LastResult = Driver().Load(veltra8::loadUpdates);
}

void Main_Veltra8_GUI::showAbout() {
  auto& s = State();
  const QString title = QString::fromStdString(s.ProgrammerTitle);
  const QString aboutTitle = QStringLiteral("About ") + title;
  if (s.SimulationMode) {
    fk::msgBox("Simulating " + title + " Version " + programVersion() + "\rFirmware Version 0.0" +
                   "\rVoice Prompts: English",
               fk::MsgButtons::OK, fk::MsgIcon::None, aboutTitle);
    return;
  }
  // The identity goes into the scratch record: the side's own record is what the re-detect
  // before a load compares against.
  auto& scratch = Records().Veltra8Detect[faderon::kScratchIdentity];
  const int side = s.RLChannel == 1 ? 1 : 0;
  int16_t code = Driver().Detect(&scratch);
  s.LastResult = code;
  if (code == 0) {
    code = Driver().Get_Voice_Prompt_Language(&s.VoicePromptLanguage[side]);
    s.LastResult = code;
  }
  if (code == 0) {
    code = Driver().Audio_on(s.CurrentProgram);
    s.LastResult = code;
  }
  QString firmware = QStringLiteral("0.0");
  QString language;
  if (code != 0) {
    fk::msgBox("error #" + QString::number(code) + " " + screenkit::errorWords(code));
  } else {
    firmware = QStringLiteral("%1.%2").arg(scratch.AlgVer_Major).arg(scratch.AlgVer_Minor);
    language = languageName(s.VoicePromptLanguage[side]);
  }
  fk::msgBox(title + " Version " + programVersion() + "\rFirmware Version " + firmware +
                 "\rVoice Prompts: " + language,
             fk::MsgButtons::OK, fk::MsgIcon::None, aboutTitle);
}

}  // namespace veltra8screen
