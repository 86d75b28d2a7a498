#include "screens.h"

#include "datalog_ui/frm_datalogging.h"
#include "faderon/screen_registry.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra8_dialogs/dlg_voice_prompt_conversions.h"
#include "veltra8_screen/main_veltra8_gui.h"

namespace faderon {

// One line per fitting screen: its registration call.
void RegisterScreens() {
  veltra6screen::RegisterVeltra6Screen();
  veltra8screen::RegisterVeltra8Screen();
  ferrinscreen::RegisterFerrinScreen();
  RegisterVoicePromptDialog(&veltra8screen::ShowVoicePromptConversions);
  // The fitting tools the screens open.
  datalog::RegisterDataLogViewer();
}

}  // namespace faderon
