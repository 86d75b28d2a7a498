// The configuration dialog key.
#include "veltra8_screen/main_veltra8_gui.h"

#include "veltra8_dialogs/frm_veltra8_config.h"

namespace veltra8screen {

void Main_Veltra8_GUI::go_configID() {
  ConfigScreenHooks hooks;
  hooks.screen = this;
  hooks.switch_programs = [this](int16_t program, bool showAlert) { switch_programs(program, showAlert); };
  hooks.Write_HA = [this](int16_t pages) { return Write_HA(pages); };
  hooks.display_values = [this] { display_values(); };
  hooks.showScreen = [this] { show(); };
  // The dialog may move the focus over the faders; the channel shown is kept.
  const int16_t channel = CurrentCompressionChannel;
  ShowVeltra8Config(this, std::move(hooks));
  CurrentCompressionChannel = channel;
  repaintModel();
}

}  // namespace veltra8screen
