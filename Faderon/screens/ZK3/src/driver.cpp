// The two platform tables of the twin screen and their driver calls: LumeqZK3 on the ZK3
// records, ZKdriver on the ZK2 records (identity in the ZK1/ZK2 identity records).
#include "faderon/error_text.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "programfiles/defaults.h"
#include "programfiles/program_files.h"
#include "screenkit/zk/zk_entries.h"
#include "zk3_screen/main_zk3_gui.h"
#include "zk3_screen/twin_platform.h"

namespace zk3screen {
namespace {

using faderon::Records;
using faderon::State;
using screenkit::zk3Driver;
using screenkit::zkDriver;

// Any side but 1, including negative values, becomes 0, so each per-side record lookup below uses
// index 0 or 1.
int sideOf(int side) { return side == 1 ? 1 : 0; }

// The parameter records of both platforms: 27 parameters of four programs each, alike but
// for parameter 11.
template <class P>
int16_t& ParamOf(P& r, int p, int program) {
  // Member pointers in parameter order, 27 entries, each naming a four-program array; the slot
  // left null is parameter 11, whose field is named differently on each platform and is answered
  // before this table is consulted.
  static constexpr int16_t (P::*kParams[kTwinParams])[4] = {
      &P::input_mux,           &P::preamp_gain,         &P::Channel_A_Ratio,     &P::Channel_B_Ratio,
      &P::Channel_C_Ratio,     &P::Channel_D_Ratio,     &P::Channel_A_threshold, &P::Channel_B_threshold,
      &P::Channel_C_threshold, &P::Channel_D_threshold, &P::Time_Constant,       nullptr,
      &P::BEQ1,                &P::BEQ2,                &P::BEQ3,                &P::BEQ4,
      &P::BEQ5,                &P::BEQ6,                &P::BEQ7,                &P::BEQ8,
      &P::BEQ9,                &P::BEQ10,               &P::BEQ11,               &P::BEQ12,
      &P::Matrix_Gain,         &P::MPO_level,           &P::FBC};
  // A program outside 0 to 3 falls back to program 0; for example, program 5 reads and writes the
  // first program's value.
  const int prog = program >= 0 && program <= 3 ? program : 0;
  // Parameter eleven returns early, so the null slot in the table is never dereferenced.
  if (p == kParamEleven) {
    // The branch is chosen at compile time, so the ZK3 record needs only Noise_Reduction and the
    // ZK2 record only Expansion; the other branch is never instantiated.
    if constexpr (std::is_same_v<P, zk3::ZK3_Params>)
      return r.Noise_Reduction[prog];
    else
      return r.Expansion[prog];
  }
  // The parameter number is not range-checked here, so callers must keep p within the table's 27
  // entries.
  return (r.*kParams[p])[prog];
}

// The active program an aid reports, as an index: outside 0 to 3, or beyond the side's
// program count, it is program 1.
int16_t ValidProgram(int16_t program, int16_t numberOfPrograms) {
  // The count is used as the highest program index allowed: with 2, programs 0 to 2 pass and 3
  // becomes 0; a count outside 0 to 3 allows up to 3.
  const int16_t last = numberOfPrograms >= 0 && numberOfPrograms <= 3 ? numberOfPrograms : 3;
  // An active program outside that range is reported as index 0.
  return program >= 0 && program <= last ? program : 0;
}

// Holds no state of its own: each call goes to LumeqZK3 through zk3Driver() and reaches the shared
// ZK3 records through Records(), with the side first passed through sideOf.
class Zk3Device final : public TwinDevice {
 public:
  int16_t setSide(int16_t side) const override { return zk3Driver().ZK3_set_RL_channel(side); }
  int16_t detect(int side) const override { return zk3Driver().ZK3_detect(&Records().ZK3Detect[sideOf(side)]); }
  // Works on copies of both records, so a failure at any step leaves the side's stored records and
  // the caller's program as they were.
  int16_t read(int side, int16_t& program) const override {
    const auto& d = zk3Driver();
    const int e = sideOf(side);
    zk3::ZK3_Params p = Records().ZK3Params[e];
    zk3::ZK3_Config c = Records().ZK3Config[e];
    int16_t active = 0;
    // The calls run in a fixed order and stop at the first nonzero code, which becomes the result:
    // read, params, config, audio on, then the active program.
    int16_t code = d.ZK3_read(-1);
    if (code == 0) code = d.ZK3_get_params(1, &p);
    if (code == 0) code = d.ZK3_get_config(1, &c);
    if (code == 0) code = d.ZK3_audio_on();
    if (code == 0) code = d.ZK3_get_active_program(&active);
    if (code != 0) return code;
    // These records are only overwritten once all five calls have returned 0.
    Records().ZK3Params[e] = p;
    Records().ZK3Config[e] = c;
    // The active program is checked against the program count in the configuration just fetched,
    // not the one stored before.
    program = ValidProgram(active, c.number_of_programs);
    return 0;
  }
  int16_t setConfig(int side) const override { return zk3Driver().ZK3_set_config(1, &Records().ZK3Config[sideOf(side)]); }
  // The configuration's bytes come first, then the parameters', in that order.
  std::vector<std::span<uint8_t>> settingsRecords(int side) const override {
    return {screenkit::recordBytes(Records().ZK3Config[sideOf(side)]), screenkit::recordBytes(Records().ZK3Params[sideOf(side)])};
  }
  std::span<const screenkit::CalibrationWord> calibrationWords() const override {
    return screenkit::ConfigCalibrationWords<zk3::ZK3_Config>();
  }
  screenkit::CalibrationWord calibrationGuardWord() const override {
    return SCREENKIT_CALIBRATION_WORD(0, zk3::ZK3_Config, write_guard);
  }
  int16_t setParams(int side) const override { return zk3Driver().ZK3_set_params(1, &Records().ZK3Params[sideOf(side)]); }
  // Loading goes through faderon's ZK3 loader with the caller's page count and lock flag, not
  // through a single driver call.
  int16_t loadToAid(int16_t pages, int16_t lockFlag) const override { return faderon::LoadToAid_ZK3(pages, lockFlag); }
  int16_t lock() const override { return zk3Driver().ZK3_lock(); }
  int16_t audioOn() const override { return zk3Driver().ZK3_audio_on(); }
  int16_t setActiveProgram(int16_t program) const override { return zk3Driver().ZK3_set_active_program(program); }
  int16_t response(int16_t level, float* out) const override { return zk3Driver().ZK3_get_FR_array(level, out); }
  int16_t setMicResponse(const float* curve) const override { return zk3Driver().ZK3_set_mic_response(curve); }
  int16_t setRecResponse(const float* curve) const override { return zk3Driver().ZK3_set_rec_response(curve); }
  int16_t lastInterfaceError() const override { return zk3Driver().ZK3_get_last_interface_error(); }
  // Detection writes into the scratch identity record, so the per-side identity records that the
  // Detect box uses are left alone.
  int16_t aboutDetect(int16_t& major, int16_t& minor) const override {
    zk3::ZK3_Detect_data& scratch = Records().ZK3Detect[faderon::kScratchIdentity];
    const int16_t code = zk3Driver().ZK3_detect(&scratch);
    // The version words are copied whatever the code is, so on a failure they hold whatever the
    // scratch record held.
    major = scratch.AlgVer_Major;
    minor = scratch.AlgVer_Minor;
    return code;
  }
  int16_t detectLines(int side, QString& lines) const override {
    const int e = sideOf(side);
    // The reference is taken before detection but reads the same record the detection refreshes,
    // so the lines show the new values.
    const zk3::ZK3_Detect_data& d = Records().ZK3Detect[e];
    const int16_t code = zk3Driver().ZK3_detect(&Records().ZK3Detect[e]);
    if (code != 0) return code;
    // Lines are separated by carriage returns; Man ID comes from the side's configuration record,
    // as last read, rather than from detection.
    lines = QStringLiteral("Man ID = %1\rPlatform ID = %2\rFirmware Version = %3.%4\rreserve 2 = %5\r")
                .arg(Records().ZK3Config[e].MANF_ID)
                .arg(d.Platform_ID)
                .arg(d.AlgVer_Major)
                .arg(d.AlgVer_Minor)
                .arg(d.reserved2);
    // The ZK3 identity record has ten manufacturer reserve words, listed as Man Reserved 1 to 10.
    const int32_t reserves[10] = {d.MANF_reserve_1, d.MANF_reserve_2, d.MANF_reserve_3, d.MANF_reserve_4,
                                  d.MANF_reserve_5, d.MANF_reserve_6, d.MANF_reserve_7, d.MANF_reserve_8,
                                  d.MANF_reserve_9, d.MANF_reserve_10};
    for (int i = 0; i < 10; ++i) lines += QStringLiteral("Man Reserved %1 = %2\r").arg(i + 1).arg(reserves[i]);
    return 0;
  }
  // The test setting through LumeqZK3 itself (platform 6, mode 1), then the records afresh.
  void setToTest(int side) const override {
    // LastResult ends up holding the code of the last call made; the chain stops at the first
    // failure.
    auto& s = State();
    const int e = sideOf(side);
    int16_t code = zk3Driver().ZK3_SetToTest(6, 1);
    s.LastResult = code;
    // Unlike read, the records are fetched straight into the stored ones, so a config failure
    // after a parameter success leaves new parameters with the old configuration.
    if (code == 0) s.LastResult = code = zk3Driver().ZK3_get_params(1, &Records().ZK3Params[e]);
    if (code == 0) s.LastResult = zk3Driver().ZK3_get_config(1, &Records().ZK3Config[e]);
  }
  int16_t& param(int side, int p, int program) const override {
    return ParamOf(Records().ZK3Params[sideOf(side)], p, program);
  }
  int16_t& numberOfPrograms(int side) const override { return Records().ZK3Config[sideOf(side)].number_of_programs; }
  int16_t& programSwitchMode(int side) const override { return Records().ZK3Config[sideOf(side)].program_switch_mode; }
  int16_t& vcMap(int side) const override { return Records().ZK3Config[sideOf(side)].VC_MAP; }
  int16_t& vcPos(int side) const override { return Records().ZK3Config[sideOf(side)].VC_pos; }
  // Both sides, 0 then 1, get default parameters; the configuration default also receives the
  // side.
  void writeDefaults() const override {
    for (int16_t side = 0; side < 2; ++side) {
      programfiles::DefaultParams_ZK3(Records().ZK3Params[side]);
      programfiles::DefaultConfig_ZK3(Records().ZK3Config[side], side);
    }
  }
  void readProgramFile(const std::string& path) const override { programfiles::ReadPgm_ZK3(path); }
  void writeProgramFile(const std::string& path) const override { programfiles::WritePgm_ZK3(path); }
};

// Mirrors Zk3Device for ZKdriver: shared ZK_ calls for side, detection, reading, locking and
// programs, ZK2_ calls for parameters and configuration, and identity held in the ZK1 identity
// records.
class Zk2Device final : public TwinDevice {
 public:
  int16_t setSide(int16_t side) const override { return zkDriver().ZK_set_RL_channel(side); }
  int16_t detect(int side) const override { return zkDriver().ZK_detect(&Records().ZK1Detect[sideOf(side)]); }
  // Same all-or-nothing order as the ZK3 read: temporaries first, stored records and program
  // changed only when every code is 0.
  int16_t read(int side, int16_t& program) const override {
    const auto& d = zkDriver();
    const int e = sideOf(side);
    zk::ZK2_Params p = Records().ZK2Params[e];
    zk::ZK2_Config c = Records().ZK2Config[e];
    int16_t active = 0;
    int16_t code = d.ZK_read(-1);
    if (code == 0) code = d.ZK2_get_params(1, &p);
    if (code == 0) code = d.ZK2_get_config(1, &c);
    if (code == 0) code = d.ZK_audio_on();
    if (code == 0) code = d.ZK_get_active_program(&active);
    if (code != 0) return code;
    Records().ZK2Params[e] = p;
    Records().ZK2Config[e] = c;
    program = ValidProgram(active, c.number_of_programs);
    return 0;
  }
  int16_t setConfig(int side) const override { return zkDriver().ZK2_set_config(1, &Records().ZK2Config[sideOf(side)]); }
  std::vector<std::span<uint8_t>> settingsRecords(int side) const override {
    return {screenkit::recordBytes(Records().ZK2Config[sideOf(side)]), screenkit::recordBytes(Records().ZK2Params[sideOf(side)])};
  }
  std::span<const screenkit::CalibrationWord> calibrationWords() const override {
    return screenkit::ConfigCalibrationWords<zk::ZK2_Config>();
  }
  screenkit::CalibrationWord calibrationGuardWord() const override {
    return SCREENKIT_CALIBRATION_WORD(0, zk::ZK2_Config, write_guard);
  }
  int16_t setParams(int side) const override { return zkDriver().ZK2_set_params(1, &Records().ZK2Params[sideOf(side)]); }
  // Loading goes through faderon's loader shared by ZK1 and ZK2.
  int16_t loadToAid(int16_t pages, int16_t lockFlag) const override { return faderon::LoadToAid_ZK12(pages, lockFlag); }
  int16_t lock() const override { return zkDriver().ZK_lock(); }
  int16_t audioOn() const override { return zkDriver().ZK_audio_on(); }
  int16_t setActiveProgram(int16_t program) const override { return zkDriver().ZK_set_active_program(program); }
  int16_t response(int16_t level, float* out) const override { return zkDriver().ZK_get_FR_array(level, out); }
  int16_t setMicResponse(const float* curve) const override { return zkDriver().ZK_set_mic_response(curve); }
  int16_t setRecResponse(const float* curve) const override { return zkDriver().ZK_set_rec_response(curve); }
  int16_t lastInterfaceError() const override { return zkDriver().ZK_get_last_interface_error(); }
  int16_t aboutDetect(int16_t& major, int16_t& minor) const override {
    // The About box uses the scratch slot of the ZK1 identity records, so the per-side detection
    // results stay intact.
    zk::ZK_Detect_data& scratch = Records().ZK1Detect[faderon::kScratchIdentity];
    const int16_t code = zkDriver().ZK_detect(&scratch);
    major = scratch.AlgVer_Major;
    minor = scratch.AlgVer_Minor;
    return code;
  }
  int16_t detectLines(int side, QString& lines) const override {
    const int e = sideOf(side);
    const zk::ZK_Detect_data& d = Records().ZK1Detect[e];
    const int16_t code = zkDriver().ZK_detect(&Records().ZK1Detect[e]);
    if (code != 0) return code;
    lines = QStringLiteral("Man ID = %1\rPlatform ID = %2\rFirmware Version = %3.%4\rreserve 2 = %5\r")
                .arg(Records().ZK2Config[e].MANF_ID)
                .arg(d.Platform_ID)
                .arg(d.AlgVer_Major)
                .arg(d.AlgVer_Minor)
                .arg(d.reserved2);
    // The ZK2 identity record has only four manufacturer reserve words.
    const int32_t reserves[4] = {d.MANF_reserve_1, d.MANF_reserve_2, d.MANF_reserve_3, d.MANF_reserve_4};
    for (int i = 0; i < 4; ++i) lines += QStringLiteral("Man Reserved %1 = %2\r").arg(i + 1).arg(reserves[i]);
    return 0;
  }
  void setToTest(int side) const override {
    auto& s = State();
    const int e = sideOf(side);
    int16_t code = zkDriver().ZK_SetToTest(1, 100);
    s.LastResult = code;
    // As on ZK3, the records are refreshed in place and LastResult keeps the code of the last call
    // made.
    if (code == 0) s.LastResult = code = zkDriver().ZK2_get_params(1, &Records().ZK2Params[e]);
    if (code == 0) s.LastResult = zkDriver().ZK2_get_config(1, &Records().ZK2Config[e]);
  }
  int16_t& param(int side, int p, int program) const override {
    return ParamOf(Records().ZK2Params[sideOf(side)], p, program);
  }
  int16_t& numberOfPrograms(int side) const override { return Records().ZK2Config[sideOf(side)].number_of_programs; }
  int16_t& programSwitchMode(int side) const override { return Records().ZK2Config[sideOf(side)].program_switch_mode; }
  int16_t& vcMap(int side) const override { return Records().ZK2Config[sideOf(side)].VC_MAP; }
  int16_t& vcPos(int side) const override { return Records().ZK2Config[sideOf(side)].VC_pos; }
  // Both sides are reset to the ZK2 defaults, the configuration default receiving the side.
  void writeDefaults() const override {
    for (int16_t side = 0; side < 2; ++side) {
      programfiles::DefaultParams_ZK2(Records().ZK2Params[side]);
      programfiles::DefaultConfig_ZK2(Records().ZK2Config[side], side);
    }
  }
  void readProgramFile(const std::string& path) const override { programfiles::ReadPgm_ZK2(path); }
  void writeProgramFile(const std::string& path) const override { programfiles::WritePgm_ZK2(path); }
};

}  // namespace

// Both the device and the table are function-local statics, built once on the first call; the
// table keeps a pointer to the device, which lives just as long.
const TwinPlatform& zk3Platform() {
  static const Zk3Device device;
  // The table is filled by a lambda that is run immediately, so it can stay const after
  // construction.
  static const TwinPlatform p = [] {
    TwinPlatform t;
    t.code = 3;
    t.formName = QStringLiteral("Main_ZK3_GUI");
    t.designCaption = QStringLiteral("Faderon Software - Mirabel NR/NR+");
    t.captionSuffix = QStringLiteral(" - Mirabel NR/NR+");
    t.openTitle = QStringLiteral("Select a Mirb NR/NR+ Program file");
    t.saveTitle = QStringLiteral("Save a Mirb NR/NR+ Program file");
    t.exitTooltip = QStringLiteral("Exit Lumeq Demonstrator");
    // Only the width differs between the platforms; the height keeps its default of 11655 twips.
    t.width = 15870;
    t.paramElevenCaption = QStringLiteral("Noise Reduction");
    t.paramElevenTexts = {"Off", "Low (7dB)", "Medium (10dB)", "High (13dB)"};
    t.rockerVc = true;
    t.rememberedMic = &faderon::ProcessState::Zk3Mic;
    t.rememberedRec = &faderon::ProcessState::Zk3Rec;
    // The kit's texts get copies of the captions, so later changes to one set do not reach the
    // other.
    t.texts.captionSuffix = t.captionSuffix;
    t.texts.openTitle = t.openTitle;
    t.texts.saveTitle = t.saveTitle;
    // "Read Error #", "Write Error #" and "Lock Error #", each with the code's words.
    t.texts.writeDetail = screenkit::FailureDetail::ErrorTextAlways;
    // Every driver call on this screen goes through this pointer.
    t.device = &device;
    return t;
  }();
  return p;
}

// Built once like the ZK3 table, with the ZK2 device and texts.
const TwinPlatform& zk2Platform() {
  static const Zk2Device device;
  static const TwinPlatform p = [] {
    TwinPlatform t;
    t.code = 2;
    t.formName = QStringLiteral("Main_ZK2_GUI");
    t.designCaption = QStringLiteral("Faderon Software - Mirabel 4C/AFC");
    t.captionSuffix = QStringLiteral(" - Mirabel 4C/AFC");
    t.openTitle = QStringLiteral("Select a Mirb 4CH Program file");
    t.saveTitle = QStringLiteral("Save a Mirb 4CH Program File");
    t.exitTooltip = QStringLiteral("Exit ");
    t.width = 15375;
    t.paramElevenCaption = QStringLiteral("Expansion");
    t.paramElevenTexts = {"Off", "40dB", "45dB", "50dB"};
    t.rockerVc = false;
    // Every ZK2-only behaviour is switched on here; the ZK3 table leaves these flags at their
    // false defaults.
    t.openEar = true;
    t.saveFrArray = true;
    t.deferredBoxes = true;
    t.trimmerDisabled = true;
    t.sharedSavedCurves = true;
    t.rememberedMic = &faderon::ProcessState::Zk2Mic;
    t.rememberedRec = &faderon::ProcessState::Zk2Rec;
    t.texts.captionSuffix = t.captionSuffix;
    t.texts.openTitle = t.openTitle;
    t.texts.saveTitle = t.saveTitle;
    // The read's box is its caller's ("Error #" and the code's words); the load's box says
    // "Error #" and the status text; the lock shows none.
    t.texts.readBoxPrefix = QStringLiteral("Error #");
    t.texts.writeBoxPrefix = QStringLiteral("Error #");
    t.texts.writeDetail = screenkit::FailureDetail::PanelAlways;
    // A lock failure shows no box on this platform.
    t.texts.lockFailureBox = false;
    t.device = &device;
    return t;
  }();
  return p;
}

// The aid may hold what no control shows: the program file's ranges are the controls'.
screenkit::FittingScreen::ReadCorrections Main_ZK3_GUI::cutToShownRanges(int16_t side) {
  // Cuts the side's records to the program file's limits for this screen's platform code; the
  // names of the cut values and whether a load is now due are passed back to the kit.
  const programfiles::FileLimitCut cut = programfiles::CutToFileLimits(platformCode(), side);
  return {QString::fromStdString(cut.named), cut.loadDue};
}

}  // namespace zk3screen
