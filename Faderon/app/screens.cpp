/*
 * Registers each platform's fitting screen with the screen registry and hands the Brisko and
 * Veltra8 screens their dialogs as function pointers. main calls RegisterScreens once before
 * faderon::Main starts the program; the first-start test clears the registry and calls it again
 * for each case.
 */
#include "screens.h"

#include "brisko_dialogs/frm_brisko_config.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/screen_registry.h"
#include "faderon_tools/register_tools.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "quorl_screen/main_quorl_gui.h"
#include "veltra4_screen/main_veltra4_gui.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra8_dialogs/dlg_voice_prompt_conversions.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "zk1_screen/main_zk1_gui.h"
#include "zk3_screen/main_zk3_gui.h"

namespace faderon {

// One line per fitting screen: its registration call; then the tools that the screens open.
void RegisterScreens() {
  veltra6screen::RegisterVeltra6Screen();
  veltra8screen::RegisterVeltra8Screen();
  ferrinscreen::RegisterFerrinScreen();
  kelvade450screen::RegisterKlvd450Screen();
  veltra4screen::RegisterVeltra4Screen();
  zk1screen::RegisterZk1Screen();
  zk3screen::RegisterZk3Screen();
  // The ZK2 screen's registration is reached through the zk3screen namespace.
  zk3screen::RegisterZk2Screen();
  quorlscreen::RegisterQuorlScreen();
  briskoscreen::RegisterBriskoScreen();
  // Only the function's address is stored here; the screen invokes it later when it opens its
  // configuration dialog.
  briskoscreen::SetBriskoConfigDialog(&briskoscreen::ShowBriskoConfig);
  RegisterVoicePromptDialog(&veltra8screen::ShowVoicePromptConversions);
  tools::RegisterTools();
}

}  // namespace faderon
