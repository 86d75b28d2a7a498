// The response and input/output graphs of the four-channel screens on the kit's painter with
// the four-channel profile.
#include "faderon/state.h"
#include "screenkit/four_channel/four_channel_screen.h"
#include "screenkit/graphs/four_channel.h"

namespace screenkit {

namespace g = graphs;

// The graphs' further model runs only compute: the records were handed over by the model
// step that preceded the drawing.
void FourChannelScreen::draw_FR_graph(int16_t side) {
  (void)side;
  for (int c = 0; c < 4; ++c) Line[23 + c]->setBorderColor(g::fourChannelColours()[static_cast<size_t>(c)]);
  g::FrGraphRequest r = frGraphRequest(outputMode());
  g::applyFourChannelProfile(r);
  ModelTransfer = false;
  g::drawFrGraph(*FR_Graph, r);
  ModelTransfer = true;
}

void FourChannelScreen::draw_IO_graph() {
  g::IoGraphRequest r = ioGraphRequest(outputMode());
  g::applyFourChannelProfile(r);
  ModelTransfer = false;
  g::drawIoGraph({IO_Curve_Graph}, r);
  ModelTransfer = true;
}

void FourChannelScreen::drawGraphs() {
  draw_FR_graph(faderon::State().ActiveEar);
  draw_IO_graph();
}

void FourChannelScreen::show_input_level_labels(bool show) {
  InputLevelFader->setVisible(show);
  for (int n = 33; n <= 41; ++n) Label[n]->setVisible(show);
}

}  // namespace screenkit
