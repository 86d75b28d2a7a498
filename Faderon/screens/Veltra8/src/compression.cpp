// Compression channel controls: threshold, ratio and MPO faders of the eight channels, their
// value labels and captions, and the adjust-all up-downs.
#include "veltra8_screen/main_veltra8_gui.h"

namespace veltra8screen {

void Main_Veltra8_GUI::wireCompression() {}

void Main_Veltra8_GUI::layout_ratio_labels() {}
void Main_Veltra8_GUI::show_channel_captions(int16_t i) { (void)i; }
void Main_Veltra8_GUI::show_ratio_value(int16_t i) { (void)i; }
void Main_Veltra8_GUI::show_threshold_value(int16_t i) { (void)i; }
void Main_Veltra8_GUI::show_mpo_value(int16_t i) { (void)i; }
void Main_Veltra8_GUI::show_ratio_labels() {}
void Main_Veltra8_GUI::show_threshold_labels() {}
void Main_Veltra8_GUI::show_mpo_labels() {}

}  // namespace veltra8screen
