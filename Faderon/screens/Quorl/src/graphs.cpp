// Main_Quorl_GUI: the response and input/output graphs on the kit's painters with the
// two-channel profile, and the microphone and receiver lists.
#include "faderon/state.h"
#include "quorl_screen/main_quorl_gui.h"
#include "screenkit/graphs/two_channel.h"
#include "screenkit/transducers/selector.h"

namespace quorlscreen {

namespace g = screenkit::graphs;
namespace t = screenkit::transducers;
using faderon::State;

bool Main_Quorl_GUI::outputMode() const { return OptGraphMode[1] && OptGraphMode[1]->value(); }

// The graphs' further model runs only compute: the records were handed over by the model
// step that preceded the drawing.
void Main_Quorl_GUI::draw_FR_graph(int16_t s) {
  (void)s;
  for (int c = 0; c < 2; ++c) Line[23 + c]->setBorderColor(g::twoChannelColours()[static_cast<size_t>(c)]);
  g::FrGraphRequest r = frGraphRequest(outputMode());
  g::applyTwoChannelProfile(r);
  ModelTransfer = false;
  g::drawFrGraph(*FR_Graph, r);
  ModelTransfer = true;
}

void Main_Quorl_GUI::draw_IO_graph() {
  g::IoGraphRequest r = ioGraphRequest(outputMode());
  g::applyTwoChannelProfile(r);
  ModelTransfer = false;
  g::drawIoGraph({IO_Curve_Graph}, r);
  ModelTransfer = true;
}

void Main_Quorl_GUI::drawGraphs() {
  draw_FR_graph(State().ActiveEar);
  draw_IO_graph();
}

void Main_Quorl_GUI::show_input_level_labels(bool show) {
  InputLevelFader->setVisible(show);
  for (int n = 33; n <= 41; ++n)
    if (Label[n]) Label[n]->setVisible(show);
}

// ---- Transducer lists ---------------------------------------------------------------------

void Main_Quorl_GUI::wireTransducers() {
  // The platform's remembered names; one that only reads them gets a copy to change.
  const auto remembered = [this](std::string faderon::ProcessState::*key, std::string* copy) {
    return [this, key, copy]() -> std::string* {
      const QuorlFamilyPlatform& p = platform();
      std::string& name = State().*(key == &faderon::ProcessState::QuorlMic ? p.micKey : p.recKey);
      if (p.transducerKeysWritable) return &name;
      *copy = name;
      return copy;
    };
  };
  micSelector_ = std::make_shared<t::Selector>(
      ComboMic, t::Kind::Mic, t::programFolder(), remembered(&faderon::ProcessState::QuorlMic, &dp8Mic_),
      [this](const t::Response& curve) { State().LastResult = platform().micResponse(curve.data()); });
  recSelector_ = std::make_shared<t::Selector>(
      ComboReceiver, t::Kind::Receiver, t::programFolder(), remembered(&faderon::ProcessState::QuorlRec, &dp8Rec_),
      [this](const t::Response& curve) { State().LastResult = platform().recResponse(curve.data()); });
  micSelector_->setAllTablesRequired(true);
  recSelector_->setAllTablesRequired(true);
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
}

void Main_Quorl_GUI::load_tables() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
  recSelector_->selectSaved();
  micSelector_->selectSaved();
}

// A choice hands the curve over and refreshes without the not-loaded notice.
void Main_Quorl_GUI::ComboMic_Click() {
  micSelector_->chosen(true, ScreenReady);
  const bool kept = SuppressNotLoaded;
  SuppressNotLoaded = true;
  process_sldr_changes();
  SuppressNotLoaded = kept;
}

void Main_Quorl_GUI::ComboReceiver_Click() {
  recSelector_->chosen(true, ScreenReady);
  const bool kept = SuppressNotLoaded;
  SuppressNotLoaded = true;
  process_sldr_changes();
  SuppressNotLoaded = kept;
}

// After a side change both chosen tables go to that side.
void Main_Quorl_GUI::afterSideSelected() {
  ComboMic_Click();
  ComboReceiver_Click();
}

}  // namespace quorlscreen
