// The response and input/output graphs of Main_Klvd450_GUI on the kit's painter with the
// four-channel profile.
#include "faderon/state.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "screenkit/graphs/four_channel.h"

namespace kelvade450screen {

namespace g = screenkit::graphs;

// The graphs' further model runs only compute: the records were handed over by the model
// step that preceded the drawing.
void Main_Klvd450_GUI::draw_FR_graph(int16_t side) {
  (void)side;
  for (int c = 0; c < 4; ++c) Line[23 + c]->setBorderColor(g::fourChannelColours()[static_cast<size_t>(c)]);
  g::FrGraphRequest r = frGraphRequest(outputMode());
  g::applyFourChannelProfile(r);
  ModelTransfer = false;
  g::drawFrGraph(*FR_Graph, r);
  ModelTransfer = true;
}

void Main_Klvd450_GUI::draw_IO_graph() {
  g::IoGraphRequest r = ioGraphRequest(outputMode());
  g::applyFourChannelProfile(r);
  ModelTransfer = false;
  g::drawIoGraph({IO_Curve_Graph}, r);
  ModelTransfer = true;
}

void Main_Klvd450_GUI::drawGraphs() {
  draw_FR_graph(faderon::State().ActiveEar);
  draw_IO_graph();
}

void Main_Klvd450_GUI::show_input_level_labels(bool show) {
  InputLevelFader->setVisible(show);
  for (int n = 33; n <= 41; ++n) Label[n]->setVisible(show);
}

}  // namespace kelvade450screen
