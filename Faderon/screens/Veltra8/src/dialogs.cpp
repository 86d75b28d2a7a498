// The configuration dialog key.
#include "veltra8_screen/main_veltra8_gui.h"

namespace veltra8screen {

void Main_Veltra8_GUI::go_configID() {}

}  // namespace veltra8screen
