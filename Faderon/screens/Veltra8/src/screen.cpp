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

// Holds the single form instance that Veltra8Screen returns.
fk::FormSlot<Main_Veltra8_GUI>& Slot() {
  static fk::FormSlot<Main_Veltra8_GUI> slot;
  return slot;
}

// Codes 0 to 5 index the table; any other code gives empty text, so the About box shows no
// voice-prompt language.
QString languageName(int16_t code) {
  static const char* const names[6] = {"English custom", "English", "Russian",
                                       "Turkish",        "Chinese", "German"};
  return code >= 0 && code <= 5 ? QString::fromLatin1(names[code]) : QString();
}

QString programVersion() { return screenkit::programVersionNumbers(); }

void muteResult(int16_t code) {
  State().LastResult = code;
  if (code != 0)
    fk::msgBox(QStringLiteral("Mute error # ") + QString::number(code) + QStringLiteral(" ") + screenkit::errorWords(code));
}

}  // namespace

// The parameter record is viewed as int16_t words laid out by parameter, with 5 programs per
// parameter; for example, param 2 at program 3 is word 13. Neither index is range-checked.
int16_t& ParamElement(int side, int param, int program) {
  auto* words = reinterpret_cast<int16_t*>(&Records().Veltra8Params[side == 1 ? 1 : 0]);
  return words[program + 5 * param];
}

// The record must be exactly 5 program words for each eight-channel parameter, or the indexing
// above would run past or short of it.
static_assert(sizeof(veltra8::Veltra8_Params) == 2 * 5 * screenkit::kEightChannelParams);

// Both sides get default parameters and default configs; each config is given its own side number.
void veltra8ResetParams() {
  auto& r = Records();
  DefaultParams(r.Veltra8Params[0]);
  DefaultParams(r.Veltra8Params[1]);
  DefaultConfig(r.Veltra8Config[0], 0);
  DefaultConfig(r.Veltra8Config[1], 1);
}

Main_Veltra8_GUI* Veltra8Screen() { return Slot().get(); }

// Platform code 14 gets three launchers: the form, display_values and FillFields. Each calls
// Veltra8Screen() when it runs, so each uses the current instance.
void RegisterVeltra8Screen() {
  faderon::RegisterScreen(14, {[]() -> fk::Form* { return Veltra8Screen(); },
                               [] { Veltra8Screen()->display_values(); },
                               [] { Veltra8Screen()->FillFields(); }});
}

Main_Veltra8_GUI::Main_Veltra8_GUI()
    : screenkit::EightChannelScreen(QStringLiteral("Main_Veltra8_GUI"),
                                    {QStringLiteral(" - Veltra 8"),
                                     QStringLiteral("Select an Veltra 8 Program file"),
                                     QStringLiteral("Save an Veltra 8 Program file")}) {
  // Each side gets Mute and UnMute buttons inside its equaliser frame, and its volume fader is
  // wired to vcFaderChanged.
  setCaption(QStringLiteral("Faderon Software - Veltra8 Amplifier"));
  for (int side = 0; side < 2; ++side) {
    fk::Frame* eq = frameEgualizer[side];
    auto* mute = cmdMute.add(side, new fk::CommandButton(eq, "cmdMute", "Mute", side));
    fk::place(mute, 120, 3150, 850, 380);
    auto* unmute = cmdAudioOn.add(side, new fk::CommandButton(eq, "cmdAudioOn", "UnMute", side));
    fk::place(unmute, 1020, 3150, 850, 380);
    mute->onClick = [] { muteResult(Driver().Mute()); };
    unmute->onClick = [] { muteResult(Driver().Audio_on(State().CurrentProgram)); };
    SldrVCG[side]->onChange = [this, side] { vcFaderChanged(side); };
  }
}

// Clears the redraw target only if it still points at this screen.
Main_Veltra8_GUI::~Main_Veltra8_GUI() { SetRedrawTarget(nullptr, this); }

// The screen becomes the redraw target, and the busy flag is cleared before the base load runs, so
// volume-fader moves are handled from the start.
void Main_Veltra8_GUI::onLoad() {
  SetRedrawTarget(this, nullptr);
  VCFaderBusy = false;
  screenkit::EightChannelScreen::onLoad();
}

void Main_Veltra8_GUI::beforeOpeningRead() {
  // The volume fader moves only in simulation.
  const bool simulation = State().SimulationMode;
  SldrVCG[0]->setEnabled(simulation);
  SldrVCG[1]->setEnabled(simulation);
}

void Main_Veltra8_GUI::onUnload(bool& cancel) {
  SetRedrawTarget(nullptr, this);
  screenkit::FittingScreen::onUnload(cancel);
}

// ---- Driver calls -------------------------------------------------------------------------

int16_t Main_Veltra8_GUI::setDriverSide(int16_t side) { return Driver().Set_RL_channel(side); }

// The five driver steps stop at the first non-zero code. The side's params, config and language
// are replaced only when all five succeed, so a failed read leaves the stored records untouched.
// The last step turns the audio on at `program`.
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

std::span<const screenkit::CalibrationWord> Main_Veltra8_GUI::calibrationWords() const {
  return screenkit::ConfigCalibrationWords<veltra8::Veltra8_Config>();
}

screenkit::CalibrationWord Main_Veltra8_GUI::calibrationGuardWord() const {
  return SCREENKIT_CALIBRATION_WORD(0, veltra8::Veltra8_Config, test);
}

// Config bytes first, then parameter bytes, both for the chosen side.
std::vector<std::span<uint8_t>> Main_Veltra8_GUI::settingsRecords(int16_t side) {
  const int s = side == 1 ? 1 : 0;
  return {screenkit::recordBytes(Records().Veltra8Config[s]),
          screenkit::recordBytes(Records().Veltra8Params[s])};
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

// `out` is overwritten with the returned curve whatever code the driver gives.
int16_t Main_Veltra8_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  veltra8::Veltra8_Response r{};
  const int16_t code = Driver().Get_FR_array(level, &r);
  std::memcpy(out.data(), r.element, sizeof r.element);
  return code;
}

// Program count, ATC on when non-zero, and the switch flag set only for Switch_Mode 1.
screenkit::ProgramSetup Main_Veltra8_GUI::programSetup(int16_t side) const {
  const auto& c = Records().Veltra8Config[side == 1 ? 1 : 0];
  return {c.number_of_programs, c.ATC != 0, c.Switch_Mode == 1};
}

void Main_Veltra8_GUI::readProgramFile(const std::string& path) { ReadProgramFile(path); }

void Main_Veltra8_GUI::writeProgramFile(const std::string& path) { WriteProgramFile(path); }

void Main_Veltra8_GUI::writeDefaultRecords() { veltra8ResetParams(); }

// The side's record starts with param 0, program 0, so this is the base of its whole word array.
int16_t* Main_Veltra8_GUI::paramWords(int side) { return &ParamElement(side, 0, 0); }

int16_t Main_Veltra8_GUI::setMicResponse(const screenkit::Curve& curve) {
  veltra8::Veltra8_Response r{};
  std::memcpy(r.element, curve.data(), sizeof r.element);
  return Driver().Set_mic_response(&r);
}

int16_t Main_Veltra8_GUI::setRecResponse(const screenkit::Curve& curve) {
  veltra8::Veltra8_Response r{};
  std::memcpy(r.element, curve.data(), sizeof r.element);
  return Driver().Set_rec_response(&r);
}

std::string& Main_Veltra8_GUI::rememberedMic() { return State().Veltra8Mic; }
std::string& Main_Veltra8_GUI::rememberedRec() { return State().Veltra8Rec; }

// Loads only the updated pages, with loadUpdates, unlike readAid's readAll.
int16_t Main_Veltra8_GUI::loadChangedPages() { return Driver().Load(veltra8::loadUpdates); }

void Main_Veltra8_GUI::showAbout() {
  auto& s = State();
  const QString title = QString::fromStdString(s.ProgrammerTitle);
  const QString aboutTitle = QStringLiteral("About ") + title;
  // Simulation shows fixed firmware 0.0 and English prompts without calling the driver.
  if (s.SimulationMode) {
    fk::msgBox("Simulating " + title + " Version " + programVersion() + "\rFirmware Version 0.0" +
                   "\rVoice Prompts: English",
               fk::MsgButtons::OK, fk::MsgIcon::None, aboutTitle);
    return;
  }
  // The identity goes into the scratch record: the side's own record is what the re-detect
  // before a load compares against.
  auto& scratch = Records().Veltra8Detect[faderon::kScratchIdentity];
  // The side for the language comes from RLChannel, not from ActiveEar.
  const int side = s.RLChannel == 1 ? 1 : 0;
  // Detect, the language read and the audio turn-on run in turn, each result stored in LastResult,
  // stopping at the first failure. After an error message the About box still appears, with
  // firmware 0.0 and no language.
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
    // The firmware text is major.minor from the scratch identity; for example, 2 and 5 give "2.5".
    firmware = QStringLiteral("%1.%2").arg(scratch.AlgVer_Major).arg(scratch.AlgVer_Minor);
    language = languageName(s.VoicePromptLanguage[side]);
  }
  fk::msgBox(title + " Version " + programVersion() + "\rFirmware Version " + firmware +
                 "\rVoice Prompts: " + language,
             fk::MsgButtons::OK, fk::MsgIcon::None, aboutTitle);
}

}  // namespace veltra8screen
