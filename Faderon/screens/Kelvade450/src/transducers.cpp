// The microphone and receiver lists of Main_Klvd450_GUI: the ten fixed tables of each kind
// (all ten or none), handed to the driver for the active side.
#include "faderon/state.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "screenkit/transducers/selector.h"

namespace kelvade450screen {
namespace {

using faderon::State;
namespace t = screenkit::transducers;

void keep(int16_t code) { State().LastResult = code; }

}  // namespace

void Main_Klvd450_GUI::wireTransducers() {
  micSelector_ = std::make_shared<t::Selector>(
      ComboMic, t::Kind::Mic, t::programFolder(), &State().Kvd450Mic,
      t::handOverTo<Kelvade450_Response>([](auto* r) { return Driver().Set_mic_response(r); }, keep));
  recSelector_ = std::make_shared<t::Selector>(
      ComboReceiver, t::Kind::Receiver, t::programFolder(), &State().Kvd450Rec,
      t::handOverTo<Kelvade450_Response>([](auto* r) { return Driver().Set_rec_response(r); }, keep));
  micSelector_->setAllTablesRequired(true);
  recSelector_->setAllTablesRequired(true);
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
}

void Main_Klvd450_GUI::load_receiver_tables() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
}

void Main_Klvd450_GUI::load_mic_tables() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
}

void Main_Klvd450_GUI::select_saved_receiver() { recSelector_->selectSaved(); }
void Main_Klvd450_GUI::select_saved_mic() { micSelector_->selectSaved(); }

// A choice hands the curve over and refreshes without the not-loaded notice.
void Main_Klvd450_GUI::ComboMic_Click() {
  micSelector_->chosen(true, ScreenReady);
  const bool kept = SuppressNotLoaded;
  SuppressNotLoaded = true;
  process_sldr_changes();
  SuppressNotLoaded = kept;
}

void Main_Klvd450_GUI::ComboReceiver_Click() {
  recSelector_->chosen(true, ScreenReady);
  const bool kept = SuppressNotLoaded;
  SuppressNotLoaded = true;
  process_sldr_changes();
  SuppressNotLoaded = kept;
}

// After a side change both chosen tables go to that side.
void Main_Klvd450_GUI::afterSideSelected() {
  ComboMic_Click();
  ComboReceiver_Click();
}

}  // namespace kelvade450screen
