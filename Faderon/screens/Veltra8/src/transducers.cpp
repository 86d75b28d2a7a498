// The microphone and receiver lists: fixed tables or model folders, handed to the driver.
#include "veltra8_screen/main_veltra8_gui.h"

namespace veltra8screen {

void Main_Veltra8_GUI::wireTransducers() {}

void Main_Veltra8_GUI::load_receiver_tables() {}
void Main_Veltra8_GUI::load_mic_tables() {}
void Main_Veltra8_GUI::select_saved_receiver() {}
void Main_Veltra8_GUI::select_saved_mic() {}
void Main_Veltra8_GUI::PopulateMicModels() {}
void Main_Veltra8_GUI::PopulateRecModels() {}
void Main_Veltra8_GUI::ComboMic_Click() {}
void Main_Veltra8_GUI::ComboReceiver_Click() {}

}  // namespace veltra8screen
