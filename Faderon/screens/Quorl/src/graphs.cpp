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

void Main_Quorl_GUI::draw_FR_graph(int16_t s) {
  (void)s;
  drawProfileFrGraph(g::twoChannelProfile(), *FR_Graph, outputMode(), Line, 23);
}

void Main_Quorl_GUI::draw_IO_graph() { drawProfileIoGraph(g::twoChannelProfile(), *IO_Curve_Graph, outputMode()); }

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
  refreshWithoutNotice();
}

void Main_Quorl_GUI::ComboReceiver_Click() {
  recSelector_->chosen(true, ScreenReady);
  refreshWithoutNotice();
}

// After a side change both chosen tables go to that side.
void Main_Quorl_GUI::afterSideSelected() {
  ComboMic_Click();
  ComboReceiver_Click();
}

}  // namespace quorlscreen
