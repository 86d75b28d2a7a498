// Main_Brisko_GUI: the response and input/output graphs on the kit's painters with the
// four-channel profile, and the microphone and receiver lists.
#include "brisko_screen/brisko_driver.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/state.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/transducers/selector.h"

namespace briskoscreen {

namespace g = screenkit::graphs;
namespace t = screenkit::transducers;
using faderon::State;

// The graphs' further model runs only compute: the records were handed over by the model
// step that preceded the drawing.
void Main_Brisko_GUI::draw_FR_graph(int16_t s) {
  (void)s;
  for (int c = 0; c < 4; ++c) Line[23 + c]->setBorderColor(g::fourChannelColours()[static_cast<size_t>(c)]);
  g::FrGraphRequest r = frGraphRequest(outputMode());
  g::applyFourChannelProfile(r);
  ModelTransfer = false;
  g::drawFrGraph(*FR_Graph, r);
  ModelTransfer = true;
}

void Main_Brisko_GUI::draw_IO_graph() {
  g::IoGraphRequest r = ioGraphRequest(outputMode());
  g::applyFourChannelProfile(r);
  ModelTransfer = false;
  g::drawIoGraph({IO_Curve_Graph}, r);
  ModelTransfer = true;
}

void Main_Brisko_GUI::drawGraphs() {
  draw_FR_graph(State().ActiveEar);
  draw_IO_graph();
}

void Main_Brisko_GUI::show_input_level_labels(bool show) {
  InputLevelFaderon->setVisible(show);
  for (int n = 33; n <= 41; ++n) Label[n]->setVisible(show);
}

// ---- Transducer lists: the ten fixed tables of each kind (all ten or none), one remembered
// name each for both sides -----------------------------------------------------------------

void Main_Brisko_GUI::wireTransducers() {
  micSelector_ = std::make_shared<t::Selector>(
      ComboMic, t::Kind::Mic, t::programFolder(), &State().BriskoMic,
      t::handOverTo<brisko::Brisko_Response>([](const brisko::Brisko_Response* r) { return Driver().Set_mic_response(r); },
                                             [](int16_t code) { State().LastResult = code; }));
  recSelector_ = std::make_shared<t::Selector>(
      ComboReceiver, t::Kind::Receiver, t::programFolder(), &State().BriskoRec,
      t::handOverTo<brisko::Brisko_Response>([](const brisko::Brisko_Response* r) { return Driver().Set_rec_response(r); },
                                             [](int16_t code) { State().LastResult = code; }));
  micSelector_->setAllTablesRequired(true);
  recSelector_->setAllTablesRequired(true);
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
}

void Main_Brisko_GUI::load_receiver_tables() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
}

void Main_Brisko_GUI::load_mic_tables() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
}

void Main_Brisko_GUI::select_saved_receiver() { recSelector_->selectSaved(); }
void Main_Brisko_GUI::select_saved_mic() { micSelector_->selectSaved(); }

// A choice hands the curve over and refreshes without the not-loaded notice, keeping the
// notice's protection as it was.
void Main_Brisko_GUI::ComboMic_Click() {
  micSelector_->chosen(true, ScreenReady);
  const bool kept = SuppressNotLoaded;
  SuppressNotLoaded = true;
  process_sldr_changes();
  SuppressNotLoaded = kept;
}

void Main_Brisko_GUI::ComboReceiver_Click() {
  recSelector_->chosen(true, ScreenReady);
  const bool kept = SuppressNotLoaded;
  SuppressNotLoaded = true;
  process_sldr_changes();
  SuppressNotLoaded = kept;
}

}  // namespace briskoscreen
