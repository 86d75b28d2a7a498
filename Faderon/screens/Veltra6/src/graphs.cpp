// The response and input/output graphs of Main_Veltra6_GUI: the kit's graphs with the
// six-channel profile, and the equaliser band tool tips.
#include "faderon/state.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/eq_bands.h"
#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"
#include "veltra6_screen/main_veltra6_gui.h"

namespace veltra6screen {
namespace {

using faderon::State;
namespace g = screenkit::graphs;

int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

}  // namespace

// The graphs' further model runs only compute: the records were handed over by the model
// step that preceded the drawing.
void Main_Veltra6_GUI::draw_FR_graph(int16_t side) {
  if (FormLoading) return;
  fk::Canvas* picture = FR_Graph[side == 1 ? 1 : 0];
  if (!picture) return;
  g::FrGraphRequest r = frGraphRequest(OptGraphOutput[activeSide()]->value());
  r.strip = g::sixChannelStrip();
  ModelTransfer = false;
  g::drawFrGraph(*picture, r);
  ModelTransfer = true;
}

// The shown side's picture only: selecting a side draws the graphs afresh for it.
void Main_Veltra6_GUI::draw_IO_graph() {
  if (FormLoading) return;
  g::IoGraphRequest r = ioGraphRequest(OptGraphOutput[activeSide()]->value());
  r.channelPoints = g::sixChannelPoints();
  r.colours = g::sixChannelColours();
  ModelTransfer = false;
  g::drawIoGraph({IO_Curve_Graph[activeSide()]}, r);
  ModelTransfer = true;
}

void Main_Veltra6_GUI::label_EQ_bands() {
  for (int band = 1; band <= 12; ++band)
    for (int k : {band, band + 12}) vsldEQ[k]->setToolTip(g::eqBandTooltip(band));
}

}  // namespace veltra6screen
