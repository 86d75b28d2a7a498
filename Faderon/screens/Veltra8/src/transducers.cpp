// The microphone and receiver lists: fixed tables or model folders, handed to the driver.
#include "faderon/state.h"
#include "screenkit/transducers/selector.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"

#include <cstring>

namespace veltra8screen {
namespace {

using faderon::State;
namespace t = screenkit::transducers;

// Copies as many bytes as the driver record's element array holds, so `curve` must hold at least
// that many.
veltra8::Veltra8_Response toResponse(const t::Response& curve) {
  veltra8::Veltra8_Response r{};
  std::memcpy(r.element, curve.data(), sizeof r.element);
  return r;
}

}  // namespace

// Each selector is bound to its combo, the program folder and the remembered model name in State.
// When a curve is chosen, the selector converts it and hands it to the driver, with the result
// stored in LastResult.
void Main_Veltra8_GUI::wireTransducers() {
  micSelector_ = std::make_shared<t::Selector>(ComboMic, t::Kind::Mic, t::programFolder(), &State().Veltra8Mic,
                                               [](const t::Response& curve) {
                                                 const auto r = toResponse(curve);
                                                 State().LastResult = Driver().Set_mic_response(&r);
                                               });
  recSelector_ = std::make_shared<t::Selector>(ComboReceiver, t::Kind::Receiver, t::programFolder(),
                                               &State().Veltra8Rec, [](const t::Response& curve) {
                                                 const auto r = toResponse(curve);
                                                 State().LastResult = Driver().Set_rec_response(&r);
                                               });
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
}

// The folder is set again before the tables load, so the current program folder is used each time.
void Main_Veltra8_GUI::load_receiver_tables() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
}

// The folder is set again before the tables load, as for the receiver.
void Main_Veltra8_GUI::load_mic_tables() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
}

void Main_Veltra8_GUI::select_saved_receiver() { recSelector_->selectSaved(); }
void Main_Veltra8_GUI::select_saved_mic() { micSelector_->selectSaved(); }

// Models are listed from the program folder as it is now.
void Main_Veltra8_GUI::PopulateMicModels() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->populateModels();
}

void Main_Veltra8_GUI::PopulateRecModels() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->populateModels();
}

// A choice hands the curve over and redraws without the not-loaded notice.
void Main_Veltra8_GUI::ComboMic_Click() {
  // The selector is told whether the selector list is in use and whether the screen is ready. The
  // caller's SuppressNotLoaded value is restored after the recompute rather than cleared.
  micSelector_->chosen(State().UseSelectorList, ScreenReady);
  const bool saved = SuppressNotLoaded;
  SuppressNotLoaded = true;
  process_sldr_changes();
  SuppressNotLoaded = saved;
}

void Main_Veltra8_GUI::ComboReceiver_Click() {
  // The receiver handles choices the same way as the microphone: the list flag and readiness are
  // passed on, and SuppressNotLoaded is restored after the recompute.
  recSelector_->chosen(State().UseSelectorList, ScreenReady);
  const bool saved = SuppressNotLoaded;
  SuppressNotLoaded = true;
  process_sldr_changes();
  SuppressNotLoaded = saved;
}

}  // namespace veltra8screen
