// Main_ZK1_GUI: the ZKdriver calls behind the kit's shared procedures, the default records
// and the program files.
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "programfiles/defaults.h"
#include "programfiles/program_files.h"
#include "screenkit/zk/zk_entries.h"
#include "zk1_screen/main_zk1_gui.h"
#include "zk1_screen/zk1_texts.h"

namespace zk1screen {
namespace {

using faderon::Records;
using faderon::State;
using screenkit::zkDriver;

int sideOf(int16_t side) { return side == 1 ? 1 : 0; }

}  // namespace

void Zk1ResetRecords() {
  auto& r = Records();
  for (int side = 0; side < 2; ++side) {
    programfiles::DefaultParams_ZK1(r.ZK1Params[side]);
    programfiles::DefaultConfig_ZK1(r.ZK1Config[side]);
  }
}

int16_t Main_ZK1_GUI::setDriverSide(int16_t side) { return zkDriver().ZK_set_RL_channel(side); }

// Detection (its result not looked at), then the whole aid into scratch records, taken only
// when every step and the audio answered.
int16_t Main_ZK1_GUI::readAid(int16_t side, int16_t program) {
  (void)program;
  const auto& d = zkDriver();
  const int e = sideOf(side);
  State().LastResult = d.ZK_detect(&Records().ZK1Detect[e]);
  zk::ZK_Params p = Records().ZK1Params[e];
  zk::ZK_Config c = Records().ZK1Config[e];
  int16_t code = d.ZK_read(-1);
  if (code == 0) code = d.ZK_get_params(1, &p);
  if (code == 0) code = d.ZK_get_config(1, &c);
  if (code == 0) code = d.ZK_audio_on();
  if (code != 0) return code;
  Records().ZK1Params[e] = p;
  Records().ZK1Config[e] = c;
  State().SpecialMode = c.MANF_ID == kSpecialManufacturer;
  TrimmerDirections[static_cast<size_t>(e)] = {c.trim_dir_1, c.trim_dir_2, c.trim_dir_3, c.trim_dir_4};
  return 0;
}

// The aid may hold what no control shows: the program file's ranges are the controls'. The
// trimmer directions kept from the read follow the record.
screenkit::FittingScreen::ReadCorrections Main_ZK1_GUI::cutToShownRanges(int16_t side) {
  const programfiles::FileLimitCut cut = programfiles::CutToFileLimits(1, side);
  const zk::ZK_Config& c = Records().ZK1Config[sideOf(side)];
  TrimmerDirections[static_cast<size_t>(sideOf(side))] = {c.trim_dir_1, c.trim_dir_2, c.trim_dir_3, c.trim_dir_4};
  return {QString::fromStdString(cut.named), cut.loadDue};
}

int16_t Main_ZK1_GUI::handConfig(int16_t side) { return zkDriver().ZK_set_config(1, &Records().ZK1Config[sideOf(side)]); }
int16_t Main_ZK1_GUI::handParams(int16_t side) { return zkDriver().ZK_set_params(1, &Records().ZK1Params[sideOf(side)]); }
int16_t Main_ZK1_GUI::loadToAid(int16_t pages, int16_t lockFlag) { return faderon::LoadToAid_ZK12(pages, lockFlag); }
int16_t Main_ZK1_GUI::lockAid() { return zkDriver().ZK_lock(); }
int16_t Main_ZK1_GUI::audioOn(int16_t program) {
  (void)program;
  return zkDriver().ZK_audio_on();
}
int16_t Main_ZK1_GUI::setActiveProgram(int16_t program) { return zkDriver().ZK_set_active_program(program); }

int16_t Main_ZK1_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  return zkDriver().ZK_get_FR_array(level, out.data());
}

void Main_ZK1_GUI::afterDeviceFailure(screenkit::DeviceOp op) {
  (void)op;
  (void)zkDriver().ZK_get_last_interface_error();
}

screenkit::ProgramSetup Main_ZK1_GUI::programSetup(int16_t side) const {
  const zk::ZK_Config& c = Records().ZK1Config[sideOf(side)];
  return {c.number_of_programs, false, c.program_switch_mode != 0};
}

void Main_ZK1_GUI::writeDefaultRecords() { Zk1ResetRecords(); }

// The reader hands the records to the driver; the screen shows them again.
void Main_ZK1_GUI::readProgramFile(const std::string& path) {
  programfiles::ReadPgm_ZK1(path);
  display_values();
}

void Main_ZK1_GUI::writeProgramFile(const std::string& path) { programfiles::WritePgm_ZK1(path); }

}  // namespace zk1screen
