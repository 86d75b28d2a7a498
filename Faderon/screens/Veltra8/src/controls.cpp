// Equaliser, gain, input and feature controls, and the buttons of the tool dialogs.
#include "veltra8_screen/main_veltra8_gui.h"

namespace veltra8screen {

void Main_Veltra8_GUI::wireControls() {}

void Main_Veltra8_GUI::show_preamp_frames(int16_t inputCode) { (void)inputCode; }

}  // namespace veltra8screen
