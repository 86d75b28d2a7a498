// The microphone and receiver lists: fixed tables (all ten required) or model folders,
// handed to the driver for the active side.
#include "faderon/state.h"
#include "screenkit/transducers/selector.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"

namespace veltra6screen {
namespace {

using faderon::State;
namespace t = screenkit::transducers;

void keep(int16_t code) { State().LastResult = code; }

}  // namespace

void Main_Veltra6_GUI::wireTransducers() {
  micSelector_ = std::make_shared<t::Selector>(
      ComboMic, t::Kind::Mic, t::programFolder(), &State().Veltra6Mic,
      t::handOverTo<Veltra6_Response>([](auto* r) { return Driver().Set_mic_response(r); }, keep));
  recSelector_ = std::make_shared<t::Selector>(
      ComboReceiver, t::Kind::Receiver, t::programFolder(), &State().Veltra6Rec,
      t::handOverTo<Veltra6_Response>([](auto* r) { return Driver().Set_rec_response(r); }, keep));
  micSelector_->setAllTablesRequired(true);
  recSelector_->setAllTablesRequired(true);
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
  // Ticked, every change is loaded into the aid at once.
  CheckboxAutowrite->onClick = [this] { AutoWrite = CheckboxAutowrite->value() == 1; };
}

void Main_Veltra6_GUI::load_receiver_tables() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
}

void Main_Veltra6_GUI::load_mic_tables() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
}

void Main_Veltra6_GUI::select_saved_receiver() { recSelector_->selectSaved(); }
void Main_Veltra6_GUI::select_saved_mic() { micSelector_->selectSaved(); }

void Main_Veltra6_GUI::PopulateMicModels() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->populateModels();
}

void Main_Veltra6_GUI::PopulateRecModels() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->populateModels();
}

// A choice hands the curve over and refreshes without the not-loaded notice.
void Main_Veltra6_GUI::ComboMic_Click() {
  micSelector_->chosen(State().UseSelectorList, ScreenReady);
  refreshWithoutNotice();
}

void Main_Veltra6_GUI::ComboReceiver_Click() {
  recSelector_->chosen(State().UseSelectorList, ScreenReady);
  refreshWithoutNotice();
}

}  // namespace veltra6screen
