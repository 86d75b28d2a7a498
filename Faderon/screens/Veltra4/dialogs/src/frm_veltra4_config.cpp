/*
 * Builds the Veltra4 configuration dialog, fills it from the active side's record when it loads,
 * and stores it back when the user closes it to write. User picks on the volume-control lists go
 * into the int16 working values. The list builders then rebuild the dependent lists (step size or
 * range, number of steps, start position, range caption) from those working values, not from the
 * record. The `filling_` flag is saved and restored by each builder, so a list's own click handler
 * cannot overwrite a working value while that list is being refilled. The close button checks the
 * switch and VC mode pair, stores the record, opens the write guard and calls the screen's hooks;
 * `onUnload` then closes the guard.
 */
#include "veltra4_dialogs/frm_veltra4_config.h"

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/config_dialog.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/mda/frm_veltra6_mda.h"

#include <QPointer>

#include <algorithm>

namespace veltra4screen {
namespace {

using screenkit::CheckValue;
using screenkit::FillFixed;
using screenkit::SetCheck;
using screenkit::SetOption;
using screenkit::ConfigCaption;
using screenkit::ConfigCheck;
using screenkit::ConfigList;
using screenkit::ValueOf;

// The side the dialog edits: the one its write goes to (and its question names).
int writtenSide() { return screenkit::WrittenSide(); }
// Looked up again on every call through `writtenSide`, so the fill, the store and the guard close
// in `onUnload` all reach the same side's record.
veltra4::Veltra4_Config& SideRecord() { return faderon::Records().Veltra4Config[writtenSide()]; }

// The position of each entry in these lists is the value stored in the record; for example,
// `kVcModes` index 1 or 2 is what `digital()` treats as a digital mode.
const QStringList kNumbers1To4{"1", "2", "3", "4"};
const QStringList kVcModes{"Analog Control", "Digital Control", "Multifunction Rocker (Digital)"};
const QStringList kAnalogRanges{"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"};
const QStringList kSwitchModes{"Momentary", "Static", "Multifunction Pushbutton"};

}  // namespace

// Only builds and wires the controls; nothing is read from the record until `onLoad`.
frmVeltra4Config::frmVeltra4Config(Veltra4ConfigHooks hooks)
    : fk::Form(QStringLiteral("frmVeltra4Config")), hooks_(std::move(hooks)) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Configuration and ID"));
  // 780 twips wider than designed, for the right column: its widest entry,
  // "Multifunction Pushbutton", needs a 2640-twip list with the fonts in use.
  fk::place(this, 0, 0, 9615, 6705);
  buildControls();
}

void frmVeltra4Config::buildControls() {
  // Left column.
  auto* fra = new fk::Frame(this, "Frame", "Program Setup");
  fk::place(fra, 120, 120, 2760, 2160);
  ConfigCaption(fra, "Label", "Number Of Programs", 120, 300, 2520);
  cboNumberPrograms = ConfigList(fra, "cboNumberPrograms", 120, 540, 2520);
  ckAutoTelecoil = ConfigCheck(fra, "ckAutoTelecoil", "Auto Telecoil", 120, 960, 2520);
  ckAutoTelecoil->setToolTip("When reed switch detects telephone, amp will automatically switch to telecoil program");
  ConfigCaption(fra, "Label", "Power On Program", 120, 1380, 2520);
  cboPowerOnProgram = ConfigList(fra, "cboPowerOnProgram", 120, 1620, 2520);

  fra = new fk::Frame(this, "Frame", "Power On Delay Settings");
  fk::place(fra, 120, 2400, 2760, 1680);
  ConfigCaption(fra, "Label", "Initial Volume", 120, 300, 2520);
  cboPowerOnLevel = ConfigList(fra, "cboPowerOnLevel", 120, 540, 2520);
  ConfigCaption(fra, "Label", "Delay Until Normal Volume", 120, 960, 2520);
  cboPowerOnDelay = ConfigList(fra, "cboPowerOnDelay", 120, 1200, 2520);

  fra = new fk::Frame(this, "Frame", "Circuit Firmware Version ");
  fk::place(fra, 120, 4200, 2760, 720);
  lblCircuitFirmwareVersion = ConfigCaption(fra, "lblCircuitFirmwareVersion", {}, 240, 330, 2280);

  ConfigCaption(this, "Label", "Amp Output Mode", 120, 5040, 2760);
  cboOpMode = ConfigList(this, "cboOpMode", 120, 5280, 2760);
  cmdLaunchMdaPanel = new fk::CommandButton(this, "cmdLaunchMdaPanel", "Edit Manufacturers Data");
  fk::place(cmdLaunchMdaPanel, 120, 5760, 2760, 375);

  // Middle column.
  fra = new fk::Frame(this, "Frame", "Volume Control");
  fk::place(fra, 3000, 120, 3480, 3960);
  ckVcEnable = ConfigCheck(fra, "ckVcEnable", "Enable Volume Control", 120, 300, 3240);
  ConfigCaption(fra, "Label", "VC Mode", 120, 660, 3240);
  cboVcMode = ConfigList(fra, "cboVcMode", 120, 900, 3240);
  lblStepSize = ConfigCaption(fra, "lblStepSize", "VC Step Size", 120, 1350, 1800);
  cboVcStepSize = ConfigList(fra, "cboVcStepSize", 1980, 1320, 1380);
  lblNumberSteps = ConfigCaption(fra, "lblNumberSteps", "Number Of Steps", 120, 1770, 1800);
  cboVcNumSteps = ConfigList(fra, "cboVcNumSteps", 1980, 1740, 1380);
  lblVcRangeDisplay = ConfigCaption(fra, "lblVcRangeDisplay", {}, 120, 2160, 3240);
  cbVolumeChangeBeep = ConfigCheck(fra, "cbVolumeChangeBeep", "Enable Volume Change Tones", 120, 2460, 3240);
  lblVcStartup = ConfigCaption(fra, "lblVcStartup", "Power On Volume Control Position", 120, 2850, 3240);
  cboDigitalStartValue = ConfigList(fra, "cboDigitalStartValue", 120, 3090, 3240);
  ckAutoSave = ConfigCheck(this, "ckAutoSave", "Autosave Digital Volume Control && Digital Program Switch", 3000, 4200, 6480);

  fra = new fk::Frame(this, "Frame", "Tone Configuration");
  fk::place(fra, 3000, 4560, 6480, 1500);
  chkSwitchTones = ConfigCheck(fra, "chkSwitchTones", "Enable Program Switch  Tones", 120, 300, 3600);
  chkLowBattWarning = ConfigCheck(fra, "chkLowBattWarning", "Enable Low Battery Warning Tones", 120, 660, 3600);
  ConfigCaption(fra, "Label", "Tone Frequency", 3780, 270, 1800);
  cboToneFreq = ConfigList(fra, "cboToneFreq", 3780, 510, 1800);
  ConfigCaption(fra, "Label", "Tone Level", 3780, 870, 1800);
  cboToneLevel = ConfigList(fra, "cboToneLevel", 3780, 1110, 1800);

  // Right column.
  fra = new fk::Frame(this, "Frame", "Program Switch");
  fk::place(fra, 6600, 120, 2880, 1080);
  ConfigCaption(fra, "Label", "Switch Mode", 120, 300, 1860);
  cboSwitchMode = ConfigList(fra, "cboSwitchMode", 120, 540, 2640);

  fra = new fk::Frame(this, "Frame", "Mic Cal");
  fk::place(fra, 6600, 1320, 2880, 1620);
  optMicFrontRear.add(0, new fk::OptionButton(fra, "optMicFrontRear", "Front Mic", 0));
  optMicFrontRear.add(1, new fk::OptionButton(fra, "optMicFrontRear", "Rear Mic", 1));
  fk::place(optMicFrontRear[0], 120, 300, 1860, 255);
  fk::place(optMicFrontRear[1], 120, 600, 1860, 255);
  ConfigCaption(fra, "Label", "Cal Value", 120, 960, 1860);
  cbCalValue = ConfigList(fra, "cbCalValue", 120, 1200, 1860);

  fra = new fk::Frame(this, "Frame", "Directional");
  fk::place(fra, 6600, 3060, 2880, 1020);
  ConfigCaption(fra, "Label", "Mic Spacing", 120, 300, 1860);
  cboMicSpacing = ConfigList(fra, "cboMicSpacing", 120, 540, 1860);

  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Load Changes to Device and Exit");
  fk::place(CmdCloseWindow, 3000, 6180, 3480, 375);
  fk::setFont(CmdCloseWindow, "MS Sans Serif", 8.25, true);
  cmdCancel = new fk::CommandButton(this, "cmdCancel", "Cancel");
  fk::place(cmdCancel, 6600, 6180, 2880, 375);
  fk::setFont(cmdCancel, "MS Sans Serif", 8.25, true);

  // The tone lists keep the entries they are made with.
  screenkit::FillToneLists(cboToneFreq, cboToneLevel, screenkit::SplToneTexts(), 0, 0);

  // Each list handler ignores clicks while `filling_` is set, because `FillFixed` selecting an
  // entry would otherwise replace the working value with whatever the fill chose.
  cboNumberPrograms->onClick = [this] {
    if (!filling_) ProgramCountIndex = ValueOf(cboNumberPrograms);
  };
  ckAutoTelecoil->onClick = [this] { fill_program_count_list(); };
  cboSwitchMode->onClick = [this] {
    if (!filling_) SwitchModeIndex = ValueOf(cboSwitchMode);
  };
  // The checkbox values are kept in working values so the close stores them even when the control
  // is hidden, as the volume-change tone box is in analog mode.
  ckVcEnable->onClick = [this] { VcEnableValue = CheckValue(ckVcEnable, VcEnableValue); };
  cbVolumeChangeBeep->onClick = [this] { VcBeepValue = CheckValue(cbVolumeChangeBeep, VcBeepValue); };
  // Auto-save needs the volume-control section rebuilt because, in a digital mode, it decides
  // whether the start-position list and its caption are shown.
  ckAutoSave->onClick = [this] {
    AutoSaveValue = CheckValue(ckAutoSave, AutoSaveValue);
    fill_vc_step_size_list();
  };
  cboVcMode->onClick = [this] {
    if (filling_) return;
    VcModeIndex = ValueOf(cboVcMode);
    fill_vc_step_size_list();
  };
  cboVcNumSteps->onClick = [this] {
    if (filling_) return;
    // An empty list reports index -1; `std::max` turns that into 0 so the working value never goes
    // negative.
    VcStepsIndex = static_cast<int16_t>(std::max(0, cboVcNumSteps->listIndex()));
    fill_vc_start_list();
    show_vc_range();
  };
  cboVcStepSize->onClick = [this] {
    if (filling_) return;
    // One list serves two roles. In a digital mode its index is a step size, and the step and
    // start lists depend on it. In analog mode its index is a range from `kAnalogRanges`, for
    // example index 4 is "10 dB".
    if (digital()) {
      VcStepSizeIndex = ValueOf(cboVcStepSize);
      fill_vc_steps_list();
      fill_vc_start_list();
    } else {
      VcRangeIndex = ValueOf(cboVcStepSize);
    }
    show_vc_range();
  };
  // The user's pick is kept like the lists beside it: a rebuilt list selects it again.
  cboDigitalStartValue->onClick = [this] {
    if (!filling_) VcStartIndex = static_cast<int16_t>(std::max(0, cboDigitalStartValue->listIndex()));
  };
  // `filling_` is passed along so that the fill's own selections do not count as a calibration
  // change; the tests see `CalibrationChanged` still false right after the dialog opens.
  const auto calibration = [this] { screenkit::MarkCalibrationChanged(filling_); };
  optMicFrontRear[0]->onClick = calibration;
  optMicFrontRear[1]->onClick = calibration;
  cbCalValue->onClick = calibration;
  cboMicSpacing->onClick = calibration;
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
  cmdCancel->onClick = [this] { cmdCancel_Click(); };
  cmdLaunchMdaPanel->onClick = [this] { cmdLaunchMdaPanel_Click(); };
}

// The icon is set only when the process state names one.
void frmVeltra4Config::onLoad() {
  const faderon::ProcessState& s = faderon::State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  fillFromRecord();
}

void frmVeltra4Config::fillFromRecord() {
  const veltra4::Veltra4_Config& c = SideRecord();
  // Cleared at every fill so the flag reflects only choices made while this dialog is open; the
  // close's write guard depends on it.
  faderon::State().CalibrationChanged = false;
  // Held for the whole fill so that no handler fires into the working values until every list is
  // built.
  filling_ = true;
  setCaption(QStringLiteral("Configuration and ID"));
  FillFixed(cboMicSpacing, {"5 mm", "6 mm", "7 mm", "8 mm", "9 mm", "10 mm", "12 mm", "14 mm"}, c.Dir_Spacing);
  FillFixed(cbCalValue, screenkit::CalValueEntries(), c.Mic_Cal);
  FillFixed(cboPowerOnLevel, {"Mute (-60 dB)", "-30 dB", "-20 dB", "-10 dB"}, c.Power_On_Level);
  FillFixed(cboPowerOnDelay, {"Min (~3 sec)", "5 seconds", "10 seconds", "15 seconds"}, c.Power_On_Delay);
  FillFixed(cboPowerOnProgram, kNumbers1To4, c.Program_StartUp);
  FillFixed(cboOpMode, {"Power", "Auxiliary"}, c.Out_Mode);
  screenkit::FillToneLists(cboToneFreq, cboToneLevel, screenkit::SplToneTexts(), c.Tone_Frequency, c.Tone_Level);
  SetCheck(ckAutoTelecoil, c.ATC);
  // Any nonzero `Cal_Input` selects the rear mic; the close stores it back as 0 or 1 only.
  SetOption(optMicFrontRear, c.Cal_Input != 0 ? 1 : 0);
  SetCheck(chkLowBattWarning, c.Low_Batt_Warning);
  SetCheck(chkSwitchTones, c.Switch_Tone);
  // The working values must all be set before the builders below, which read them rather than the
  // record.
  ProgramCountIndex = c.number_of_programs;
  SwitchModeIndex = c.Switch_Mode;
  AutoSaveValue = c.Auto_Save;
  VcEnableValue = c.VC_Enable;
  VcStartIndex = c.VC_Startup;
  VcModeIndex = c.VC_Mode;
  VcRangeIndex = c.VC_AnalogRange;
  VcStepSizeIndex = c.VC_DigitalStepSize;
  VcStepsIndex = c.VC_DigitalNumSteps;
  VcBeepValue = c.VC_Beep_Enable;
  SetCheck(cbVolumeChangeBeep, VcBeepValue);
  const auto& id = faderon::Records().Veltra4Detect[writtenSide()];
  // The version caption joins the same side's detected major and minor numbers, for example 1 and
  // 5 give "1.5".
  lblCircuitFirmwareVersion->setCaption(QString::number(id.AlgVer_Major) + "." + QString::number(id.AlgVer_Minor));

  fill_program_count_list();
  SetCheck(ckAutoSave, AutoSaveValue);
  SetCheck(ckVcEnable, VcEnableValue);
  FillFixed(cboVcMode, kVcModes, VcModeIndex);
  fill_vc_step_size_list();
  FillFixed(cboSwitchMode, kSwitchModes, SwitchModeIndex);
  // Cleared last, so only user clicks after the whole build update the working values.
  filling_ = false;
}

// ---- List builders ----------------------------------------------------------------------------

void frmVeltra4Config::fill_program_count_list() {
  // The previous flag is restored rather than cleared, because this builder also runs inside
  // `fillFromRecord`, which must stay in filling mode until its end.
  const bool was = filling_;
  filling_ = true;
  FillFixed(cboNumberPrograms, kNumbers1To4, ProgramCountIndex);
  filling_ = was;
}

void frmVeltra4Config::fill_vc_step_size_list() {
  const bool d = digital();
  const bool was = filling_;
  filling_ = true;
  // With a digital mode the list holds step sizes selected by `VcStepSizeIndex`; otherwise it
  // holds the analog ranges selected by `VcRangeIndex`. Each index survives the other mode
  // untouched.
  if (d)
    FillFixed(cboVcStepSize, screenkit::NumberedEntries(1, 1, 6, " dB"), VcStepSizeIndex);
  else
    FillFixed(cboVcStepSize, kAnalogRanges, VcRangeIndex);
  filling_ = was;
  lblStepSize->setCaption(d ? QStringLiteral("VC Step Size") : QStringLiteral("VC Range"));
  // These five controls mean something only for digital control, so analog mode hides them, along
  // with the range caption in `show_vc_range`.
  for (QWidget* w : std::initializer_list<QWidget*>{cboVcNumSteps, lblNumberSteps, cbVolumeChangeBeep,
                                                    cboDigitalStartValue, lblVcStartup})
    w->setVisible(d);
  // The digital lists are kept in every mode: the close stores them from the working values.
  fill_vc_steps_list();
  fill_vc_start_list();
  show_vc_range();
  // In a digital mode, auto-save hides only the start position and its caption; the step controls
  // stay visible.
  if (d) {
    cboDigitalStartValue->setVisible(AutoSaveValue == 0);
    lblVcStartup->setVisible(AutoSaveValue == 0);
  }
}

void frmVeltra4Config::fill_vc_steps_list() {
  const bool was = filling_;
  filling_ = true;
  // The steps list depends on the step size. The test table shows six entries for step size
  // indexes 0 and 1, down to two entries for indexes 4 and 5, and the selected index carries over
  // where it fits.
  screenkit::FillVcStepsList(cboVcNumSteps, VcStepSizeIndex, VcStepsIndex);
  filling_ = was;
}

void frmVeltra4Config::fill_vc_start_list() {
  const bool was = filling_;
  filling_ = true;
  // The start list depends on both the steps and the step size. For 10 steps of 2 dB there are
  // eleven entries from "-0 dB" to "-20 dB", and an index beyond them, such as 15, shows as the
  // last entry.
  screenkit::FillVcStartList(cboDigitalStartValue, VcStepsIndex, VcStepSizeIndex, VcStartIndex);
  filling_ = was;
}

// The caption is rebuilt even in analog mode, so it is already right when a digital mode shows it.
void frmVeltra4Config::show_vc_range() {
  lblVcRangeDisplay->setCaption(screenkit::VcRangeText(VcStepsIndex, VcStepSizeIndex));
  lblVcRangeDisplay->setVisible(digital());
}

// ---- Closing ------------------------------------------------------------------------------------

void frmVeltra4Config::CmdCloseWindow_Click() {
  // `SwitchModeIndex` 2 is "Multifunction Pushbutton" and `VcModeIndex` 0 is "Analog Control". The
  // return comes before any store, so the record stays unchanged.
  if (SwitchModeIndex == 2 && VcModeIndex == 0) {
    // The dialog stays open with every choice as it is.
    fk::msgBox(
        "Double check your switch settings: If Switch Mode is set to Multifunction Pushbutton then VC Mode must be "
        "in a Digital mode.",
        fk::MsgButtons::OK, fk::MsgIcon::None, QString());
    return;
  }
  veltra4::Veltra4_Config& c = SideRecord();
  c.ATC = CheckValue(ckAutoTelecoil, c.ATC);
  // Stored as 0 when the front mic is chosen and 1 otherwise.
  c.Cal_Input = optMicFrontRear[0]->value() ? 0 : 1;
  c.Dir_Spacing = ValueOf(cboMicSpacing);
  c.Low_Batt_Warning = CheckValue(chkLowBattWarning, c.Low_Batt_Warning);
  c.Mic_Cal = ValueOf(cbCalValue);
  c.number_of_programs = ValueOf(cboNumberPrograms);
  c.Out_Mode = ValueOf(cboOpMode);
  c.Switch_Tone = CheckValue(chkSwitchTones, c.Switch_Tone);
  c.Power_On_Delay = ValueOf(cboPowerOnDelay);
  c.Power_On_Level = ValueOf(cboPowerOnLevel);
  c.Program_StartUp = ValueOf(cboPowerOnProgram);
  // The volume-control and switch fields come from the working values and not the controls,
  // because hidden or rebuilt lists may not show them.
  c.Switch_Mode = SwitchModeIndex;
  c.Auto_Save = AutoSaveValue;
  c.Tone_Frequency = ValueOf(cboToneFreq);
  c.Tone_Level = ValueOf(cboToneLevel);
  c.VC_AnalogRange = VcRangeIndex;
  c.VC_DigitalStepSize = VcStepSizeIndex;
  c.VC_DigitalNumSteps = VcStepsIndex;
  c.VC_Enable = VcEnableValue;
  c.VC_Mode = VcModeIndex;
  // Unlike the other VC fields, the start position is read from the rebuilt list. A record value
  // beyond the list, such as 15 with eleven entries, is therefore stored as the last index, 10.
  c.VC_Startup = static_cast<int16_t>(std::max(0, cboDigitalStartValue->listIndex()));
  c.VC_Beep_Enable = VcBeepValue;

  // When the new program count index is below the current program, the screen switches to program
  // 0 first. For example, index 1 with current program 2 calls `switch_programs(0, true)`.
  if (ProgramCountIndex < faderon::State().CurrentProgram && hooks_.switch_programs) hooks_.switch_programs(0, true);
  // The guard is placed in the record's `test` field before the write. The tests see it hold the
  // driver's calibration guard value during `Write_HA` only after a calibration change, and 0
  // otherwise.
  screenkit::OpenWriteGuard(c.test);
  // The screen reports a failed write itself; the dialog closes in any case.
  if (hooks_.Write_HA) hooks_.Write_HA(0);
  // Only this path sets `closing_`; Cancel and the close box reach `onUnload` with it false, so
  // there is no redisplay and no guard close.
  closing_ = true;
  unload();
}

void frmVeltra4Config::cmdCancel_Click() { unload(); }

// The dialog is not refilled after the editor returns, so the choices made before opening it stay
// in the controls.
void frmVeltra4Config::cmdLaunchMdaPanel_Click() { screenkit::mda::ShowMdaEditor(this); }

void frmVeltra4Config::onUnload(bool&) {
  if (closing_) {
    if (hooks_.display_values) hooks_.display_values();
    // The guard went to the driver with the write and the redisplay: it leaves the record, so
    // no later hand-over carries it.
    screenkit::CloseWriteGuard(SideRecord().test);
  }
  // Called on every unload path, including Cancel and the close box, to bring the screen back.
  if (hooks_.showScreen) hooks_.showScreen();
}

void ShowVeltra4Config(fk::Form* owner, Veltra4ConfigHooks hooks) {
  // `QPointer` becomes null if delete-on-unload destroys the form during the modal loop, so the
  // checks below never touch a deleted form.
  QPointer<frmVeltra4Config> form = new frmVeltra4Config(std::move(hooks));
  form->setDeleteOnUnload(true);
  form->showModal(owner);
  // This covers a modal loop that ends without an unload: the form is unloaded and then scheduled
  // for deletion if it has not already been disposed.
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace veltra4screen
