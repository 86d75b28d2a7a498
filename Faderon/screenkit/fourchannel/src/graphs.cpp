// The response and input/output graphs of the four-channel screens on the kit's painter with
// the four-channel profile.
#include "faderon/state.h"
#include "screenkit/four_channel/four_channel_screen.h"
#include "screenkit/graphs/four_channel.h"

namespace screenkit {

namespace g = graphs;

void FourChannelScreen::draw_FR_graph(int16_t side) {
  (void)side;
  drawProfileFrGraph(g::fourChannelProfile(), *FR_Graph, outputMode(), Line, 23);
}

void FourChannelScreen::draw_IO_graph() { drawProfileIoGraph(g::fourChannelProfile(), *IO_Curve_Graph, outputMode()); }

void FourChannelScreen::drawGraphs() {
  draw_FR_graph(faderon::State().ActiveEar);
  draw_IO_graph();
}

void FourChannelScreen::show_input_level_labels(bool show) {
  InputLevelFader->setVisible(show);
  for (int n = 33; n <= 41; ++n) Label[n]->setVisible(show);
}

}  // namespace screenkit
