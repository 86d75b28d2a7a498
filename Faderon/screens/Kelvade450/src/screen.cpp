// Main_Klvd450_GUI: the Kelvade450 records behind the four-channel screen's settings, the
// driver calls behind the shared procedures, the program files, the default records and the
// About box.
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "kelvade450_dialogs/frm_klvd450_config.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "programfiles/defaults.h"
#include "programfiles/program_files.h"
#include "screenkit/four_channel/trimmer_dialog.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace kelvade450screen {
namespace {

using faderon::Records;
using faderon::State;
using kelvade450::Kelvade450_Config;
using kelvade450::Kelvade450_Params;
using P = Kelvade450_Params;

// A single form slot for the process, created on first use; Klvd450Screen hands out what it holds.
fk::FormSlot<Main_Klvd450_GUI>& Slot() {
  static fk::FormSlot<Main_Klvd450_GUI> slot;
  return slot;
}

// Side 1 maps to 1 and every other value maps to 0, so indexing the two-element record arrays
// never goes out of range.
int sideOf(int16_t side) { return side == 1 ? 1 : 0; }

// The record's fields in the order of the four-channel settings.
constexpr int16_t (P::*kParams[screenkit::kFourChannelParams])[5] = {
    &P::input_mux,  &P::preamp_gain0, &P::preamp_gain1, &P::CA_ratio,   &P::CB_ratio,   &P::CC_ratio,
    &P::CD_ratio,   &P::threshold,    &P::Low_Cut,      &P::High_Cut,   &P::Noise_Reduction,
    &P::BEQ1_gain,  &P::BEQ2_gain,    &P::BEQ3_gain,    &P::BEQ4_gain,  &P::BEQ5_gain,  &P::BEQ6_gain,
    &P::BEQ7_gain,  &P::BEQ8_gain,    &P::BEQ9_gain,    &P::BEQ10_gain, &P::BEQ11_gain, &P::BEQ12_gain,
    &P::matrix_gain, &P::MPO_level,   &P::FBC_Enable,   &P::Cal_Input,  &P::Mic_Cal};

}  // namespace

// Both sides get the default params and the default configuration.
void Klvd450ResetParams() {
  auto& r = Records();
  for (int side = 0; side < 2; ++side) {
    programfiles::DefaultParams_Klvd450(r.Klvd450Params[side]);
    programfiles::DefaultConfig_Klvd450(r.Klvd450Config[side]);
  }
}

Main_Klvd450_GUI* Klvd450Screen() { return Slot().get(); }

// Registers three callbacks: the form itself, display_values and FillFields, each reaching the
// screen through the slot.
void RegisterKlvd450Screen() {
  faderon::RegisterScreen(11, {[]() -> fk::Form* { return Klvd450Screen(); },
                               [] { Klvd450Screen()->display_values(); },
                               [] { Klvd450Screen()->FillFields(); }});
}

Main_Klvd450_GUI::Main_Klvd450_GUI()
    : screenkit::FourChannelScreen(QStringLiteral("Main_Klvd450_GUI"),
                                   {QString(), QStringLiteral("Select a Program file"),
                                    QStringLiteral("Save a Program file"), QStringLiteral("Error #")},
                                   {QStringLiteral("Kelvade 450"), QStringLiteral("Kelvade 450 Programmer")}) {}

Main_Klvd450_GUI::~Main_Klvd450_GUI() = default;

// ---- The records behind the settings ------------------------------------------------------

int16_t* Main_Klvd450_GUI::fieldOf(screenkit::FourChannelParam p, int side, int program) const {
  // program must be 0 to 4 to match the five-element fields. Program 5, or a setting beyond
  // kParams, gives nullptr.
  if (p < 0 || p >= screenkit::kFourChannelParams || program < 0 || program > 4) return nullptr;
  return &(Records().Klvd450Params[sideOf(static_cast<int16_t>(side))].*kParams[p])[program];
}

int16_t* Main_Klvd450_GUI::fieldOf(screenkit::FourChannelSetting s, int side) const {
  Kelvade450_Config& c = Records().Klvd450Config[sideOf(static_cast<int16_t>(side))];
  using S = screenkit::FourChannelSetting;
  switch (s) {
    case S::NumberOfPrograms: return &c.number_of_programs;
    case S::VcMap: return &c.VC_MAP;
    case S::VcRange: return &c.VC_Range;
    case S::VcPos: return &c.VC_Pos;
    case S::TimeConstants: return &c.TimeConstants;
    case S::MicExpansion: return &c.Mic_Expansion;
  }
  // Reached only for a setting value outside the cases above, and then nullptr is returned.
  return nullptr;
}

std::string* Main_Klvd450_GUI::rememberedMic() { return &State().Kvd450Mic; }
std::string* Main_Klvd450_GUI::rememberedRec() { return &State().Kvd450Rec; }

int16_t Main_Klvd450_GUI::handMicResponse(const screenkit::transducers::Response& curve) {
  const auto r = screenkit::transducers::toDriverResponse<kelvade450::Kelvade450_Response>(curve);
  return Driver().Set_mic_response(&r);
}

int16_t Main_Klvd450_GUI::handRecResponse(const screenkit::transducers::Response& curve) {
  const auto r = screenkit::transducers::toDriverResponse<kelvade450::Kelvade450_Response>(curve);
  return Driver().Set_rec_response(&r);
}

// ---- Driver calls -------------------------------------------------------------------------

int16_t Main_Klvd450_GUI::setDriverSide(int16_t side) { return Driver().Set_RL_channel(side); }

// The whole aid into temporaries, taken only when every step answered. The aid is switched
// to the edited program before it is asked for its active one.
int16_t Main_Klvd450_GUI::readAid(int16_t side, int16_t program) {
  // The records are copied in first, so any failing step returns its code and leaves Records() and
  // CurrentProgram untouched.
  const auto& d = Driver();
  Kelvade450_Params p = Records().Klvd450Params[sideOf(side)];
  Kelvade450_Config c = Records().Klvd450Config[sideOf(side)];
  int16_t active = program;
  // Each step runs only after the one before it returned 0, so the first nonzero code is the one
  // returned.
  int16_t code = d.Read();
  if (code == 0) code = d.Get_params(1, &p);
  if (code == 0) code = d.Get_config(1, &c);
  if (code == 0) code = d.Audio_on(program);
  // active starts as the requested program, in case the driver leaves it unwritten.
  if (code == 0) code = d.Get_active_program(&active);
  if (code != 0) return code;
  Records().Klvd450Params[sideOf(side)] = p;
  Records().Klvd450Config[sideOf(side)] = c;
  State().CurrentProgram = active;
  return 0;
}

// The spacing, and each program's calibration input and value: the fitter chooses them one by
// one.
std::span<const screenkit::CalibrationWord> Main_Klvd450_GUI::calibrationWords() const {
  // There are 11 words: the spacing word, then Cal_Input for programs 0 to 4 in slots 1 to 5, then
  // Mic_Cal for programs 0 to 4 in slots 6 to 10. The leading 0 or 1 picks the record in
  // settingsRecords' order, configuration first. For example, program 2's Cal_Input lies 2 × 2 = 4
  // bytes past offsetof(Cal_Input).
  static constexpr auto kWords = [] {
    std::array<screenkit::CalibrationWord, 11> words{SCREENKIT_CALIBRATION_WORD(0, Kelvade450_Config, Dir_Spacing)};
    for (size_t p = 0; p < 5; ++p) {
      words[1 + p] = {1, offsetof(Kelvade450_Params, Cal_Input) + p * sizeof(int16_t), sizeof(int16_t)};
      words[6 + p] = {1, offsetof(Kelvade450_Params, Mic_Cal) + p * sizeof(int16_t), sizeof(int16_t)};
    }
    return words;
  }();
  return kWords;
}

std::vector<std::span<uint8_t>> Main_Klvd450_GUI::settingsRecords(int16_t side) {
  // The order, configuration then params, is the one that the record numbers in calibrationWords
  // index.
  const int s = side == 1 ? 1 : 0;
  return {screenkit::recordBytes(Records().Klvd450Config[s]),
          screenkit::recordBytes(Records().Klvd450Params[s])};
}

// The aid may hold what no control shows: the program file's ranges are the controls'.
screenkit::FittingScreen::ReadCorrections Main_Klvd450_GUI::cutToShownRanges(int16_t side) {
  // Uses the same screen number 11 that RegisterKlvd450Screen registers.
  const programfiles::FileLimitCut cut = programfiles::CutToFileLimits(11, side);
  return {QString::fromStdString(cut.named), cut.loadDue};
}

// Each of these forwards to the driver and returns its code; the record calls pass 1 as the first
// argument.
int16_t Main_Klvd450_GUI::handConfig(int16_t side) { return Driver().Set_config(1, &Records().Klvd450Config[sideOf(side)]); }
int16_t Main_Klvd450_GUI::handParams(int16_t side) { return Driver().Set_params(1, &Records().Klvd450Params[sideOf(side)]); }
int16_t Main_Klvd450_GUI::loadToAid(int16_t pages, int16_t lockFlag) { return faderon::LoadToAid_Klvd450(pages, lockFlag); }
int16_t Main_Klvd450_GUI::lockAid() { return Driver().Lock(); }
int16_t Main_Klvd450_GUI::audioOn(int16_t program) { return Driver().Audio_on(program); }
int16_t Main_Klvd450_GUI::setActiveProgram(int16_t program) { return Driver().Set_active_program(program); }

int16_t Main_Klvd450_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  // The response starts zeroed, and its elements are copied into out whatever code comes back. The
  // caller decides from the code whether to trust them, and out must hold at least sizeof
  // r.element bytes.
  kelvade450::Kelvade450_Response r{};
  const int16_t code = Driver().Get_FR_array(level, &r);
  std::memcpy(out.data(), r.element, sizeof r.element);
  return code;
}

void Main_Klvd450_GUI::writeDefaultRecords() { Klvd450ResetParams(); }

// ---- Program files ------------------------------------------------------------------------

// Whatever the file gave, the screen starts again on program 1.
void Main_Klvd450_GUI::readProgramFile(const std::string& path) {
  // A file refused opens nothing: the program shown stays.
  if (programfiles::ReadPgm_Klvd450(path) == programfiles::PgmResult::Done) switch_programs(0, false, true);
}

// The writer's result is not checked here.
void Main_Klvd450_GUI::writeProgramFile(const std::string& path) { programfiles::WritePgm_Klvd450(path); }

// ---- Dialogs ------------------------------------------------------------------------------

void Main_Klvd450_GUI::go_configID() {
  // After the dialog returns, the volume-control frame and fader are redrawn from the
  // configuration.
  ShowKlvd450Config(this);
  Display_VC_Settings(true);
}

const screenkit::TrimmerVariant* Main_Klvd450_GUI::trimmerVariant() const { return &screenkit::Klvd450Trimmers(); }

// ---- About --------------------------------------------------------------------------------

void Main_Klvd450_GUI::showAbout() {
  showFirmwareAbout(
      [](int16_t& major, int16_t& minor) {
        // The version is read from the scratch identity even when Detect returns a nonzero code;
        // the code is returned alongside it.
        auto& scratch = Records().Klvd450Detect[faderon::kScratchIdentity];
        const int16_t code = Driver().Detect(&scratch);
        major = scratch.AlgVer_Major;
        minor = scratch.AlgVer_Minor;
        return code;
      },
      [] { return Driver().Audio_on(State().CurrentProgram); });
}

}  // namespace kelvade450screen
