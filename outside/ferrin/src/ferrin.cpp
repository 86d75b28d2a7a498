// Stand-in of the outside Ferrin library (Ferrin aids and their Tamsel variant).
#include "Ferrin.h"
#include "FerrinTest.h"

#include "ferrin.h"
#include "standin/values.h"

#include <algorithm>
#include <array>

using standin::Owned;
using standin::run;
using standin::values;

namespace {

// The starts are laid so each run ends where the next begins: 3+8=11, 11+8=19, 19+8=27 and
// 27+12=39 for the matrix word. That leaves indices 0-2 and 40-42 of the 43 outside every run, at
// the fill value 0 in both the defaults and the test setting.
constexpr int kParams = 43;
constexpr int kRatio1 = 3, kTk1 = 11, kMpo1 = 19, kBeq1 = 27, kMatrix = 39;
// These are indices into the side's extra words, which get_extra and set_extra use. extra_words in
// spec() must cover both of them.
constexpr int kVcStart = 0, kAutoSave = 1;  // extra words of a side

// Builds the one description that the shared Driver runs on for Ferrin. It covers the program and
// interface limits, one parameter record set and one configuration record set (index 0, which
// every entry below passes), and where the identity words lie.
standin::DriverSpec spec() {
  standin::DriverSpec s;
  s.programs = 5;
  s.family_status = {600};
  s.interfaces = {0, 1, 2, 3, 5};
  s.platform_ids = {10, 14, 51, 70};
  s.default_platform_id = 10;
  // This is two because kVcStart and kAutoSave are the only extra words. A third side value needs
  // a third slot here.
  s.extra_words = 2;
  // The tone limits are counts. The tests accept level 9 and frequency 7 but refuse level 10 and
  // frequency 8, so the valid range is 0 to count-1.
  s.tone_levels = 10;
  s.tone_frequencies = 8;

  standin::ParamSpec p;
  p.record.size = sizeof(ferrin::Ferrin_Params);
  p.model.matrix_gain = kMatrix;
  p.model.eq = run(kBeq1, 12);
  p.model.ratio = run(kRatio1, 8);
  p.model.threshold = run(kTk1, 8);
  p.model.mpo = run(kMpo1, 8);
  p.model.eq_top = 20;
  // MPO steps count down 2 dB from step 1. For example, step 3 gives (3-1)*2 = 4 dB below step 1,
  // as the test of the test setting checks.
  p.model.mpo_step = 2.0;
  // By default the ratios are 10, the thresholds 2, the equaliser 17 and the matrix 25. The test
  // reads that matrix value as -25 dB.
  p.defaults = values(kParams, 0, {{run(kRatio1, 8), 10}, {run(kTk1, 8), 2},
                                   {run(kBeq1, 12), 17}, {{kMatrix}, 25}});
  // The test setting: linear (ratio 0), flat (equaliser at 0 dB), MPO off.
  p.test_values = values(kParams, 0, {{run(kBeq1, 12), 20}, {{kMatrix}, 25}});
  // There is only one parameter set, so each Ferrin entry below asks for set 0.
  s.params = {p};

  standin::RecordSpec c;
  c.size = sizeof(ferrin::Ferrin_Config);
  // The driver writes owned words itself. A caller's reserved0 comes back 0, and the version words
  // come from the aid's identity.
  c.owned = {{offsetof(ferrin::Ferrin_Config, reserved0), Owned::Zero},
             {offsetof(ferrin::Ferrin_Config, AlgVer_Major), Owned::FwMajor},
             {offsetof(ferrin::Ferrin_Config, AlgVer_Minor), Owned::FwMinor}};
  // The volume-control position is the wearer's: a load leaves the aid's.
  c.aid_kept = {offsetof(ferrin::Ferrin_Config, VC_pos)};
  // Writes to the calibration words take effect only when the record's WriteGuard holds the guard
  // value. Otherwise the stored words stay as they were.
  c.calibration = {offsetof(ferrin::Ferrin_Config, Dir_Spacing),
                   offsetof(ferrin::Ferrin_Config, Cal_Input),
                   offsetof(ferrin::Ferrin_Config, Mic_Cal)};
  c.guard_offset = offsetof(ferrin::Ferrin_Config, WriteGuard);
  s.configs = {c};

  // Bytes 8-55 of the identity are the driver's: the reserved words, then the ten
  // manufacturer words.
  s.detect.size = sizeof(ferrin::Ferrin_Detect_data);
  s.detect.manf_id = offsetof(ferrin::Ferrin_Detect_data, MANF_ID);
  // The four reserved identity words start at byte 8 and lie two bytes apart.
  s.detect.reserved[0] = 8;
  s.detect.reserved[1] = 10;
  s.detect.reserved[2] = 12;
  s.detect.reserved[3] = 14;
  s.detect.manf_reserve_first = 16;
  s.detect.manf_reserve_count = 10;
  return s;
}

// This is a short name inside this file for the single instance.
standin::Driver& d() { return ferrin_instance(); }

}  // namespace

// The function-local static is built from spec() on first use, and it is the only Driver in the
// process. Tests clear its state with reset() rather than making a new one.
standin::Driver& ferrin_instance() {
  static standin::Driver driver(spec());
  return driver;
}

int16_t Ferrin_Set_interface_type(int16_t type) { return d().set_interface_type(type); }
int16_t Ferrin_Initialize(void) { return d().initialize(); }
int16_t Ferrin_Close(void) { return d().close(); }
int16_t Ferrin_Set_RL_channel(int16_t channel) { return d().set_side(channel); }
int16_t Ferrin_Set_platform_id(int16_t id) { return d().set_platform_id(id); }
int16_t Ferrin_Detect(ferrin::Ferrin_Detect_data* detect) { return d().detect(detect); }
int16_t Ferrin_Read(int16_t page) { return d().read(page); }
// Version checks happen in the Driver. The tests show version 1 accepted and version 2 refused.
int16_t Ferrin_Get_params(int16_t version, ferrin::Ferrin_Params* params) { return d().get_params(0, version, params); }
int16_t Ferrin_Set_params(int16_t version, const ferrin::Ferrin_Params* params) { return d().set_params(0, version, params); }
int16_t Ferrin_Get_config(int16_t version, ferrin::Ferrin_Config* config) { return d().get_config(0, version, config); }
int16_t Ferrin_Set_config(int16_t version, const ferrin::Ferrin_Config* config) { return d().set_config(0, version, config); }
int16_t Ferrin_GetVC_Start(int16_t* position) { return d().get_extra(kVcStart, position); }
int16_t Ferrin_SetVC_Start(int16_t position) { return d().set_extra(kVcStart, position); }
int16_t Ferrin_Get_AutoSave(int16_t* flag) { return d().get_extra(kAutoSave, flag); }
int16_t Ferrin_Set_AutoSave(int16_t flag) { return d().set_extra(kAutoSave, flag); }
int16_t Ferrin_Set_mic_response(const float* response) { return d().set_mic_response(response); }
int16_t Ferrin_Set_rec_response(const float* response) { return d().set_rec_response(response); }
int16_t Ferrin_Get_FR_array(int16_t input_level, float* response) { return d().get_fr_array(input_level, response); }
int16_t Ferrin_Load(int16_t page) { return d().load(page); }
int16_t Ferrin_Lock(void) { return d().lock(); }
int16_t Ferrin_Audio_on(int16_t program) { return d().audio_on(program); }
int16_t Ferrin_Set_active_program(int16_t program) { return d().set_active_program(program); }
// Both arguments are dropped, so every call applies the same test setting.
int16_t Ferrin_SetToTest(int16_t, int16_t) { return d().set_to_test(); }
int16_t Ferrin_SetValidationMode(int16_t mode) { return d().set_validation_mode(mode); }
int16_t Ferrin_PlayTone(int16_t frequency, int16_t level, int16_t duration) {
  return d().play_tone(frequency, level, duration);
}
int16_t Ferrin_Get_DataLog(int16_t version, ferrin::Ferrin_DataLog* log) {
  // The record is handed over as raw 32-bit words. So Ferrin_DataLog must be exactly the 504 words
  // DateCode, Clock, EventNum, EventPtr and then 500 events, in that order.
  return d().get_datalog(version, reinterpret_cast<int32_t*>(log));
}
int16_t Ferrin_Reset_DataLog(int16_t version) { return d().reset_datalog(version); }

// ---- Test-only entries ------------------------------------------------------------------------

namespace {
bool validSide(int16_t side) { return side == 0 || side == 1; }
}  // namespace

// Unlike the other test entries, a bad side counts as zero tones here instead of answering 3.
int32_t Ferrin_Test_ToneCount(int16_t side) {
  return validSide(side) ? static_cast<int32_t>(d().aid(side).tones.size()) : 0;
}

int16_t Ferrin_Test_Tone(int16_t side, int32_t index, int16_t* frequency, int16_t* level, int16_t* duration) {
  if (!validSide(side) || frequency == nullptr || level == nullptr || duration == nullptr) return zkBadArgument;
  const auto& tones = d().aid(side).tones;
  // The index is checked after the side, so an empty tone list refuses index 0 too.
  if (index < 0 || index >= static_cast<int32_t>(tones.size())) return zkBadArgument;
  *frequency = tones[index].frequency;
  *level = tones[index].level;
  *duration = tones[index].duration;
  return zkOK;
}

int16_t Ferrin_Test_ValidationMode(int16_t side) {
  // The 3 is cast so both branches of the conditional have type int16_t.
  return validSide(side) ? d().aid(side).validation_mode : static_cast<int16_t>(zkBadArgument);
}

int16_t Ferrin_Test_SetVolumePosition(int16_t side, int16_t position) {
  if (!validSide(side)) return zkBadArgument;
  // The position goes into configuration record 0. This call fails while no aid has answered on
  // the side yet, which the entry reports as 3.
  const bool set = d().set_aid_config_word(side, 0, offsetof(ferrin::Ferrin_Config, VC_pos), position);
  return set ? static_cast<int16_t>(zkOK) : static_cast<int16_t>(zkBadArgument);
}

int16_t Ferrin_Test_SetDataLog(int16_t side, const int32_t* words) {
  if (!validSide(side) || words == nullptr) return zkBadArgument;
  // The array is zeroed first. The copy then reads exactly kLogWords words from the caller, so a
  // shorter buffer is read past its end.
  std::array<int32_t, standin::kLogWords> log{};
  std::copy(words, words + standin::kLogWords, log.begin());
  d().set_aid_log(side, log);
  return zkOK;
}
