// Main_ZK1_GUI: the opening, activation and closing of the screen, its registration, the
// transducer lists, the About box and the hidden Detect and Set to Test buttons.
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "faderon_records/record_sets.h"
#include "formkit/geometry.h"
#include "screenkit/texts.h"
#include "screenkit/transducers/selector.h"
#include "screenkit/trimmer_pictures.h"
#include "screenkit/zk/zk12_curves.h"
#include "screenkit/zk/zk_entries.h"
#include "zk1_dialogs/frm_trimmer_mapping.h"
#include "zk1_screen/main_zk1_gui.h"
#include "zk1_screen/zk1_texts.h"

namespace zk1screen {
namespace {

using faderon::Records;
using faderon::State;
using screenkit::zkDriver;
namespace t = screenkit::transducers;

// One slot serves the whole program. It is a function-local static, made on first use.
fk::FormSlot<Main_ZK1_GUI>& Slot() {
  static fk::FormSlot<Main_ZK1_GUI> slot;
  return slot;
}

// The multi-curve buffer outlives the window; the ZK2 screen shares it.
screenkit::Zk12SavedCurves& Kept() { return screenkit::zk12SavedCurves(); }

}  // namespace

Main_ZK1_GUI* Zk1Screen() { return Slot().get(); }

// The screen is registered under number 1 with three callbacks: the form, the redisplay and
// FillFields. Each one looks up the screen through Zk1Screen when it is called rather than holding
// a pointer.
void RegisterZk1Screen() {
  faderon::RegisterScreen(1, {[]() -> fk::Form* { return Zk1Screen(); }, [] { Zk1Screen()->display_values(); },
                              [] { Zk1Screen()->FillFields(); }});
}

Main_ZK1_GUI::Main_ZK1_GUI()
    : screenkit::FittingScreen(QStringLiteral("Main_ZK1_GUI"),
                               {QStringLiteral(" - Mirabel 2C Amplifier"), QStringLiteral("Select a Mirb 2CH Program file"),
                                QStringLiteral("Save a Mirb 2CH Program file")}) {
  texts_.failureTitle = QStringLiteral("Interface Error");
  rules_.displayLeavesReady = true;
  rules_.sharedProgram = true;
  rules_.switchOnSideSelect = true;
  rules_.hiddenProgramToFirst = true;
  rules_.silentModelErrors = true;
  rules_.readKey = {true, false, false};
  rules_.loadKey = {true, true, false};
  rules_.lockKey = {true, false, false};
  // The order is needed: the selectors take ComboMic and ComboReceiver, which buildLayout creates,
  // and the click handlers use the selectors, so they are hooked up last.
  buildLayout();
  wireControls();
  micSelector_ = std::make_shared<t::Selector>(
      ComboMic, t::Kind::Mic, t::programFolder(), &State().Zk1Mic,
      [](const t::Response& curve) { State().LastResult = zkDriver().ZK_set_mic_response(curve.data()); });
  recSelector_ = std::make_shared<t::Selector>(
      ComboReceiver, t::Kind::Receiver, t::programFolder(), &State().Zk1Rec,
      [](const t::Response& curve) { State().LastResult = zkDriver().ZK_set_rec_response(curve.data()); });
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
}

// The mapping dialog that trimmerMapping made is deleted with the screen.
Main_ZK1_GUI::~Main_ZK1_GUI() { delete mapping_.data(); }

void Main_ZK1_GUI::onLoad() {
  auto& s = State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  // The mapping dialog is loaded hidden before anything else. TrimmerGridReady stays false until
  // afterFillFields sets it.
  trimmerMapping();
  TrimmerGridReady = false;
  s.CurrentProgram = 0;
  // The multi-curve buffer and its levels come back from the shared store that onUnload fills.
  SavedCurves = Kept().curves;
  SavedInputLevel = Kept().levels;
  AutoWrite = false;
  for (fk::ComboBox* c : {CombLCTC, CombHCTC}) {
    c->clear();
    for (const QString& item : timeConstantItems()) c->addItem(item);
  }
  CombMPOTC->clear();
  for (const QString& item : mpoTimeConstantItems()) CombMPOTC->addItem(item);
  init_settings();
  MultiCurveMode = false;
  InputLevel = 50;
  LbLInputLevel->setCaption(QStringLiteral("Input Level = 50 dB SPL"));
  InputLevelFaderon->setValueSilently(screenkit::graphs::faderOfInputLevel(InputLevel));
  LCIOFrequency = 1;
  HCIOFrequency = 2;
  CombMPOTC->setListIndexSilently(0);
  // Trimmer n gets picture 7·(n−1)+1, so the pictures are 1, 8, 15 and 22.
  for (int n = 1; n <= 4; ++n) trimmer[n]->setPicture(screenkit::trimmerPicture(7 * (n - 1) + 1));
  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  fk::setHeight(this, 11355);
  fk::setWidth(this, 15390);
  OptGraphMode[1]->setValue(true);
  setStatus(2, screenkit::text::kSingleCurve);
  setStatus(4, screenkit::programPanelText(0));
  showPresentSides();
  // The side is shown, then read once (not yet in select_side).
  select_side(s.ActiveEar, true, false);
  // In simulation the model runs and is drawn and shown without the aid; otherwise the aid is
  // read. ScreenReady becomes true only after either path, so transducer choices made during
  // loading pass false.
  if (s.SimulationMode) {
    modeller(InputLevel);
    drawGraphs();
    display_values();
  } else {
    Read_HA();
  }
  ScreenReady = true;
  switch_programs(s.CurrentProgram, true, true);
}

void Main_ZK1_GUI::init_settings() {
  auto& s = State();
  s.SpecialMode = false;
  // ScreenReady is false from here on, and the table selections made below hand it over as false.
  ScreenReady = false;
  Show5080 = false;
  CheckboxAutowrite->setVisible(false);
  CheckSimRead->setVisible(false);
  if (!s.SimulationMode) {
    CheckboxAutowrite->setValueSilently(0);
    CheckSimRead->setValueSilently(0);
  }
  for (int16_t p = 0; p < 4; ++p) {
    // Only program buttons 0 and 1 are shown, and button 0 is pressed.
    programButton(p)->setVisible(p < 2);
    programButton(p)->setValue(p == 0);
  }
  for (int i = 0; i < 4; ++i) OptInputMUX[i]->setValueSilently(i == 3);
  resetBothSides();
  // ActiveEar 1 means the right side, and the two side buttons are set to match.
  const bool right = s.ActiveEar == 1;
  Toolbar1->button(QStringLiteral("left"))->setValue(!right);
  Toolbar1->button(QStringLiteral("right"))->setValue(right);
  s.CurrentProgram = 0;
  // The tables are loaded before the saved choices are selected from them.
  load_receiver_tables();
  load_mic_tables();
  select_saved_receiver();
  select_saved_mic();
  update();
}

// Coming back to the screen changes nothing: its redisplay keeps the status text (a loaded
// program is not called "NOT LOADED" because another window was active).
void Main_ZK1_GUI::onActivate() {
  // After the base class's activation the resonance display is refreshed and the model is rerun at
  // the current input level.
  FittingScreen::onActivate();
  show_resonance_boost();
  modeller(InputLevel);
  displayWithoutNotice();
}

void Main_ZK1_GUI::onUnload(bool& cancel) {
  // The curves are stored and the dialog unloaded before the base class is asked, so both happen
  // even if cancel ends up set.
  Kept().curves = SavedCurves;
  Kept().levels = SavedInputLevel;
  if (mapping_ && mapping_->isLoaded()) mapping_->unload();
  FittingScreen::onUnload(cancel);
}

// ---- Transducer lists ---------------------------------------------------------------------

void Main_ZK1_GUI::load_receiver_tables() {
  // The folder is taken again from programFolder on each load before the fixed tables are read.
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
}

void Main_ZK1_GUI::load_mic_tables() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
}

void Main_ZK1_GUI::select_saved_receiver() { recSelector_->selectSaved(); }
void Main_ZK1_GUI::select_saved_mic() { micSelector_->selectSaved(); }

// A choice hands the table over and refreshes without the not-loaded notice.
void Main_ZK1_GUI::ComboMic_Click() {
  // The selector gets ScreenReady, which is false until onLoad has finished its first read or
  // display.
  micSelector_->chosen(true, ScreenReady);
  refreshWithoutNotice();
}

void Main_ZK1_GUI::ComboReceiver_Click() {
  recSelector_->chosen(true, ScreenReady);
  refreshWithoutNotice();
}

// The newly selected side gets both tables, microphone first.
void Main_ZK1_GUI::afterSideSelected() {
  ComboMic_Click();
  ComboReceiver_Click();
}

// ---- About, Detect, Set to Test -----------------------------------------------------------

// The aid's configuration is read into a scratch record: the side's edits stay.
void Main_ZK1_GUI::showAbout() {
  showFirmwareAbout(
      [](int16_t& major, int16_t& minor) {
        // The scratch record starts as the active side's record. If the read fails, the version
        // shown is the one the record already held.
        zk::ZK_Config scratch = Records().ZK1Config[State().ActiveEar == 1 ? 1 : 0];
        int16_t code = zkDriver().ZK_read(-2);
        State().LastResult = code;
        if (code == 0) code = zkDriver().ZK_get_config(1, &scratch);
        major = scratch.AlgVer_Major;
        minor = scratch.AlgVer_Minor;
        return code;
      },
      [] { return zkDriver().ZK_audio_on(); });
}

void Main_ZK1_GUI::cmdDetect_Click() {
  fk::BusyPointer busy(this);
  auto& s = State();
  const int e = side();
  zk::ZK_Config& c = Records().ZK1Config[e];
  // The detection result in LastResult is overwritten by the read's code. Unlike readAid, the
  // configuration goes straight into the side's record.
  s.LastResult = zkDriver().ZK_detect(&Records().ZK1Detect[e]);
  int16_t code = zkDriver().ZK_read(-2);
  s.LastResult = code;
  if (code == 0) {
    code = zkDriver().ZK_get_config(1, &c);
    s.LastResult = code;
  }
  if (code != 0) {
    // The error text joins the code and its words. Either way the resonance display is refreshed
    // afterwards.
    fk::msgBox(QStringLiteral("Detection Error = ") + QString::number(code) + " " + screenkit::errorWords(code),
               fk::MsgButtons::OK, fk::MsgIcon::None, QString());
  } else {
    // SpecialMode changes only when the configuration was read, according to its manufacturer ID.
    s.SpecialMode = c.MANF_ID == kSpecialManufacturer;
    const QString text = QStringLiteral("Man ID = %1\rFirmware Version = %2.%3\rreserve 2 = %4\rMan Reserved 1 = %5\r"
                                        "Man Reserved 2 = %6\rMan Reserved 3 = %7\rMan Reserved 4 = %8\r")
                             .arg(c.MANF_ID)
                             .arg(c.AlgVer_Major)
                             .arg(c.AlgVer_Minor)
                             .arg(c.KVO_reserve_2)
                             .arg(c.MANF_reserve_1)
                             .arg(c.MANF_reserve_2)
                             .arg(c.MANF_reserve_3)
                             .arg(c.MANF_reserve_4);
    fk::msgBox(text);
  }
  show_resonance_boost();
}

void Main_ZK1_GUI::cmdSTT_Click() {
  auto& s = State();
  const int e = side();
  // Each step runs only if the one before returned 0. Parameters and configuration go straight
  // into the side's records, and the screen is redisplayed even after a failure.
  int16_t code = zkDriver().ZK_SetToTest(1, 100);
  s.LastResult = code;
  if (code == 0) s.LastResult = code = zkDriver().ZK_get_params(1, &Records().ZK1Params[e]);
  if (code == 0) s.LastResult = zkDriver().ZK_get_config(1, &Records().ZK1Config[e]);
  display_values();
}

}  // namespace zk1screen
