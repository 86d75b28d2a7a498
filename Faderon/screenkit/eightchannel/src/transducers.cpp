// The microphone and receiver lists: fixed tables or model folders, handed to the driver.
#include "faderon/state.h"
#include "formkit/controls.h"
#include "screenkit/transducers/selector.h"
#include "screenkit/eight_channel/eight_channel_screen.h"

namespace screenkit {
namespace {

using faderon::State;
namespace t = screenkit::transducers;

}  // namespace

void EightChannelScreen::wireTransducers() {
  // The remembered names are asked for at each use: they may follow the aid on the side.
  micSelector_ = std::make_shared<t::Selector>(
      ComboMic, t::Kind::Mic, t::programFolder(), [this] { return &rememberedMic(); },
      [this](const t::Response& curve) { State().LastResult = setMicResponse(curve); });
  recSelector_ = std::make_shared<t::Selector>(
      ComboReceiver, t::Kind::Receiver, t::programFolder(), [this] { return &rememberedRec(); },
      [this](const t::Response& curve) { State().LastResult = setRecResponse(curve); });
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
}

void EightChannelScreen::load_receiver_tables() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
}

void EightChannelScreen::load_mic_tables() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
}

void EightChannelScreen::select_saved_receiver() { recSelector_->selectSaved(); }
void EightChannelScreen::select_saved_mic() { micSelector_->selectSaved(); }

void EightChannelScreen::PopulateMicModels() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->populateModels();
}

void EightChannelScreen::PopulateRecModels() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->populateModels();
}

namespace {

Curve chosenCurve(const t::Selector& selector) {
  const int i = State().UseSelectorList ? selector.list()->listIndex() : 0;
  return i >= 0 && i < t::kFixedTables ? selector.curve(i) : Curve{};
}

}  // namespace

Curve EightChannelScreen::chosenMicCurve() const { return chosenCurve(*micSelector_); }
Curve EightChannelScreen::chosenRecCurve() const { return chosenCurve(*recSelector_); }

// A choice hands the curve over and redraws without the not-loaded notice.
void EightChannelScreen::ComboMic_Click() {
  micSelector_->chosen(State().UseSelectorList, ScreenReady);
  refreshWithoutNotice();
}

void EightChannelScreen::ComboReceiver_Click() {
  recSelector_->chosen(State().UseSelectorList, ScreenReady);
  refreshWithoutNotice();
}

}  // namespace screenkit
