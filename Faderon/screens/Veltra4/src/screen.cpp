// Main_Veltra4_GUI: the Veltra4 records behind the four-channel screen's settings, the driver
// calls of each section behind the shared procedures, the mute keys, the trimmer stand-in of
// the mapped faders, the volume control, the program files, the default records and the
// About box.
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "formkit/geometry.h"
#include "programfiles/defaults.h"
#include "programfiles/program_files.h"
#include "screenkit/four_channel/trimmer_dialog.h"
#include "screenkit/texts.h"
#include "screenkit/volume_control.h"
#include "veltra4_dialogs/frm_veltra4_config.h"
#include "veltra4_screen/main_veltra4_gui.h"
#include "veltra4_screen/veltra4_driver.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace veltra4screen {

void RegisterVeltra4MdaHost();  // veltra4_mda_host.cpp

namespace {

using faderon::Records;
using faderon::State;
using screenkit::FourChannelParam;
using screenkit::Section;
using P = veltra4::Veltra4_Params;

fk::FormSlot<Main_Veltra4_GUI>& Slot() {
  static fk::FormSlot<Main_Veltra4_GUI> slot;
  return slot;
}

int sideOf(int16_t side) { return side == 1 ? 1 : 0; }

// The record's fields in the order of the four-channel settings; the Veltra4 keeps no
// calibration in its programs.
constexpr int16_t (P::*kParams[screenkit::kFourChannelParams])[5] = {
    &P::input_mux,  &P::preamp_gain0, &P::preamp_gain1, &P::C1_ratio,   &P::C2_ratio,   &P::C3_ratio,
    &P::C4_ratio,   &P::threshold,    &P::Low_Cut,      &P::High_Cut,   &P::Noise_Reduction,
    &P::BEQ1_gain,  &P::BEQ2_gain,    &P::BEQ3_gain,    &P::BEQ4_gain,  &P::BEQ5_gain,  &P::BEQ6_gain,
    &P::BEQ7_gain,  &P::BEQ8_gain,    &P::BEQ9_gain,    &P::BEQ10_gain, &P::BEQ11_gain, &P::BEQ12_gain,
    &P::matrix_gain, &P::MPO_level,   &P::FBC_Enable,   nullptr,        nullptr};

screenkit::FourChannelVariant variant() {
  screenkit::FourChannelVariant v;
  v.inputs = {"Telecoil", "MIC1 (Front)", "DAI", "MIC2 (Rear)", "Hyper Cardiod", "MIC1+DAI", "Telecoil+MIC2"};
  v.thresholdFirstDb = 40;
  v.micCalibration = false;
  return v;
}

veltra4::Veltra4_Config& configOf(int side) { return Records().Veltra4Config[side == 1 ? 1 : 0]; }
veltra4::Veltra4_Params& paramsOf(int side) { return Records().Veltra4Params[side == 1 ? 1 : 0]; }

}  // namespace

// ---- Rules of the controls -------------------------------------------------------------------

int mapped_trimmer(int16_t mapWord) { return mapWord == 1 || mapWord == 2 ? mapWord : 0; }

int16_t trimmer_position(int16_t value, int16_t max, int16_t direction) {
  const int position = direction > 0 ? max - value : value;
  return static_cast<int16_t>(std::clamp(position, 0, static_cast<int>(max)));
}

screenkit::VcFrame veltra4_vc_frame(const veltra4::Veltra4_Config& c, int16_t position) {
  const screenkit::VolumeControl vc{c.VC_Mode, c.VC_AnalogRange, c.VC_DigitalNumSteps, c.VC_DigitalStepSize};
  screenkit::VcFrame f;
  f.shown = c.VC_Enable != 0;
  f.steps = vc.numberOfSteps();
  f.bottom = screenkit::vcRangeText(vc.rangeDb());
  f.setting = screenkit::vcSettingText(static_cast<float>(position * vc.stepDb()));
  return f;
}

// ---- Life cycle ---------------------------------------------------------------------------

void Veltra4ResetParams() {
  auto& r = Records();
  for (int side = 0; side < 2; ++side) {
    programfiles::DefaultParams_Veltra4(r.Veltra4Params[side]);
    programfiles::DefaultConfig_Veltra4(r.Veltra4Config[side], -1);
  }
}

Main_Veltra4_GUI* Veltra4Screen() { return Slot().get(); }

void RegisterVeltra4Screen() {
  faderon::RegisterScreen(13, {[]() -> fk::Form* { return Veltra4Screen(); },
                               [] { Veltra4Screen()->display_values(); },
                               [] { Veltra4Screen()->FillFields(); }});
  RegisterVeltra4MdaHost();
}

Main_Veltra4_GUI::Main_Veltra4_GUI()
    : screenkit::FourChannelScreen(QStringLiteral("Main_Veltra4_GUI"),
                                   {QString(), QStringLiteral("Select a Program file"),
                                    QStringLiteral("Save a Program file"), QStringLiteral("Error #")},
                                   {QStringLiteral("Veltra 4"), QStringLiteral("Veltra 4 Programmer")}, variant()) {
  // Each side keeps the program last edited on it; a record the driver corrected is loaded as
  // corrected; a refused pass code is the caller's to report.
  rules_.sharedProgram = false;
  rules_.correctionsSucceed = true;
  rules_.passCodeRefusalBox = false;
  rules_.readBoxPanelText = false;
  rules_.readKey = {true, true, false};
  ckMicExpansionEnable->setCaption(QStringLiteral("Enable Mic Expansion"));
  if (auto* l = findChild<fk::Label*>(QStringLiteral("lblCompModeCaption")))
    l->setCaption(QStringLiteral("Compression Mode"));

  cmdMute = new fk::CommandButton(this, "cmdMute", QStringLiteral("Mute"));
  fk::place(cmdMute, 5400, 8800, 1000, 400);
  cmdAudioOn = new fk::CommandButton(this, "cmdAudioOn", QStringLiteral("UnMute"));
  fk::place(cmdAudioOn, 6550, 8800, 1000, 400);
  cmdMute->onClick = [] { Driver().Mute(); };
  cmdAudioOn->onClick = [] { Driver().Audio_on(State().CurrentProgram); };
}

Main_Veltra4_GUI::~Main_Veltra4_GUI() = default;

screenkit::Sections Main_Veltra4_GUI::sectionsOf(int16_t section) {
  switch (section) {
    case 0: return {true, true, false};
    case 1: return {false, false, true};
    case -1: return {true, true, true};
    default: return {};
  }
}

int16_t Main_Veltra4_GUI::Read_HA(int16_t section, int32_t passCode) {
  if (section < -1 || section > 1) return State().LastResult = 3;
  return FittingScreen::Read_HA(sectionsOf(section), passCode);
}

void Main_Veltra4_GUI::Write_HA(int16_t section) {
  if (section < -1 || section > 1) {
    State().LastResult = 3;
    return;
  }
  FittingScreen::Write_HA(sectionsOf(section), -1);
}

void Main_Veltra4_GUI::decode_trimmer_condition(int16_t flag) {
  if (screenkit::FrmTrimmer* d = trimmerDialog()) d->decode_trimmer_condition(flag != 0);
}

void Main_Veltra4_GUI::go_trimmer() { FourChannelScreen::otherKey(QStringLiteral("trimmer")); }

const screenkit::TrimmerVariant* Main_Veltra4_GUI::trimmerVariant() const { return &screenkit::Veltra4Trimmers(); }

void Main_Veltra4_GUI::go_configID() {
  Veltra4ConfigHooks hooks;
  hooks.switch_programs = [this](int16_t program, bool flag) { switch_programs(program, false, flag); };
  hooks.Write_HA = [this](int16_t section) { Write_HA(section); };
  hooks.display_values = [this] { display_values(); };
  hooks.showScreen = [this] { show(); };
  ShowVeltra4Config(this, std::move(hooks));
  Display_VC_Settings(true);
}

void Main_Veltra4_GUI::otherKey(const QString& key) {
  if (key == QLatin1String("trimmer"))
    go_trimmer();
  else
    FourChannelScreen::otherKey(key);
}


// ---- The records behind the settings ------------------------------------------------------

int16_t* Main_Veltra4_GUI::fieldOf(FourChannelParam p, int side, int program) const {
  if (p < 0 || p >= screenkit::kFourChannelParams || program < 0 || program > 4 || !kParams[p]) return nullptr;
  return &(paramsOf(side).*kParams[p])[program];
}

int16_t* Main_Veltra4_GUI::fieldOf(screenkit::FourChannelSetting s, int side) const {
  veltra4::Veltra4_Config& c = configOf(side);
  using S = screenkit::FourChannelSetting;
  switch (s) {
    case S::NumberOfPrograms: return &c.number_of_programs;
    case S::VcPos: return &c.VC_Pos;
    case S::TimeConstants: return &c.Time_Constants;
    // The expansion is a setting of each program: the edited program's.
    case S::MicExpansion: {
      const int16_t program = State().CurrentProgram;
      return &paramsOf(side).Expansion_Enable[program >= 0 && program <= 4 ? program : 0];
    }
    case S::VcMap:
    case S::VcRange: return nullptr;
  }
  return nullptr;
}

std::string* Main_Veltra4_GUI::rememberedMic() { return &State().Veltra4Mic; }
std::string* Main_Veltra4_GUI::rememberedRec() { return &State().Veltra4Rec; }

int16_t Main_Veltra4_GUI::handMicResponse(const screenkit::transducers::Response& curve) {
  const auto r = screenkit::transducers::toDriverResponse<Veltra4_Response>(curve);
  return Driver().Set_mic_response(&r);
}

int16_t Main_Veltra4_GUI::handRecResponse(const screenkit::transducers::Response& curve) {
  const auto r = screenkit::transducers::toDriverResponse<Veltra4_Response>(curve);
  return Driver().Set_rec_response(&r);
}

screenkit::VcFrame Main_Veltra4_GUI::vcFrame(int side, int16_t position) {
  return veltra4_vc_frame(configOf(side), position);
}

// In simulation a fader mapped to a trimmer stands in for it: the move sets the trimmer's
// position, and the trimmer map is shown again.
bool Main_Veltra4_GUI::faderStandsIn(FourChannelParam p, int16_t value) {
  if (!State().SimulationMode) return false;
  veltra4::Veltra4_Config& c = configOf(State().ActiveEar);
  int16_t word = 0;
  switch (p) {
    case screenkit::kFcThreshold: word = c.MAP_TK; break;
    case screenkit::kFcLowCut: word = c.MAP_LC; break;
    case screenkit::kFcHighCut: word = c.MAP_HC; break;
    case screenkit::kFcMpoLevel: word = c.MAP_MPO; break;
    default: return false;
  }
  const int t = mapped_trimmer(word);
  if (t == 0) return false;
  if (t == 1)
    c.T1_POS = trimmer_position(value, 6, c.T1_DIR);
  else
    c.T2_POS = trimmer_position(value, 6, c.T2_DIR);
  decode_trimmer_condition(0);
  return true;
}

screenkit::ProgramSetup Main_Veltra4_GUI::programSetup(int16_t side) const {
  const auto& c = configOf(side);
  return {c.number_of_programs, c.ATC != 0, false};
}

// ---- Driver calls -------------------------------------------------------------------------

int16_t Main_Veltra4_GUI::setDriverSide(int16_t side) { return Driver().Set_RL_channel(side); }

void Main_Veltra4_GUI::beginRead(int16_t side) {
  reading_ = Reading{};
  (void)driverFindings();  // findings of earlier hand-overs are not this read's
  reading_.p = paramsOf(side);
  reading_.c = configOf(side);
  reading_.m = Records().Veltra4MDA[sideOf(side)];
}

// One driver read of every section asked, then each record fetched.
int16_t Main_Veltra4_GUI::readSection(Section section, int16_t side, int32_t passCode, bool& passCodeRefused) {
  (void)side;
  const auto& d = Driver();
  if (!reading_.driverRead) {
    reading_.driverRead = true;
    const screenkit::Sections& asked = readingSections_;
    const bool device = asked.params || asked.config;
    const int16_t code = d.Read(device && asked.mda ? -1 : device ? 0 : 1);
    // An aid holding settings out of range is read with them corrected (90, 91, 103).
    if (code == 90 || code == 91 || code == 103)
      reading_.correction = code;
    else if (code != 0)
      return code;
  }
  int16_t code = 0;
  switch (section) {
    case Section::Params:
      code = d.Get_params(1, &reading_.p);
      reading_.params = code == 0;
      break;
    case Section::Config:
      code = d.Get_config(1, &reading_.c);
      reading_.config = code == 0;
      break;
    case Section::Mda:
      code = d.Get_MDA(passCode, 1, &reading_.m);
      passCodeRefused = code == 49;
      reading_.mda = code == 0;
      break;
  }
  return code;
}

// The aid is switched to the edited program before it is asked for its active one.
int16_t Main_Veltra4_GUI::finishRead(int16_t side) {
  (void)side;
  reading_.program = State().CurrentProgram;
  int16_t code = Driver().Audio_on(State().CurrentProgram);
  if (code == 0) code = Driver().Get_active_program(&reading_.program);
  return code;
}

void Main_Veltra4_GUI::commitRead(int16_t side) {
  // A read for the aid's calibration shows nothing of the settings it fetched (its findings
  // are dropped, not left for the next hand-over).
  readCorrected_ = false;
  programCorrected_.clear();
  const int16_t program = reading_.program >= 0 && reading_.program <= 4 ? reading_.program : 0;
  // An active program outside the five is taken as the program the read leaves active, which
  // the next Load writes.
  if (reading_.config && !readingCalibration() && (reading_.c.Active_PGM < 0 || reading_.c.Active_PGM > 4)) {
    programCorrected_ =
        QString::fromStdString(programfiles::ReadCorrectedWords("Active_PGM", reading_.c.Active_PGM, 0, 4, program));
    reading_.c.Active_PGM = program;
  }
  if (readingCalibration()) {
    (void)driverFindings();
  } else if (reading_.correction != 0) {
    readCorrected_ = true;
    QString findings = driverFindings();
    if (!programCorrected_.isEmpty())
      findings += (findings.isEmpty() ? QString() : QStringLiteral("\r")) + std::exchange(programCorrected_, {});
    fk::msgBox("The hearing aid held settings out of range; they were read corrected (" +
                   QString::number(reading_.correction) + " " + screenkit::errorWords(reading_.correction) + ")" +
                   (findings.isEmpty() ? QString() : QStringLiteral(":\r") + findings),
               fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Settings Corrected"));
  }
  auto& r = Records();
  const int i = sideOf(side);
  if (reading_.params) r.Veltra4Params[i] = reading_.p;
  if (reading_.config) r.Veltra4Config[i] = reading_.c;
  if (reading_.mda) r.Veltra4MDA[i] = reading_.m;
  State().CurrentProgram = program;
  if (i == 1)
    RightProgram = State().CurrentProgram;
  else
    LeftProgram = State().CurrentProgram;
  reading_ = Reading{};
}

// The box of the read named the driver's corrections; the active program is named in the
// read's box. A Load takes them to the aid.
screenkit::FittingScreen::ReadCorrections Main_Veltra4_GUI::cutToShownRanges(int16_t side) {
  (void)side;
  const bool program = !programCorrected_.isEmpty();
  return {std::exchange(programCorrected_, {}), std::exchange(readCorrected_, false) || program};
}

std::span<const screenkit::CalibrationWord> Main_Veltra4_GUI::calibrationWords() const {
  return screenkit::ConfigCalibrationWords<veltra4::Veltra4_Config>();
}

screenkit::CalibrationWord Main_Veltra4_GUI::calibrationGuardWord() const {
  return SCREENKIT_CALIBRATION_WORD(0, veltra4::Veltra4_Config, test);
}

std::vector<std::span<uint8_t>> Main_Veltra4_GUI::settingsRecords(int16_t side) {
  const int s = side == 1 ? 1 : 0;
  return {screenkit::recordBytes(Records().Veltra4Config[s]),
          screenkit::recordBytes(Records().Veltra4Params[s])};
}

int16_t Main_Veltra4_GUI::handConfig(int16_t side) { return Driver().Set_config(1, &configOf(side)); }
int16_t Main_Veltra4_GUI::handParams(int16_t side) { return Driver().Set_params(1, &paramsOf(side)); }

// Each hand-over's findings are taken at once (the driver's next check starts a new list).
int16_t Main_Veltra4_GUI::handSection(Section section, int16_t side) {
  int16_t code = 0;
  switch (section) {
    case Section::Config:
      handFindings_.clear();
      code = handConfig(side);
      break;
    case Section::Params: code = handParams(side); break;
    case Section::Mda: return 0;  // the editor handed the area over with Set_MDA
  }
  const QString found = driverFindings();
  if (!found.isEmpty()) handFindings_ += (handFindings_.isEmpty() ? QString() : QStringLiteral("\r")) + found;
  return code;
}

QString Main_Veltra4_GUI::correctionFindings() { return handFindings_; }

QString Main_Veltra4_GUI::driverFindings() {
  const auto& d = Driver();
  QStringList lines;
  // The driver queues a bounded number of findings; the bound guards against one that
  // never empties.
  for (int n = 0; n < 1000 && d.haveAnyParamErrors() == 1; ++n) {
    char name[64] = {};
    char text[256] = {};
    if (d.GetNextParamError(name, text) != 0) break;
    lines << QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(text);
  }
  return lines.join(QChar('\r'));
}

// The model works on copies: the driver's corrections reach the records only through a load.
int16_t Main_Veltra4_GUI::handModel(int16_t side) {
  veltra4::Veltra4_Config c = configOf(side);
  veltra4::Veltra4_Params p = paramsOf(side);
  int16_t code = Driver().Set_config(1, &c);
  if (code == 0) code = Driver().Set_params(1, &p);
  return code;
}

int16_t Main_Veltra4_GUI::loadToAid(int16_t pages, int16_t lockFlag) {
  (void)pages;
  return faderon::LoadToAid_Veltra4(0, lockFlag);
}

// Parameters and configuration always in full; the manufacturer data area alone or with them.
int16_t Main_Veltra4_GUI::loadSections(const screenkit::Sections& sections, int16_t pages) {
  (void)pages;
  const bool device = sections.params || sections.config;
  return faderon::LoadToAid_Veltra4(device && sections.mda ? -1 : device ? 0 : 1, 0);
}

// Every section is stored from what the aid holds.
int16_t Main_Veltra4_GUI::lockAid() { return Driver().Lock(-1); }
int16_t Main_Veltra4_GUI::audioOn(int16_t program) { return Driver().Audio_on(program); }
int16_t Main_Veltra4_GUI::setActiveProgram(int16_t program) { return Driver().Set_active_program(program); }

int16_t Main_Veltra4_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  Veltra4_Response r{};
  const int16_t code = Driver().Get_FR_array(level, &r);
  std::memcpy(out.data(), r.element, sizeof r.element);
  return code;
}

void Main_Veltra4_GUI::writeDefaultRecords() { Veltra4ResetParams(); }

// ---- Program files ------------------------------------------------------------------------

// Whatever the file gave, the screen starts again on program 1 (the calibration words stay).
void Main_Veltra4_GUI::readProgramFile(const std::string& path) {
  // A file refused opens nothing: the program shown stays.
  if (programfiles::ReadPgm_Veltra4(path, 0) == programfiles::PgmResult::Done) switch_programs(0, false, true);
}

void Main_Veltra4_GUI::writeProgramFile(const std::string& path) { programfiles::WritePgm_Veltra4(path); }

// ---- About --------------------------------------------------------------------------------

void Main_Veltra4_GUI::showAbout() {
  showFirmwareAbout(
      [](int16_t& major, int16_t& minor) {
        auto& scratch = Records().Veltra4Detect[faderon::kScratchIdentity];
        const int16_t code = Driver().Detect(&scratch);
        major = scratch.AlgVer_Major;
        minor = scratch.AlgVer_Minor;
        return code;
      },
      [] { return Driver().Audio_on(State().CurrentProgram); });
}

}  // namespace veltra4screen
