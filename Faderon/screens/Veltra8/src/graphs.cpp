// The response graph, the input/output graph and the equaliser band tool tips.
#include "veltra8_screen/main_veltra8_gui.h"

namespace veltra8screen {

void Main_Veltra8_GUI::wireGraphs() {}

void Main_Veltra8_GUI::draw_FR_graph(int16_t side) { FR_Graph[side == 1 ? 1 : 0]->clear(); }
void Main_Veltra8_GUI::draw_IO_graph() {}
void Main_Veltra8_GUI::label_EQ_bands() {}
void Main_Veltra8_GUI::show_input_level_labels(bool show) { (void)show; }

}  // namespace veltra8screen
