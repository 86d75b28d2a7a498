// Main_ZRV_GUI: lifecycle, the Ferrin driver calls behind the shared procedures, the default
// records, the About box and the buttons of the Ferrin screen.
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "ferrin_dialogs/frm_ferrin_config.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "programfiles/defaults.h"
#include "programfiles/handover.h"
#include "programfiles/program_files.h"
#include "screenkit/config_fields.h"
#include "screenkit/screen_layout.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"

namespace ferrinscreen {
namespace {

using faderon::Records;
using faderon::State;

// Function-local, so the slot is created on the first FerrinScreen() call and shared by every
// caller.
fk::FormSlot<Main_ZRV_GUI>& Slot() {
  static fk::FormSlot<Main_ZRV_GUI> slot;
  return slot;
}

// The screen the program-file readers redraw.
Main_ZRV_GUI*& RedrawTarget() {
  // Returned by reference so that SetRedrawTarget, the destructor and the hook all read and write
  // the same pointer.
  static Main_ZRV_GUI* target = nullptr;
  return target;
}

// The hook reads RedrawTarget() when it runs instead of capturing the screen. Once the target is
// cleared, a late call of the hook does nothing.
void SetRedrawTarget(Main_ZRV_GUI* screen) {
  RedrawTarget() = screen;
  if (screen)
    programfiles::SetRedrawHook([] {
      if (RedrawTarget()) RedrawTarget()->display_values();
    });
  else
    programfiles::SetRedrawHook(nullptr);
}

// Only 1 selects the right side. Every other value, 2 and negatives included, selects 0, so
// two-entry record arrays are never indexed out of range.
int sideOf(int16_t side) { return side == 1 ? 1 : 0; }
int activeSide() { return sideOf(State().ActiveEar); }

using screenkit::label;

fk::CommandButton* button(QWidget* parent, const QString& name, const QString& caption, double l, double t) {
  auto* b = new fk::CommandButton(parent, name, caption);
  fk::place(b, l, t, 1100, 380);
  return b;
}

}  // namespace

// For example, side 1 is Tamsel exactly when State().CircuitType[1] is 70.
bool TamselSide(int side) { return State().CircuitType[sideOf(static_cast<int16_t>(side))] == 70; }

// paramWords reads this record as int16_t words. The build stops here if the record's size no
// longer matches the shared eight-channel parameter count.
static_assert(sizeof(ferrin::Ferrin_Params) == 2 * 5 * screenkit::kEightChannelParams);

Main_ZRV_GUI* FerrinScreen() { return Slot().get(); }

void RegisterFerrinScreen() {
  // Each callback goes through FerrinScreen(), so a launcher reaches the current instance even
  // after the form was remade.
  faderon::RegisterScreen(6, {[]() -> fk::Form* { return FerrinScreen(); },
                              [] { FerrinScreen()->display_values(); },
                              [] { FerrinScreen()->FillFields(); }});
}

Main_ZRV_GUI::Main_ZRV_GUI()
    : screenkit::EightChannelScreen(QStringLiteral("Main_ZRV_GUI"),
                                    {QStringLiteral(" - Ferrin"), QStringLiteral("Select an Ferrin Program file"),
                                     QStringLiteral("Save an Ferrin Program file")}) {
  // onActivate replaces this caption with the version text and the side's amplifier name.
  setCaption(QStringLiteral("Faderon Software - Ferrin Amplifier"));
  buildFerrinControls();
}

Main_ZRV_GUI::~Main_ZRV_GUI() {
  // The target is cleared only when it is this instance, so a newer screen's redraw hook is left
  // alone.
  if (RedrawTarget() == this) SetRedrawTarget(nullptr);
}

void Main_ZRV_GUI::buildFerrinControls() {
  frameFerrin = new fk::Frame(this, "frameFerrin");
  // The two logo frames and Frame3 share one rectangle. onActivate keeps exactly one logo frame
  // visible, and Frame3 stays hidden.
  fk::place(frameFerrin, 120, 9350, 3800, 1150);
  frameFerrin->setFlat(true);
  PicFerrin = label(frameFerrin, "PicFerrin", "Ferrin", 100, 150, 3600, 850);
  fk::setFont(PicFerrin, QStringLiteral("Arial"), 26, true);
  PicFerrin->setAlign(fk::Align::Center);
  FrameTamsel = new fk::Frame(this, "FrameTamsel");
  fk::place(FrameTamsel, 120, 9350, 3800, 1150);
  FrameTamsel->setFlat(true);
  auto* tamsel = label(FrameTamsel, "PicTamsel", "Tamsel", 100, 150, 3600, 850);
  fk::setFont(tamsel, QStringLiteral("Arial"), 26, true);
  tamsel->setAlign(fk::Align::Center);
  FrameTamsel->setVisible(false);

  // This is placed inside FrameDetails under the input list and stays hidden until
  // showTamselNote(true).
  lblTamselInputMuxNote = label(FrameDetails, "lblTamselInputMuxNote", "** not available on Tamsel mini hybrid", 100,
                                3265, 3600, 210);
  fk::setFont(lblTamselInputMuxNote, QStringLiteral("MS Sans Serif"), 6.75);
  lblTamselInputMuxNote->setVisible(false);

  // Both buttons start hidden, and their handlers are attached further down.
  cmdLoadSpecial = button(this, "cmdLoadSpecial", "Load", 2040, 8100);
  cmdLoadSpecial->setVisible(false);
  cmdReadSpecial = button(this, "cmdReadSpecial", "Read", 2040, 8600);
  cmdReadSpecial->setVisible(false);

  Frame3 = new fk::Frame(this, "Frame3");
  fk::place(Frame3, 120, 9350, 3800, 1150);
  Frame3->setVisible(false);
  cmdChecker = button(Frame3, "cmdChecker", "Tone Checker", 100, 200);
  cmdInit = button(Frame3, "cmdInit", "Init", 1300, 200);
  cmdRawData = button(Frame3, "cmdRawData", "Raw Data", 2500, 200);
  const char* const kIdle[5][2] = {
      {"cmdAudio", "AudioOn"}, {"cmdLock", "Lock"}, {"cmdLoad", "Load"}, {"cmdDetect", "Detect"}, {"cmdRead", "Read"}};
  // These five buttons get no click handler. They sit 700 units apart, so the last one (k = 4)
  // starts at 2900.
  for (int k = 0; k < 5; ++k) button(Frame3, kIdle[k][0], kIdle[k][1], 100 + 700 * k, 650)->setFixedWidth(45);

  cmdSingleTone->onClick = [this] {
    // Defaults are written first, so the slider processing that follows works on the default
    // records.
    LoadDefault();
    process_sldr_changes();
  };
  cmdLoadSpecial->onClick = [this] { cmdLoadSpecial_Click(); };
  cmdReadSpecial->onClick = [this] { cmdReadSpecial_Click(); };
  // "Tone Checker" keeps the checker open beside the screen.
  cmdChecker->onClick = [this] { screenkit::openToolDialog(screenkit::ToolDialog::ToneCheckerBeside, this); };
  cmdInit->onClick = [this] { cmdInit_Click(); };
  // Replaces any click action on the curve graphs with one that does nothing. A missing graph is
  // skipped.
  for (int side = 0; side < 2; ++side)
    if (IO_Curve_Graph[side]) IO_Curve_Graph[side]->onClick = [] {};
}

void Main_ZRV_GUI::onLoad() {
  auto& s = State();
  SetRedrawTarget(this);
  // The list choice and the note are set before the base onLoad, so any input-list or input-code
  // call made during it already sees the active side's list.
  tamselList_ = TamselSide(s.ActiveEar);
  PicFerrin->setVisible(!tamselList_);
  showTamselNote(tamselList_);
  screenkit::EightChannelScreen::onLoad();
}

void Main_ZRV_GUI::onActivate() {
  screenkit::EightChannelScreen::onActivate();
  // Checked on every activation, because the active side may have changed since the screen was
  // last shown.
  const bool tamsel = TamselSide(State().ActiveEar);
  setCaption(QString::fromStdString(State().VersionText) +
             (tamsel ? QStringLiteral(" - Tamsel Amplifier") : QStringLiteral(" - Ferrin")));
  frameFerrin->setVisible(!tamsel);
  FrameTamsel->setVisible(tamsel);
}

void Main_ZRV_GUI::onUnload(bool& cancel) {
  // Clearing the target first stops program-file readers from redrawing a form that is being
  // unloaded.
  if (RedrawTarget() == this) SetRedrawTarget(nullptr);
  screenkit::FittingScreen::onUnload(cancel);
}

// ---- Input lists ---------------------------------------------------------------------------

QStringList Main_ZRV_GUI::inputList() const {
  // tamselList_ also decides the index and code mapping below, so the list and the codes always
  // change together.
  return tamselList_ ? tamselInputItems() : screenkit::EightChannelScreen::inputList();
}

int16_t Main_ZRV_GUI::input_index_to_code(int16_t index) const {
  return tamselList_ ? tamselIndexToCode(index) : index;
}

void Main_ZRV_GUI::showTamselNote(bool shown) {
  // The note's line: from the list's bottom to a blank row above "Noise Reduction".
  constexpr double kNoteLine = 110;
  lblTamselInputMuxNote->setVisible(shown);
  // For example, when the note is shown, the noise-reduction caption moves to 3510, the slider to
  // 3760 and lblExpTK to 3810. Hiding the note puts them back at 3400, 3650 and 3700.
  const double step = shown ? kNoteLine : 0;
  // The caption is looked up by name. If it is absent, only the slider and lblExpTK move.
  if (auto* caption = fk::find<fk::Label>(FrameDetails, QStringLiteral("lblNoiseReduction"))) fk::setTop(caption, 3400 + step);
  fk::setTop(hsldNoiseRed, 3650 + step);
  fk::setTop(lblExpTK, 3700 + step);
}

int16_t Main_ZRV_GUI::input_code_to_index(int16_t code) const {
  return tamselList_ ? tamselCodeToIndex(code) : code;
}

void Main_ZRV_GUI::FillFields() {
  // A pair of a Ferrin and a Tamsel aid: the list follows the side shown.
  const bool tamsel = TamselSide(State().ActiveEar);
  // The list is rebuilt only when the family changes, so repeated fills keep the combo's items. It
  // is refilled before the base fill runs.
  if (tamsel != tamselList_) {
    tamselList_ = tamsel;
    cbInput->clear();
    for (const QString& item : inputList()) cbInput->addItem(item);
    showTamselNote(tamsel);
    PicFerrin->setVisible(!tamsel);
  }
  screenkit::EightChannelScreen::FillFields();
}

// ---- Driver calls -------------------------------------------------------------------------

int16_t Main_ZRV_GUI::setDriverSide(int16_t side) { return Driver().Set_RL_channel(side); }

int16_t Main_ZRV_GUI::readAid(int16_t side, int16_t program) {
  const auto& d = Driver();
  ferrin::Ferrin_Params params{};
  ferrin::Ferrin_Config config{};
  int16_t vcStart = 0;
  int16_t autoSave = 0;
  // The auto-save flag is read from every aid; only a plus variant takes it back.
  int16_t code = d.Read(-1);
  if (code == 0) code = d.Get_params(1, &params);
  if (code == 0) code = d.Get_config(1, &config);
  if (code == 0) code = d.GetVC_Start(&vcStart);
  if (code == 0) code = d.Get_AutoSave(&autoSave);
  if (code == 0) code = d.Audio_on(program);
  // The side's records are written only after every call succeeded, so a failed read leaves the
  // previous records of that side as they were.
  if (code != 0) return code;
  const int s = sideOf(side);
  auto& r = Records();
  r.FerrinParams[s] = params;
  r.FerrinConfig[s] = config;
  r.FerrinVcStart[s] = vcStart;
  r.AutoSaveFlag[s] = autoSave;
  return 0;
}

// The aid may hold what no control shows: the program file's ranges are the controls'.
screenkit::FittingScreen::ReadCorrections Main_ZRV_GUI::cutToShownRanges(int16_t side) {
  // The aid keeps its volume-control position (the wearer's); a load hands the auto-save flag
  // to a plus variant only.
  static constexpr const char* kVolume[] = {"VC_pos"};
  static constexpr const char* kVolumeAndAutoSave[] = {"VC_pos", "AutoSave"};
  // The same 6 the screen registers under is passed. A plus variant passes only "VC_pos", and any
  // other aid passes both names.
  const programfiles::FileLimitCut cut = State().PlusVariant[sideOf(side)]
                                             ? programfiles::CutToFileLimits(6, side, kVolume)
                                             : programfiles::CutToFileLimits(6, side, kVolumeAndAutoSave);
  // The named text is converted for display, and loadDue is passed through as it is.
  return {QString::fromStdString(cut.named), cut.loadDue};
}

int16_t Main_ZRV_GUI::handSection(screenkit::Section section, int16_t side) {
  // The start-up position (and, on a plus variant, the auto-save flag) go before the
  // configuration; a refusal loads nothing.
  if (section == screenkit::Section::Config) {
    const int s = sideOf(side);
    // SetVC_Start runs on every aid. Set_AutoSave runs only after it succeeded, and only on a plus
    // variant.
    int16_t code = Driver().SetVC_Start(Records().FerrinVcStart[s]);
    if (code == 0 && State().PlusVariant[s]) code = Driver().Set_AutoSave(Records().AutoSaveFlag[s]);
    if (code != 0) return code;
  }
  // Every other section, and the configuration once the steps above succeed, goes to the shared
  // handling.
  return screenkit::EightChannelScreen::handSection(section, side);
}

std::span<const screenkit::CalibrationWord> Main_ZRV_GUI::calibrationWords() const {
  // Calibration words are taken from the Ferrin_Config layout, and its WriteGuard field serves as
  // the guard word.
  return screenkit::ConfigCalibrationWords<ferrin::Ferrin_Config>();
}

screenkit::CalibrationWord Main_ZRV_GUI::calibrationGuardWord() const {
  return SCREENKIT_CALIBRATION_WORD(0, ferrin::Ferrin_Config, WriteGuard);
}

std::vector<std::span<uint8_t>> Main_ZRV_GUI::settingsRecords(int16_t side) {
  const int s = side == 1 ? 1 : 0;
  // These spans view the live records of the side, in the order configuration, parameters,
  // start-up position, auto-save flag.
  return {screenkit::recordBytes(Records().FerrinConfig[s]),
          screenkit::recordBytes(Records().FerrinParams[s]),
          screenkit::recordBytes(Records().FerrinVcStart[s]),
          screenkit::recordBytes(Records().AutoSaveFlag[s])};
}

// Version 1 here and in handParams matches the version readAid reads with.
int16_t Main_ZRV_GUI::handConfig(int16_t side) { return Driver().Set_config(1, &Records().FerrinConfig[sideOf(side)]); }

int16_t Main_ZRV_GUI::handParams(int16_t side) { return Driver().Set_params(1, &Records().FerrinParams[sideOf(side)]); }

// Loading and locking are handled by the core's Ferrin load routine, not by the driver calls here.
int16_t Main_ZRV_GUI::loadToAid(int16_t pages, int16_t lockFlag) { return faderon::LoadToAid_Ferrin(pages, lockFlag); }

int16_t Main_ZRV_GUI::lockAid() { return Driver().Lock(); }

int16_t Main_ZRV_GUI::audioOn(int16_t program) { return Driver().Audio_on(program); }

int16_t Main_ZRV_GUI::setActiveProgram(int16_t program) { return Driver().Set_active_program(program); }

int16_t Main_ZRV_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  return Driver().Get_FR_array(level, out.data());
}

screenkit::ProgramSetup Main_ZRV_GUI::programSetup(int16_t side) const {
  const auto& c = Records().FerrinConfig[sideOf(side)];
  // Nonzero ATC and Switch_Mode words become true.
  return {c.number_of_programs, c.ATC != 0, c.Switch_Mode != 0};
}

void Main_ZRV_GUI::readProgramFile(const std::string& path) { programfiles::ReadPgm_Ferrin(path, 0); }

void Main_ZRV_GUI::writeProgramFile(const std::string& path) { programfiles::WritePgm_Ferrin(path); }

void Main_ZRV_GUI::FerrinResetParams() {
  auto& r = Records();
  // Both sides get the same parameter defaults. Only the configuration default takes the side
  // index.
  programfiles::DefaultParams_8ch(r.FerrinParams[0]);
  programfiles::DefaultParams_8ch(r.FerrinParams[1]);
  programfiles::DefaultConfig_Ferrin(r.FerrinConfig[0], 0);
  programfiles::DefaultConfig_Ferrin(r.FerrinConfig[1], 1);
}

void Main_ZRV_GUI::TamselResetParams() {
  auto& r = Records();
  programfiles::DefaultParams_8ch(r.FerrinParams[0]);
  programfiles::DefaultParams_8ch(r.FerrinParams[1]);
  programfiles::DefaultConfig_Tamsel(r.FerrinConfig[0], 0);
  programfiles::DefaultConfig_Tamsel(r.FerrinConfig[1], 1);
}

void Main_ZRV_GUI::writeDefaultRecords() {
  // The active side's circuit decides the defaults for both sides, so a Ferrin and Tamsel pair
  // gets one family's configuration on both.
  if (TamselSide(State().ActiveEar))
    TamselResetParams();
  else
    FerrinResetParams();
}

int16_t* Main_ZRV_GUI::paramWords(int side) {
  // This relies on the size tie checked by the static_assert above. Any side other than 1 reads
  // side 0.
  return reinterpret_cast<int16_t*>(&Records().FerrinParams[side == 1 ? 1 : 0]);
}

int16_t Main_ZRV_GUI::setMicResponse(const screenkit::Curve& curve) { return Driver().Set_mic_response(curve.data()); }
int16_t Main_ZRV_GUI::setRecResponse(const screenkit::Curve& curve) { return Driver().Set_rec_response(curve.data()); }

// Transducer choices are remembered per family and returned by reference, so a caller's change is
// stored in State.
std::string& Main_ZRV_GUI::rememberedMic() { return TamselSide(State().ActiveEar) ? State().TamselMic : State().FerrinMic; }
std::string& Main_ZRV_GUI::rememberedRec() { return TamselSide(State().ActiveEar) ? State().TamselRec : State().FerrinRec; }

int16_t Main_ZRV_GUI::loadChangedPages() { return Driver().Load(-2); }

// ---- Buttons ------------------------------------------------------------------------------

void Main_ZRV_GUI::go_configID() {
  FerrinConfigHooks hooks;
  // These hooks let the dialog switch programs, redraw the volume control, show the screen and
  // reach the program buttons while it is open.
  hooks.switch_programs = [this](int16_t program, bool showAlert) { switch_programs(program, showAlert); };
  hooks.Display_VC_Settings = [this] { Display_VC_Settings(); };
  hooks.showScreen = [this] { show(); };
  hooks.programButton = [this](int16_t program) { return programButton(program); };
  hooks.screen = this;
  // The configuration dialog may move the focus over the faders; the channel shown is kept.
  const int16_t channel = CurrentCompressionChannel;
  ShowFerrinConfig(this, std::move(hooks));
  // A store without a write leaves the calibration's write guard in the record: the driver
  // takes the record with it now, and then the guard leaves the record.
  const auto side = static_cast<int16_t>(activeSide());
  auto& config = Records().FerrinConfig[side];
  // The guard closes only when the hand-over succeeded. After a failed hand-over it stays in the
  // record, and the next store tries again.
  if (config.WriteGuard == static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD) && handConfig(side) == 0)
    screenkit::CloseWriteGuard(config.WriteGuard);
  CurrentCompressionChannel = channel;
  repaintModel();
}

void Main_ZRV_GUI::cmdLoadSpecial_Click() {
  // This forces the left side and redraws its fields, graph 0 and values. No driver call is made.
  State().ActiveEar = 0;
  FillFields();
  draw_FR_graph(0);
  display_values();
}

void Main_ZRV_GUI::cmdReadSpecial_Click() {
  auto& s = State();
  s.LastResult = 0;
  // CurrentProgram is set to 0 whether or not the driver accepts the program. LastResult ends up
  // holding the driver's answer.
  s.CurrentProgram = 0;
  s.LastResult = Driver().Set_active_program(0);
}

void Main_ZRV_GUI::cmdInit_Click() {
  // The busy pointer lasts until the handler returns, including the error box.
  fk::BusyPointer busy(this);
  auto& s = State();
  const auto& d = Driver();
  // The stored interface, the current transducer curves and the active side.
  const int32_t type = s.Active_Programmer >= 1 && s.Active_Programmer <= 5 ? s.Active_Programmer : 0;
  int16_t code = d.Set_interface_type(static_cast<int16_t>(type));
  if (code == 0) code = d.Initialize();
  if (code == 0) {
    const screenkit::Curve mic = chosenMicCurve();
    const screenkit::Curve rec = chosenRecCurve();
    // Only the receiver response sets code, and each pass overwrites it. After the loop it holds
    // side 1's result, and the side-select and microphone results are not kept.
    for (int16_t side = 0; side < 2; ++side) {
      d.Set_RL_channel(side);
      d.Set_mic_response(mic.data());
      code = d.Set_rec_response(rec.data());
    }
  }
  // The driver is returned to the active side after the loop has left it on side 1.
  if (code == 0) code = d.Set_RL_channel(s.ActiveEar);
  // LastResult2 keeps the first failing step's code, or 0 after a full success.
  s.LastResult2 = code;
  if (code != 0)
    fk::msgBox(QStringLiteral("Interface box initialization Error = ") + QString::number(code), fk::MsgButtons::OK,
               fk::MsgIcon::None, QString());
}

void Main_ZRV_GUI::showAbout() {
  showFirmwareAbout(
      [](int16_t& major, int16_t& minor) {
        // Detect writes into the scratch identity slot, so neither side's detect record changes.
        // The version fields are read whether or not Detect succeeded.
        auto& scratch = Records().FerrinDetect[faderon::kScratchIdentity];
        const int16_t code = Driver().Detect(&scratch);
        major = scratch.AlgVer_Major;
        minor = scratch.AlgVer_Minor;
        return code;
      },
      [] { return Driver().Audio_on(State().CurrentProgram); });
}

}  // namespace ferrinscreen
