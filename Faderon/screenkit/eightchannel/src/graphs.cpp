// The response graph, the input/output graph, the input-level fader, the display-mode
// options and the equaliser band tool tips.
#include "faderon/state.h"
#include "screenkit/graphs/eq_bands.h"
#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"
#include "screenkit/eight_channel/eight_channel_screen.h"

namespace screenkit {
namespace {

using faderon::State;
namespace g = screenkit::graphs;

// Any ActiveEar other than 1 gives side 0.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

// A missing Output option reads as Gain mode, so the graphs fall back to gain.
bool outputShown(const EightChannelScreen& s) {
  fk::OptionButton* o = s.OptGraphOutput[activeSide()];
  return o && o->value();
}

}  // namespace

// Both sides are wired, and each control is tested for null before its handler is set.
void EightChannelScreen::wireGraphs() {
  for (int side = 0; side < 2; ++side) {
    if (fk::Fader* f = InputLevelFaderon[side]) {
      f->onChange = [this, f] {
        // A fader move redraws only the response graph; the input/output graph is left as it was.
        InputLevel = g::inputLevelOfFader(f->value());
        modeller(InputLevel);
        draw_FR_graph(State().ActiveEar);
      };
    }
    // Gain and Output share one handler, because either choice changes both graphs.
    auto optionClicked = [this] {
      modeller(InputLevel);
      draw_FR_graph(State().ActiveEar);
      draw_IO_graph();
    };
    if (OptGraphGain[side]) OptGraphGain[side]->onClick = optionClicked;
    if (OptGraphOutput[side]) OptGraphOutput[side]->onClick = optionClicked;
    // A click on the input/output canvas is given a handler that does nothing.
    if (IO_Curve_Graph[side]) IO_Curve_Graph[side]->onClick = [] {};
  }
}

void EightChannelScreen::draw_FR_graph(int16_t side) {
  // With no canvas for the side, nothing is drawn.
  fk::Canvas* picture = FR_Graph[side == 1 ? 1 : 0];
  if (!picture) return;
  g::FrGraphRequest r = frGraphRequest(outputShown(*this));
  // The colours are copied on every draw, so a change to CurveColours shows on the next redraw.
  r.strip.colours.assign(CurveColours.begin(), CurveColours.end());
  g::drawFrGraph(*picture, r);
}

// The shown side's picture only: selecting a side draws the graphs afresh for it.
void EightChannelScreen::draw_IO_graph() {
  g::IoGraphRequest r = ioGraphRequest(outputShown(*this));
  r.colours.assign(CurveColours.begin(), CurveColours.end());
  g::drawIoGraph({IO_Curve_Graph[activeSide()]}, r);
}

void EightChannelScreen::label_EQ_bands() {
  // Band b's tooltip goes on both vsldEQ[b] and vsldEQ[b + 12], e.g. band 3 on faders 3 and 15.
  for (int band = 1; band <= 12; ++band) {
    for (int k : {band, band + 12})
      if (fk::Fader* f = vsldEQ[k]) f->setToolTip(g::eqBandTooltip(band));
  }
}

void EightChannelScreen::show_input_level_labels(bool show) {
  for (int side = 0; side < 2; ++side) {
    if (InputLevelFaderon[side]) InputLevelFaderon[side]->setVisible(show);
    if (Label33[side]) Label33[side]->setVisible(show);
  }
  // The scale holds sixteen labels, eight for each side, and all of them follow the same flag.
  for (const auto& [index, label] : lblInputLevelScale) label->setVisible(show);
}

}  // namespace screenkit
