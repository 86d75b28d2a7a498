/*
 * Connects the Veltra8 screen to the rest of Faderon. With program files built in, default records
 * and program-file reading and writing come from that library. Without them, the records are
 * zeroed, the config keeps only the side's selected manufacturer, and program-file calls do
 * nothing. One static pointer names the screen the program-file readers redraw after reading. The
 * load sequence is passed on to the device layer.
 */
#include "links.h"

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "faderon_device/device.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"

#ifdef VELTRA8_SCREEN_HAS_PROGRAMFILES
#include "programfiles/defaults.h"
#include "programfiles/handover.h"
#include "programfiles/program_files.h"
#endif

namespace veltra8screen {
namespace {

// Function-local static; it stays null until a screen registers itself on load.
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

// A null screen clears the target only when `leaving` is the current target, so a screen that
// replaced it stays registered. The hook reads the target when it runs, not when it is set.
void SetRedrawTarget(Main_Veltra8_GUI* screen, Main_Veltra8_GUI* leaving) {
  if (screen) {
    RedrawTarget() = screen;
  } else if (RedrawTarget() == leaving) {
    RedrawTarget() = nullptr;
  }
#ifdef VELTRA8_SCREEN_HAS_PROGRAMFILES
  if (RedrawTarget())
    programfiles::SetRedrawHook([] {
      if (RedrawTarget()) RedrawTarget()->display_values();
    });
  else
    programfiles::SetRedrawHook(nullptr);
#endif
}

int16_t LoadToAid(int16_t pages, int16_t lockFlag) {
  return faderon::LoadToAid_Veltra8(pages, lockFlag);
}

}  // namespace veltra8screen
