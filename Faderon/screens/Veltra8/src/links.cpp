#include "links.h"

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "sysclock/clock.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"

#ifdef VELTRA8_SCREEN_HAS_PROGRAMFILES
#include "programfiles/defaults.h"
#include "programfiles/handover.h"
#include "programfiles/program_files.h"
#endif

namespace veltra8screen {
namespace {

Main_Veltra8_GUI*& RedrawTarget() {
  static Main_Veltra8_GUI* target = nullptr;
  return target;
}

}  // namespace

#ifdef VELTRA8_SCREEN_HAS_PROGRAMFILES
void DefaultParams(veltra8::Veltra8_Params& params) { programfiles::DefaultParams_8ch(params); }
void DefaultConfig(veltra8::Veltra8_Config& config, int16_t side) {
  programfiles::DefaultConfig_Veltra8(config, side);
}
void ReadProgramFile(const std::string& path) { programfiles::ReadPgm_Veltra8(path, 0); }
void WriteProgramFile(const std::string& path) { programfiles::WritePgm_Veltra8(path); }
#else
void DefaultParams(veltra8::Veltra8_Params& params) { params = {}; }
void DefaultConfig(veltra8::Veltra8_Config& config, int16_t side) {
  config = {};
  config.MANF_ID = faderon::State().SelectedManufacturer[side == 1 ? 1 : 0];
}
void ReadProgramFile(const std::string&) {}
void WriteProgramFile(const std::string&) {}
#endif

void SetRedrawTarget(Main_Veltra8_GUI* screen, Main_Veltra8_GUI* leaving) {
  if (screen) {
    RedrawTarget() = screen;
  } else if (RedrawTarget() == leaving) {
    RedrawTarget() = nullptr;
  }
#ifdef VELTRA8_SCREEN_HAS_PROGRAMFILES
  auto& h = programfiles::Handover(programfiles::Driver::Veltra8);
  h.Set_params = [](int16_t v, void* r) {
    return Driver().Set_params(v, static_cast<const veltra8::Veltra8_Params*>(r));
  };
  h.Set_config = [](int16_t v, void* r) {
    return Driver().Set_config(v, static_cast<const veltra8::Veltra8_Config*>(r));
  };
  if (RedrawTarget())
    programfiles::SetRedrawHook([] {
      if (RedrawTarget()) RedrawTarget()->display_values();
    });
  else
    programfiles::SetRedrawHook(nullptr);
#endif
}

int16_t LoadToAid(int16_t pages, int16_t lockFlag) {
  auto& s = faderon::State();
  auto& r = faderon::Records();
  const auto& d = Driver();
  const int side = s.ActiveEar == 1 ? 1 : 0;
  // Re-detect into the scratch identity; the side's own record stays the baseline.
  int16_t redetect = 0;
  auto& scratch = r.Veltra8Detect[faderon::kScratchIdentity];
  s.LastResult = d.Detect(&scratch);
  if (s.LastResult == 0) {
    if (scratch.MANF_ID != r.Veltra8Detect[side].MANF_ID)
      redetect = 96;
    else if (scratch.Platform_ID != r.Veltra8Detect[side].Platform_ID)
      redetect = 97;
  }
  s.LastResult = d.Set_config(1, &r.Veltra8Config[side]);
  s.LastResult = redetect;
  if (redetect != 0) {
    fk::msgBox(QStringLiteral(
        "Connected hearing aid has changed since last detect.  Redetect the aid before loading"));
    return redetect;
  }
  s.LastResult = d.Load(pages);
  if (lockFlag == -1) {
    sysclock::sleep_ms(750);
    if (s.LastResult != 0) return s.LastResult;
    s.LastResult = d.Lock();
  }
  if (s.LastResult == 0) d.Audio_on(s.CurrentProgram);
  return s.LastResult;
}

}  // namespace veltra8screen
