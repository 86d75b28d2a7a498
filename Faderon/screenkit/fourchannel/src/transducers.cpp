// The microphone and receiver lists of the four-channel screens: the ten fixed tables of each kind
// (all ten or none), handed to the driver for the active side.
#include "faderon/state.h"
#include "screenkit/four_channel/four_channel_screen.h"
#include "screenkit/transducers/selector.h"

namespace screenkit {
namespace {

using faderon::State;
namespace t = transducers;

}  // namespace

void FourChannelScreen::wireTransducers() {
  micSelector_ = std::make_shared<t::Selector>(
      ComboMic, t::Kind::Mic, t::programFolder(), [this] { return rememberedMic(); },
      [this](const t::Response& curve) { State().LastResult = handMicResponse(curve); });
  recSelector_ = std::make_shared<t::Selector>(
      ComboReceiver, t::Kind::Receiver, t::programFolder(), [this] { return rememberedRec(); },
      [this](const t::Response& curve) { State().LastResult = handRecResponse(curve); });
  micSelector_->setAllTablesRequired(true);
  recSelector_->setAllTablesRequired(true);
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
}

void FourChannelScreen::load_receiver_tables() {
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
}

void FourChannelScreen::load_mic_tables() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
}

void FourChannelScreen::select_saved_receiver() { recSelector_->selectSaved(); }
void FourChannelScreen::select_saved_mic() { micSelector_->selectSaved(); }

// A choice hands the curve over and refreshes without the not-loaded notice.
void FourChannelScreen::ComboMic_Click() {
  micSelector_->chosen(true, ScreenReady);
  refreshWithoutNotice();
}

void FourChannelScreen::ComboReceiver_Click() {
  recSelector_->chosen(true, ScreenReady);
  refreshWithoutNotice();
}

// After a side change both chosen tables go to that side.
void FourChannelScreen::afterSideSelected() {
  ComboMic_Click();
  ComboReceiver_Click();
}

}  // namespace screenkit
