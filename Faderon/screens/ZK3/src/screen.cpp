// The twin screen: its opening, activation and closing, its registration for codes 3 and 2,
// the keys of its own, About, the transducer lists, the program-switch alert and the hidden
// Detect and Set to Test buttons.
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "formkit/geometry.h"
#include "programfiles/handover.h"
#include "screenkit/graphs/scale.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "screenkit/transducers/selector.h"
#include "screenkit/value_texts.h"
#include "screenkit/zk/zk12_curves.h"
#include "zk3_dialogs/frm_zk3_config_screen.h"
#include "zk3_screen/main_zk3_gui.h"
#include "zk3_screen/twin_platform.h"

#include <map>

namespace zk3screen {
namespace {

using faderon::State;
namespace t = screenkit::transducers;

// Created on first use from the ZK3 platform description, then reused by every caller.
fk::FormSlot<Main_ZK3_GUI>& Zk3Slot() {
  static fk::FormSlot<Main_ZK3_GUI> slot([] { return new Main_ZK3_GUI(zk3Platform()); });
  return slot;
}
fk::FormSlot<Main_ZK3_GUI>& Zk2Slot() {
  static fk::FormSlot<Main_ZK3_GUI> slot([] { return new Main_ZK3_GUI(zk2Platform()); });
  return slot;
}
// Code 2 selects the ZK2 screen; any other code selects ZK3.
fk::FormSlot<Main_ZK3_GUI>& SlotOf(int16_t code) { return code == 2 ? Zk2Slot() : Zk3Slot(); }

// Config dialogs keyed by platform code: setConfigDialog fills it and go_configID reads it.
std::map<int16_t, std::function<void(Main_ZK3_GUI&)>>& ConfigDialogs() {
  static std::map<int16_t, std::function<void(Main_ZK3_GUI&)>> dialogs;
  return dialogs;
}

// The launcher shows the records it just opened on: a read's outcome stays in the status bar.
void Register(int16_t code) {
  // Each callback looks the slot up by code when it runs, so registering does not create the
  // screen.
  faderon::RegisterScreen(code, {[code]() -> fk::Form* { return SlotOf(code).get(); },
                                 [code] { SlotOf(code)->displayWithoutNotice(); },
                                 [code] { SlotOf(code)->FillFields(); }});
  // Installs the shared config dialog for this code; go_configID falls back to the base handling
  // if it is removed.
  Main_ZK3_GUI::setConfigDialog(code, zk3dialogs::ShowZkConfigScreen);
}

}  // namespace

Main_ZK3_GUI* Zk3Screen() { return Zk3Slot().get(); }
Main_ZK2_GUI* Zk2Screen() { return Zk2Slot().get(); }
void RegisterZk3Screen() { Register(3); }
void RegisterZk2Screen() { Register(2); }

void Main_ZK3_GUI::setConfigDialog(int16_t platformCode, std::function<void(Main_ZK3_GUI&)> show) {
  // An empty function removes the entry, so go_configID then falls back to the base "config_id"
  // key.
  if (show)
    ConfigDialogs()[platformCode] = std::move(show);
  else
    ConfigDialogs().erase(platformCode);
}

Main_ZK3_GUI::Main_ZK3_GUI(const TwinPlatform& platform)
    : screenkit::FittingScreen(platform.formName, platform.texts), platform_(platform) {
  // The rules are set before the layout and wiring are built.
  rules_.displayLeavesReady = true;
  rules_.sharedProgram = true;
  rules_.switchOnSideSelect = true;
  rules_.hiddenProgramToFirst = true;
  rules_.programButtonsKeptOutsideCount = true;
  rules_.readBoxPanelText = false;
  rules_.readKey = {true, false, false};
  rules_.loadKey = {true, true, false};
  rules_.lockKey = {true, false, false};
  buildLayout();
  wireControls();
  const TwinDevice* d = platform_.device;
  // The selectors need ComboMic and ComboReceiver, so they come after buildLayout. Each keeps the
  // choice in the State field the platform names and stores the device's result in
  // State().LastResult.
  micSelector_ = std::make_shared<t::Selector>(
      ComboMic, t::Kind::Mic, t::programFolder(), &(State().*platform_.rememberedMic),
      [d](const t::Response& curve) { State().LastResult = d->setMicResponse(curve.data()); });
  recSelector_ = std::make_shared<t::Selector>(
      ComboReceiver, t::Kind::Receiver, t::programFolder(), &(State().*platform_.rememberedRec),
      [d](const t::Response& curve) { State().LastResult = d->setRecResponse(curve.data()); });
  ComboMic->onClick = [this] { ComboMic_Click(); };
  ComboReceiver->onClick = [this] { ComboReceiver_Click(); };
}

Main_ZK3_GUI::~Main_ZK3_GUI() = default;

int16_t Main_ZK3_GUI::platformCode() const { return platform_.code; }

void Main_ZK3_GUI::onLoad() {
  auto& s = State();
  // Set for the whole opening and cleared at its end.
  opening_ = true;
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  AutoWrite = false;
  s.CurrentProgram = 0;
  if (platform_.sharedSavedCurves) {
    // The saved curves are shared with the other screens through the zk12 store; onUnload writes
    // them back.
    SavedCurves = screenkit::zk12SavedCurves().curves;
    SavedInputLevel = screenkit::zk12SavedCurves().levels;
  }
  // The hook captures the code rather than this, and redraws only while the slot holds a loaded
  // screen.
  programfiles::SetRedrawHook([code = platform_.code] {
    if (SlotOf(code).isLoaded()) SlotOf(code)->display_values();
  });
  comboCompMode->clear();
  for (const QString& item : screenkit::compressionModeItems()) comboCompMode->addItem(item);
  comboCompMode->setListIndexSilently(6);
  init_settings();
  MultiCurveMode = false;
  InputLevel = 50;
  LbLInputLevel->setCaption(QStringLiteral("Input Level = 50 dB SPL"));
  // Starts at 50 dB SPL, with the fader set to match without firing its handler.
  InputLevelFaderon->setValueSilently(screenkit::graphs::faderOfInputLevel(InputLevel));
  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  fk::setHeight(this, platform_.height);
  fk::setWidth(this, platform_.width);
  show();  // before the aid is read
  OptGraphMode[1]->setValueSilently(true);
  setStatus(2, screenkit::text::kSingleCurve);
  setStatus(4, screenkit::programPanelText(0));
  if (platform_.rockerVc) enable_VC_fader();
  label_EQ_bands();
  // The side is shown, then read once (not yet in select_side).
  select_side(s.ActiveEar, true, false);
  OpeningReadError = 0;
  // Simulation models and draws from current values without reading the aid.
  if (s.SimulationMode) {
    modeller(InputLevel);
    drawGraphs();
    display_values();
    show_all_TK_labels();
  } else {
    // ZK2: the read reports nothing now; the first activation shows its failure.
    const bool box = texts_.readFailureBox;
    if (platform_.deferredBoxes) texts_.readFailureBox = false;
    const int16_t code = Read_HA();
    texts_.readFailureBox = box;
    if (platform_.deferredBoxes) OpeningReadError = code;
  }
  // Program 0 is selected last, after the side is shown and, outside simulation mode, read.
  switch_programs(s.CurrentProgram, true, true);
  ScreenReady = true;
  opening_ = false;
}

void Main_ZK3_GUI::init_settings() {
  auto& s = State();
  s.SpecialMode = false;
  AutoWrite = false;
  ScreenReady = false;
  Show5080 = false;
  SwitchAlertPending = false;
  CheckboxAutowrite->setVisible(false);
  CheckSimRead->setVisible(false);
  // Outside simulation both hidden boxes are cleared, so the next onActivate sets AutoWrite false.
  // In simulation they keep the checked state from buildLayout, so activation turns auto-write on.
  if (!s.SimulationMode) {
    CheckboxAutowrite->setValueSilently(0);
    CheckSimRead->setValueSilently(0);
    AutoWrite = false;
  }
  for (int i = 0; i < 4; ++i) OptInputMUX[i]->setValueSilently(i == 0);
  resetBothSides();
  // Only ActiveEar 1 means right; any other value presses the left button.
  const bool right = s.ActiveEar == 1;
  Toolbar1->button(QStringLiteral("left"))->setValue(!right);
  Toolbar1->button(QStringLiteral("right"))->setValue(right);
  s.CurrentProgram = 0;
  load_receiver_tables();
  load_mic_tables();
  select_saved_receiver();
  select_saved_mic();
  update();
}

// Each activation: auto-write from the hidden box, the caption and side buttons, a model
// step; on the ZK2 screen then the opening's read failure (once) and a pending alert.
void Main_ZK3_GUI::onActivate() {
  // Read before the base activation runs.
  AutoWrite = CheckboxAutowrite->value() != 0;
  FittingScreen::onActivate();
  modeller(InputLevel);
  // The ZK3 screen stops here; the rest is only for platforms with deferred boxes.
  if (!platform_.deferredBoxes) return;
  if (!isVisible()) show();
  raise();
  if (OpeningReadError != 0) {
    // Cleared before the box is shown, so the failure is reported only once. The text is "Error
    // #", the code, "\r " and the code's words.
    const int16_t code = OpeningReadError;
    OpeningReadError = 0;
    errorBox(QStringLiteral("Error #") + QString::number(code) + QStringLiteral("\r ") + screenkit::errorWords(code));
  }
  if (SwitchAlertPending) static_switch_alert();
}

void Main_ZK3_GUI::onUnload(bool& cancel) {
  // Writes the curves back so the next screen that opens finds them.
  if (platform_.sharedSavedCurves) {
    screenkit::zk12SavedCurves().curves = SavedCurves;
    screenkit::zk12SavedCurves().levels = SavedInputLevel;
  }
  // Removed so no redraw reaches the screen after it unloads.
  programfiles::SetRedrawHook(nullptr);
  FittingScreen::onUnload(cancel);
}

// ---- Keys of this screen ----------------------------------------------------------------------

void Main_ZK3_GUI::staticSwitchDue(int16_t program) {
  // With deferred boxes the alert waits until programKeyDone or the next activation shows it.
  if (platform_.deferredBoxes)
    SwitchAlertPending = true;
  else
    FittingScreen::staticSwitchDue(program);
}

void Main_ZK3_GUI::programKeyDone() {
  if (SwitchAlertPending) static_switch_alert();
}

// The alert for the program now edited; it is no longer due.
void Main_ZK3_GUI::static_switch_alert() {
  fk::msgBox(screenkit::staticSwitchAlert(State().CurrentProgram), fk::MsgButtons::OK, fk::MsgIcon::None,
             screenkit::text::kStaticAlertTitle);
  SwitchAlertPending = false;
}

void Main_ZK3_GUI::otherKey(const QString& key) {
  if (key == QLatin1String("trimmer")) {
    // The trimmer key goes to the base only where the platform disables trimming; otherwise it is
    // ignored.
    if (platform_.trimmerDisabled) FittingScreen::otherKey(key);
    return;
  }
  if (key.size() == 5 && key.startsWith(QLatin1String("Prog")) && key[4] >= QChar('A') && key[4] <= QChar('D')) {
    // The letter gives the program index: "ProgC" gives 2, and the status panel reads "Edit
    // Program C".
    const int16_t p = static_cast<int16_t>(key[4].unicode() - 'A');
    switch_programs(p, true, true);
    setStatus(4, QStringLiteral("Edit Program ") + key[4]);
    programKeyDone();
    return;
  }
  FittingScreen::otherKey(key);
}

void Main_ZK3_GUI::go_configID() {
  const auto it = ConfigDialogs().find(platform_.code);
  // A missing or empty entry falls back to the base "config_id" handling.
  if (it == ConfigDialogs().end() || !it->second) {
    FittingScreen::otherKey(QStringLiteral("config_id"));
  } else {
    it->second(*this);
  }
  // Runs after either path, so a rocker control's fader is enabled again after the dialog.
  if (platform_.rockerVc) enable_VC_fader();
}

// ---- Transducer lists -------------------------------------------------------------------------

void Main_ZK3_GUI::load_receiver_tables() {
  // The folder is set again before each load, so the table list follows the current program
  // folder.
  recSelector_->setFolder(t::programFolder());
  recSelector_->loadFixedTables();
}

void Main_ZK3_GUI::load_mic_tables() {
  micSelector_->setFolder(t::programFolder());
  micSelector_->loadFixedTables();
}

void Main_ZK3_GUI::select_saved_receiver() { recSelector_->selectSaved(); }
void Main_ZK3_GUI::select_saved_mic() { micSelector_->selectSaved(); }

// A choice hands the table over and refreshes without the not-loaded notice.
void Main_ZK3_GUI::ComboMic_Click() {
  micSelector_->chosen(true, ScreenReady);
  refreshWithoutNotice();
}

void Main_ZK3_GUI::ComboReceiver_Click() {
  recSelector_->chosen(true, ScreenReady);
  refreshWithoutNotice();
}

// The newly selected side gets both tables, microphone first.
void Main_ZK3_GUI::afterSideSelected() {
  ComboMic_Click();
  ComboReceiver_Click();
}

// ---- About, Detect, Set to Test -----------------------------------------------------------------

// The identity is detected into the scratch record: the side's own is what a load compares.
void Main_ZK3_GUI::showAbout() {
  const TwinDevice* d = platform_.device;
  showFirmwareAbout([d](int16_t& major, int16_t& minor) { return d->aboutDetect(major, minor); },
                    [d] { return d->audioOn(); });
}

void Main_ZK3_GUI::cmdDetect_Click() {
  // The busy pointer lasts for the whole detection and its message.
  fk::BusyPointer busy(this);
  QString lines;
  const int16_t code = platform_.device->detectLines(side(), lines);
  // The result code is stored whether or not detection succeeds.
  State().LastResult = code;
  if (code != 0)
    fk::msgBox(QStringLiteral("Detection Error = ") + QString::number(code), fk::MsgButtons::OK, fk::MsgIcon::None,
               QString());
  else
    fk::msgBox(lines);
}

void Main_ZK3_GUI::cmdSTT_Click() {
  platform_.device->setToTest(side());
  // The values are shown again after the device call; its outcome is not checked here.
  display_values();
}

}  // namespace zk3screen
