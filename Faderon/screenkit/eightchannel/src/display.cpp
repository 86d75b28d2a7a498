// What the records show on the screen: FillFields, the side frames, and the eight-channel part
// of display_values.
#include "faderon/state.h"
#include "formkit/geometry.h"
#include "screenkit/eight_channel/eight_channel_screen.h"


namespace screenkit {
namespace {

using faderon::State;

// Any ActiveEar other than 1 gives side 0, so the result always indexes one of the two per-side
// control arrays.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

}  // namespace

void EightChannelScreen::FillFields() {
  // ScreenReady is held false while the controls are set, then given back its earlier value rather
  // than forced true, so a caller that had it off keeps it off.
  const bool kept = ScreenReady;
  ScreenReady = false;
  const int side = activeSide();
  const int p = State().CurrentProgram;
  // paramElement reads word program + 5 * param of the side's record, e.g. param 3 of program 2 is
  // word 17.
  auto v = [&](int param) { return static_cast<int>(paramElement(side, param, p)); };
  // A code the list has no entry for shows none, never the entry shown before.
  const int input = input_code_to_index(static_cast<int16_t>(v(kInputMux)));
  if (input >= 0 && input < cbInput->listCount())
    cbInput->setListIndex(input);
  else
    cbInput->setListIndexSilently(-1);
  SldrPAG1->setValue(v(kPreampGain0));
  SldrPAG2->setValue(v(kPreampGain1));
  SldrMainGain[side]->setValue(v(kMatrixGain));
  // EQ faders are numbered 1 to 24: side 0 uses 1 to 12, side 1 uses 13 to 24, so band index 0 of
  // side 1 is vsldEQ[13].
  for (int b = 0; b < 12; ++b) vsldEQ[12 * side + b + 1]->setValue(v(kBEQ1 + b));
  // Channel controls interleave the sides at 2n + side, e.g. channel index 3 of side 1 is element
  // 7.
  for (int n = 0; n < 8; ++n) hsldTK[2 * n + side]->setValue(v(kC1TK + n));
  for (int n = 0; n < 8; ++n) vsldCR[2 * n + side]->setValue(v(kC1Ratio + n));
  for (int n = 0; n < 8; ++n) SldrMPO[2 * n + side]->setValue(v(kC1MPO + n));
  hsldNoiseRed->setValue(v(kNoiseReduction));
  comboCompMode[side]->setListIndex(v(kTimeConstants));
  ScreenReady = kept;
  // Captions are drawn after ScreenReady is restored, for the channel sideChanging last selected.
  show_channel_captions(CurrentCompressionChannel);
}

void EightChannelScreen::refreshFaderTexts() {
  // The base texts go first, then the channel captions on top of them.
  FittingScreen::refreshFaderTexts();
  show_channel_captions(CurrentCompressionChannel);
}

void EightChannelScreen::showSettings() {
  Display_VC_Settings();
  chkFBEnable->setValue(paramElement(activeSide(), kFBCEnable, State().CurrentProgram));
  show_channel_captions(CurrentCompressionChannel);
}

void EightChannelScreen::afterDisplay() { FrameDetails->setVisible(true); }

void EightChannelScreen::drawGraphs() {
  draw_FR_graph(State().ActiveEar);
  draw_IO_graph();
}

void EightChannelScreen::repaintModel() {
  show_channel_captions(CurrentCompressionChannel);
  modeller(InputLevel);
  draw_FR_graph(State().ActiveEar);
  draw_IO_graph();
}

void EightChannelScreen::display_Gain_adjuster(int16_t side, int16_t eqLeft, int16_t compLeft,
                                             int16_t detailsLeft) {
  // Any side other than 1 moves side 0's frames; FrameDetails is shared, so it moves for either
  // side.
  const int s = side == 1 ? 1 : 0;
  fk::setLeft(frameEgualizer[s], eqLeft);
  fk::setLeft(frmCompression[s], compLeft);
  fk::setLeft(FrameDetails, detailsLeft);
}

// One side's equaliser and compression frames are shown and the other side's are hidden, then the
// shown side's input/output canvas is repainted.
void EightChannelScreen::showSideFrames(int16_t side) {
  const int s = side == 1 ? 1 : 0;
  frameEgualizer[s]->setVisible(true);
  frmCompression[s]->setVisible(true);
  frameEgualizer[1 - s]->setVisible(false);
  frmCompression[1 - s]->setVisible(false);
  IO_Curve_Graph[s]->update();
}

// The leaving side keeps its channel and the arriving side gets its own back, e.g. leaving side 0
// on channel 4 stores 4 in LeftCompressionChannel. A move to the same side, or any other pair of
// values, changes nothing.
void EightChannelScreen::sideChanging(int16_t from, int16_t to) {
  if (to == 1 && from == 0) {
    LeftCompressionChannel = CurrentCompressionChannel;
    CurrentCompressionChannel = RightCompressionChannel;
  } else if (to == 0 && from == 1) {
    RightCompressionChannel = CurrentCompressionChannel;
    CurrentCompressionChannel = LeftCompressionChannel;
  }
}

void EightChannelScreen::afterSideSelected() {
  // The new side's microphone and receiver curves are handed over before the fields are filled
  // from its record.
  ComboMic_Click();
  ComboReceiver_Click();
  FillFields();
}

}  // namespace screenkit
