/*
 * Edits one side's Veltra6 configuration record in a modal dialog. show_config copies the record
 * into the fixed lists and into the dialog's int16 state fields, and the list builders then
 * rebuild the volume-control, program-count and switch-mode lists from that state. Each builder
 * raises building_ while it selects, so a builder's own selection never reaches the click handlers
 * that keep the state. CmdCloseWindow_Click writes the record from the controls and the state and
 * loads it through the screen, and onUnload then refreshes the screen. ShowVeltra6Config creates,
 * shows and disposes of the dialog.
 */
#include "veltra6_dialogs/frm_veltra6_config.h"

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/config_fields.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/mda/frm_veltra6_mda.h"
#include "screenkit/texts.h"
#include "screenkit/volume_control.h"
#include "veltra6_screen/main_veltra6_gui.h"

#include <QPointer>

#include <algorithm>

namespace veltra6screen {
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
// The record, the auto-save flag and the plus-variant test are all indexed by writtenSide(), so
// the dialog reads from the same side that CmdCloseWindow_Click later writes.
Veltra6_Config& SideRecord() { return faderon::Records().Veltra6Config[writtenSide()]; }
int16_t& SideAutoSave() { return faderon::Records().AutoSaveFlag[writtenSide()]; }
bool PlusSide() { return faderon::State().PlusVariant[static_cast<size_t>(writtenSide())]; }

const QStringList kNumbers1To4{"1", "2", "3", "4"};
// Switch-mode index 2 ("Multifunction Pushbutton") and VC-mode index 0 ("Analog Control") are the
// pair that CmdCloseWindow_Click refuses together.
const QStringList kSwitchModes{"Momentary", "Static", "Multifunction Pushbutton"};
const QStringList kVcModes{"Analog Control", "Digital Control", "Multifunction Rocker (Digital)"};
const QStringList kAnalogRanges{"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"};

}  // namespace

// Only builds the controls. Nothing is read from the records until onLoad.
frmVeltra6Config::frmVeltra6Config(Main_Veltra6_GUI* screen)
    : fk::Form(QStringLiteral("frmVeltra6Config")), screen_(screen) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Configuration and ID"));
  fk::place(this, 0, 0, 10200, 7020);
  buildControls();
}

// Builds each control once and wires its handler. Apart from the two tone lists, every list stays
// empty until onLoad fills it.
void frmVeltra6Config::buildControls() {
  // Left column.
  auto* fra = new fk::Frame(this, "Frame", "Program Setup");
  fk::place(fra, 120, 120, 2880, 2160);
  ConfigCaption(fra, "Label", "Number Of Programs", 120, 300, 2640);
  cboNumberPrograms = ConfigList(fra, "cboNumberPrograms", 120, 540, 2640);
  ckAutoTelecoil = ConfigCheck(fra, "ckAutoTelecoil", "Auto Telecoil", 120, 960, 2640, 315);
  ckAutoTelecoil->setToolTip("When reed switch detects telephone, amp will automatically switch to telecoil program");
  lblPowerOnProgram = ConfigCaption(fra, "lblPowerOnProgram", "Power On Program", 120, 1380, 2640);
  cboPowerOnProgram = ConfigList(fra, "cboPowerOnProgram", 120, 1620, 2640);

  fra = new fk::Frame(this, "Frame", "Power On Delay Settings");
  fk::place(fra, 120, 2400, 2880, 1680);
  ConfigCaption(fra, "Label", "Initial Volume", 120, 300, 2640);
  cboPowerOnLevel = ConfigList(fra, "cboPowerOnLevel", 120, 540, 2640);
  ConfigCaption(fra, "Label", "Delay Until Normal Volume", 120, 960, 2640);
  cboPowerOnDelay = ConfigList(fra, "cboPowerOnDelay", 120, 1200, 2640);

  fra = new fk::Frame(this, "Frame", "Circuit Firmware Version ");
  fk::place(fra, 120, 4200, 2880, 720);
  lblCircuitFirmwareVersion = ConfigCaption(fra, "lblCircuitFirmwareVersion", {}, 240, 330, 2400);

  ConfigCaption(this, "Label", "Amp Output Mode", 120, 5040, 2880);
  cboOpMode = ConfigList(this, "cboOpMode", 120, 5280, 2880);
  cmdLaunchMdaPanel = new fk::CommandButton(this, "cmdLaunchMdaPanel", "Edit Manufacturers Data");
  fk::place(cmdLaunchMdaPanel, 120, 5760, 2880, 375);

  // Middle column.
  chkAutoSaveVcPgm = ConfigCheck(this, "chkAutoSaveVcPgm", "Autosave Program and Digital VC position", 3120, 120, 6840, 315);
  chkAutoSaveVcPgm->setToolTip(
      "On power on will start in last program used and at last VC position (depends on # of prorams and VC "
      "settings)");
  fra = new fk::Frame(this, "Frame", "Volume Control");
  fk::place(fra, 3120, 480, 3720, 3240);
  ckVcEnable = ConfigCheck(fra, "ckVcEnable", "Enable Volume Control", 120, 300, 3480, 315);
  lblVcMode = ConfigCaption(fra, "lblVcMode", "VC Mode", 120, 660, 3480);
  cboVcMode = ConfigList(fra, "cboVcMode", 120, 900, 3480);
  lblStepSize = ConfigCaption(fra, "lblStepSize", "VC Step Size", 120, 1350, 1800);
  cboVcStepSize = ConfigList(fra, "cboVcStepSize", 2040, 1320, 1200);
  lblNumberSteps = ConfigCaption(fra, "lblNumberSteps", "Number Of Steps", 120, 1770, 1800);
  cboVcNumSteps = ConfigList(fra, "cboVcNumSteps", 2040, 1740, 1200);
  lblVcRangeDisplay = ConfigCaption(fra, "lblVcRangeDisplay", {}, 120, 2160, 3480);
  lblVcStartup = ConfigCaption(fra, "lblVcStartup", "Power On Volume Control Position", 120, 2490, 3480);
  cboDigitalStartValue = ConfigList(fra, "cboDigitalStartValue", 120, 2730, 3480);

  fra = new fk::Frame(this, "Frame", "Tone Configuration");
  fk::place(fra, 3120, 3840, 3720, 2280);
  chkSwitchTones = ConfigCheck(fra, "chkSwitchTones", "Enable Program Switch  Tones", 120, 300, 3480, 315);
  chkLowBattWarning = ConfigCheck(fra, "chkLowBattWarning", "Enable Low Battery Warning Tones", 120, 660, 3480, 315);
  ConfigCaption(fra, "Label", "Tone Frequency", 120, 1020, 3480);
  cboToneFreq = ConfigList(fra, "cboToneFreq", 120, 1260, 3480);
  ConfigCaption(fra, "Label", "Tone Level", 120, 1620, 3480);
  cboToneLevel = ConfigList(fra, "cboToneLevel", 120, 1860, 3480);

  // Right column.
  fra = new fk::Frame(this, "Frame", "Program Switch");
  fk::place(fra, 6960, 480, 3000, 1080);
  ConfigCaption(fra, "Label", "Switch Mode", 120, 300, 2760);
  cboSwitchMode = ConfigList(fra, "cboSwitchMode", 120, 540, 2760);

  fra = new fk::Frame(this, "Frame", "Mic Cal");
  fk::place(fra, 6960, 1680, 3000, 1080);
  optMicFrontRear.add(0, new fk::OptionButton(fra, "optMicFrontRear", "Front Mic", 0));
  optMicFrontRear.add(1, new fk::OptionButton(fra, "optMicFrontRear", "Rear Mic", 1));
  fk::place(optMicFrontRear[0], 120, 300, 1320, 255);
  fk::place(optMicFrontRear[1], 1560, 300, 1320, 255);
  ConfigCaption(fra, "Label", "Cal Value", 120, 690, 1200);
  cbCalValue = ConfigList(fra, "cbCalValue", 1440, 660, 1440);

  fra = new fk::Frame(this, "Frame", "Directional");
  fk::place(fra, 6960, 2880, 3000, 840);
  ConfigCaption(fra, "Label", "Mic Spacing", 120, 390, 1200);
  cboMicSpacing = ConfigList(fra, "cboMicSpacing", 1440, 360, 1440);

  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Load Changes to Device and Exit");
  fk::place(CmdCloseWindow, 3120, 6360, 3840, 375);
  fk::setFont(CmdCloseWindow, "MS Sans Serif", 8.25, true);
  cmdCancel = new fk::CommandButton(this, "cmdCancel", "Cancel");
  fk::place(cmdCancel, 7200, 6360, 1575, 375);
  fk::setFont(cmdCancel, "MS Sans Serif", 8.25, true);

  // The tone lists keep the entries they are made with.
  FillFixed(cboToneFreq, {"500Hz", "1000Hz", "1500Hz", "2000Hz"}, 0);
  FillFixed(cboToneLevel, {"60dB SPL", "66dB SPL", "72dB SPL", "78dB SPL"}, 0);

  // Program count and switch mode have no dependent lists. Their handlers only keep the user's
  // pick, so their builders can select it again.
  cboNumberPrograms->onClick = [this] {
    if (!building_) ProgramCountIndex = ValueOf(cboNumberPrograms);
  };
  // The rebuild reselects ProgramCountIndex. The telecoil box does not change the entries.
  ckAutoTelecoil->onClick = [this] { fill_program_count_list(); };
  cboSwitchMode->onClick = [this] {
    if (!building_) SwitchModeIndex = ValueOf(cboSwitchMode);
  };
  cboVcMode->onClick = [this] { cboVcMode_Click(); };
  cboVcStepSize->onClick = [this] { cboVcStepSize_Click(); };
  cboVcNumSteps->onClick = [this] { cboVcNumSteps_Click(); };
  cboDigitalStartValue->onClick = [this] { cboDigitalStartValue_Click(); };
  ckVcEnable->onClick = [this] { ckVcEnable_Click(); };
  chkAutoSaveVcPgm->onClick = [this] { enable_power_on_choices(); };
  // The four calibration controls share one handler that hands building_ to
  // MarkCalibrationChanged. show_config clears State().CalibrationChanged before it fills them.
  const auto calibration = [this] { screenkit::MarkCalibrationChanged(building_); };
  optMicFrontRear[0]->onClick = calibration;
  optMicFrontRear[1]->onClick = calibration;
  cbCalValue->onClick = calibration;
  cboMicSpacing->onClick = calibration;
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
  cmdCancel->onClick = [this] { cmdCancel_Click(); };
  cmdLaunchMdaPanel->onClick = [this] { cmdLaunchMdaPanel_Click(); };
}

// show_config must run first, because it loads the state fields that the builders after it select
// from.
void frmVeltra6Config::onLoad() {
  const faderon::ProcessState& s = faderon::State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  // The box is shown only for a plus-variant side. It is still checked from the record, and
  // closing writes it back even when hidden.
  chkAutoSaveVcPgm->setVisible(PlusSide());
  setCaption(QStringLiteral("Configuration and ID"));
  show_config();
  fill_program_count_list();
  show_vc_settings();
  fill_switch_mode_list();
}

void frmVeltra6Config::show_config() {
  const Veltra6_Config& c = SideRecord();
  // Cleared before the calibration lists are filled, and filled while building_ is raised.
  faderon::State().CalibrationChanged = false;
  building_ = true;
  // Each FillFixed takes the record's value as a list index. For example, Dir_Spacing 2 selects "7
  // mm".
  FillFixed(cboMicSpacing, {"5 mm", "6 mm", "7 mm", "8 mm", "9 mm", "10 mm", "12 mm", "14 mm"}, c.Dir_Spacing);
  FillFixed(cbCalValue, screenkit::CalValueEntries(), c.Mic_Cal);
  FillFixed(cboPowerOnLevel, {"Mute (-60 dB)", "-30 dB", "-20 dB", "-10 dB"}, c.Power_On_Level);
  FillFixed(cboPowerOnDelay, {"Min (~3 sec)", "5 seconds", "10 seconds", "15 seconds"}, c.Power_On_Delay);
  FillFixed(cboPowerOnProgram, kNumbers1To4, c.Program_StartUp);
  FillFixed(cboOpMode, {"Power", "Auxiliary"}, c.Output_Mode);
  FillFixed(cboToneFreq, {"500Hz", "1000Hz", "1500Hz", "2000Hz"}, c.Tone_Frequency);
  FillFixed(cboToneLevel, {"60dB SPL", "66dB SPL", "72dB SPL", "78dB SPL"}, c.Tone_Level);
  SetCheck(ckAutoTelecoil, c.Auto_Telecoil_Enable);
  // Any Cal_Input other than 0 selects the rear button, and closing then writes it back as 1.
  SetOption(optMicFrontRear, c.Cal_Input == 0 ? 0 : 1);
  SetCheck(chkAutoSaveVcPgm, SideAutoSave());
  SetCheck(chkLowBattWarning, c.Low_Battery_Warning);
  SetCheck(chkSwitchTones, c.Program_Beep_Enable);
  // The list-backed choices go into the state fields rather than straight into lists, because
  // those lists are rebuilt after this and again on each mode or step change.
  ProgramCountIndex = c.number_of_programs;
  SwitchModeIndex = c.Switch_Mode;
  VcEnableValue = c.VC_Enable;
  VcStartIndex = c.VC_StartUp;
  VcModeIndex = c.VC_Mode;
  VcRangeIndex = c.VC_AnalogRange;
  VcStepSizeIndex = c.VC_DigitalStepSize;
  VcStepsIndex = c.VC_DigitalNumSteps;
  const auto& id = faderon::Records().Veltra6Detect[writtenSide()];
  // Shown as major.minor from the side's detection record. For example, 3 and 14 give "3.14".
  lblCircuitFirmwareVersion->setCaption(QString::number(id.AlgVer_Major) + "." + QString::number(id.AlgVer_Minor));
  building_ = false;
}

// ---- List builders ----------------------------------------------------------------------------

void frmVeltra6Config::fill_program_count_list() {
  // building_ is reset by assignment, not restored, so no builder may run while another has it
  // raised.
  building_ = true;
  FillFixed(cboNumberPrograms, kNumbers1To4, ProgramCountIndex);
  building_ = false;
}

void frmVeltra6Config::fill_switch_mode_list() {
  building_ = true;
  FillFixed(cboSwitchMode, kSwitchModes, SwitchModeIndex);
  building_ = false;
}

// enable_vc_controls comes last. Through enable_power_on_choices, it has the final say over the
// start-position controls.
void frmVeltra6Config::show_vc_settings() {
  SetCheck(ckVcEnable, VcEnableValue);
  fill_vc_mode_list();
  fill_vc_step_size_list();
  enable_vc_controls();
}

void frmVeltra6Config::fill_vc_mode_list() {
  building_ = true;
  FillFixed(cboVcMode, kVcModes, VcModeIndex);
  building_ = false;
}

void frmVeltra6Config::fill_vc_step_size_list() {
  // digital() reads VcModeIndex, so this builder follows the kept mode, not the list's selection.
  // Modes 1 and 2 are both digital.
  const bool d = digital();
  building_ = true;
  // One list serves two choices. In digital mode it selects VcStepSizeIndex (index 0 is 1 dB,
  // index 2 is 3 dB); in analog mode it selects VcRangeIndex over kAnalogRanges. Each index is
  // kept apart, so switching modes brings the other one back.
  if (d)
    FillFixed(cboVcStepSize, screenkit::NumberedEntries(1, 1, 6, " dB"), VcStepSizeIndex);
  else
    FillFixed(cboVcStepSize, kAnalogRanges, VcRangeIndex);
  building_ = false;
  lblStepSize->setCaption(d ? QStringLiteral("VC Step Size") : QStringLiteral("VC Range"));
  // The digital-only controls are hidden in analog mode. Their enabling is set separately, by
  // enable_vc_controls.
  for (QWidget* w : {static_cast<QWidget*>(cboVcNumSteps), static_cast<QWidget*>(lblNumberSteps),
                     static_cast<QWidget*>(cboDigitalStartValue), static_cast<QWidget*>(lblVcStartup)})
    w->setVisible(d);
  // The digital lists are kept in every mode: closing writes them from the dialog state.
  fill_vc_steps_list();
  fill_vc_start_list();
  show_vc_range();
}

void frmVeltra6Config::fill_vc_steps_list() {
  building_ = true;
  // FillVcStepsList clamps VcStepsIndex to the counts the step size allows. For example, 30 steps
  // (index 5) at 1 dB become 20 steps (index 3) when the size goes to 3 dB, whose list is 5, 10,
  // 15, 20. The choice stays at 20 when the size goes back.
  screenkit::FillVcStepsList(cboVcNumSteps, VcStepSizeIndex, VcStepsIndex);
  building_ = false;
}

void frmVeltra6Config::fill_vc_start_list() {
  building_ = true;
  // The list has one position per step plus zero, so 20 steps give 21 entries. VcStartIndex is
  // clamped to the last entry, so 30 becomes 20.
  screenkit::FillVcStartList(cboDigitalStartValue, VcStepsIndex, VcStepSizeIndex, VcStartIndex);
  building_ = false;
}

void frmVeltra6Config::show_vc_range() {
  // The text is steps times step size: 20 steps of 3 dB give "VC range = 60 dB".
  lblVcRangeDisplay->setCaption(screenkit::VcRangeText(VcStepsIndex, VcStepSizeIndex));
  lblVcRangeDisplay->setVisible(digital());
}

// ---- Enabling -----------------------------------------------------------------------------------

void frmVeltra6Config::enable_vc_controls() {
  // Enabling only; visibility is left to the step-size builder. enable_power_on_choices must
  // follow, because it narrows two of these controls again.
  const bool on = VcEnableValue != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{lblVcMode, cboVcMode, cboVcStepSize, lblStepSize, cboVcNumSteps,
                                                    lblNumberSteps, lblVcRangeDisplay, lblVcStartup,
                                                    cboDigitalStartValue})
    w->setEnabled(on);
  enable_power_on_choices();
}

void frmVeltra6Config::enable_power_on_choices() {
  // With auto-save in force the aid restores the last program and VC position itself.
  const bool free = !PlusSide() || chkAutoSaveVcPgm->value() != 1;
  // free is true on a non-plus side whatever the hidden box holds. The start position needs both
  // the VC on and free; the power-on program needs only free.
  cboDigitalStartValue->setEnabled(VcEnableValue != 0 && free);
  lblVcStartup->setEnabled(VcEnableValue != 0 && free);
  cboPowerOnProgram->setEnabled(free);
  lblPowerOnProgram->setEnabled(free);
}

// ---- User choices -------------------------------------------------------------------------------

void frmVeltra6Config::cboVcMode_Click() {
  // Builder selections return here, so rebuilding the list never rewrites the kept mode.
  if (building_) return;
  VcModeIndex = ValueOf(cboVcMode);
  // The rebuild switches the shared list between step sizes and ranges, and refreshes the steps,
  // positions and range text.
  fill_vc_step_size_list();
}

void frmVeltra6Config::cboVcStepSize_Click() {
  if (building_) return;
  // In digital mode a new step size changes the allowed step counts and so the positions, so both
  // lists are rebuilt. An analog range changes neither.
  if (digital()) {
    VcStepSizeIndex = ValueOf(cboVcStepSize);
    fill_vc_steps_list();
    fill_vc_start_list();
  } else {
    VcRangeIndex = ValueOf(cboVcStepSize);
  }
  show_vc_range();
}

void frmVeltra6Config::cboVcNumSteps_Click() {
  if (building_) return;
  // A negative list index is taken as 0.
  VcStepsIndex = static_cast<int16_t>(std::max(0, cboVcNumSteps->listIndex()));
  fill_vc_start_list();
  show_vc_range();
}

void frmVeltra6Config::cboDigitalStartValue_Click() {
  // The user's pick is kept like the lists beside it: a rebuilt list selects it again.
  if (!building_) VcStartIndex = static_cast<int16_t>(std::max(0, cboDigitalStartValue->listIndex()));
}

void frmVeltra6Config::ckVcEnable_Click() {
  // Has no building_ guard. The enabling of the VC and power-on controls follows the box at once.
  VcEnableValue = CheckValue(ckVcEnable, VcEnableValue);
  enable_vc_controls();
}

// ---- Closing ------------------------------------------------------------------------------------

void frmVeltra6Config::CmdCloseWindow_Click() {
  // Refused before anything is written, so the record and the aid stay untouched.
  if (SwitchModeIndex == 2 && VcModeIndex == 0) {
    // The dialog stays open with every choice as it is.
    fk::msgBox(
        "Double check your switch settings: If Switch Mode is set to Multifunction Pushbutton then VC Mode must be "
        "in a Digital mode.",
        fk::MsgButtons::OK, fk::MsgIcon::None, QString());
    return;
  }
  // Written straight into the side's record. Plain controls are read from their boxes and lists;
  // list-backed choices come from the state fields. This way, values hidden in analog mode still
  // go back as kept.
  Veltra6_Config& c = SideRecord();
  c.Auto_Telecoil_Enable = CheckValue(ckAutoTelecoil, c.Auto_Telecoil_Enable);
  c.Cal_Input = optMicFrontRear[0]->value() ? 0 : 1;
  c.Dir_Spacing = ValueOf(cboMicSpacing);
  c.Low_Battery_Warning = CheckValue(chkLowBattWarning, c.Low_Battery_Warning);
  SideAutoSave() = CheckValue(chkAutoSaveVcPgm, SideAutoSave());  // also when the box is hidden
  c.Mic_Cal = ValueOf(cbCalValue);
  c.number_of_programs = ValueOf(cboNumberPrograms);
  c.Output_Mode = ValueOf(cboOpMode);
  c.Program_Beep_Enable = CheckValue(chkSwitchTones, c.Program_Beep_Enable);
  c.Power_On_Delay = ValueOf(cboPowerOnDelay);
  c.Power_On_Level = ValueOf(cboPowerOnLevel);
  c.Program_StartUp = ValueOf(cboPowerOnProgram);
  c.Switch_Mode = SwitchModeIndex;
  c.Tone_Frequency = ValueOf(cboToneFreq);
  c.Tone_Level = ValueOf(cboToneLevel);
  // The analog range and the digital settings are both written whatever the mode, so each survives
  // in the record across a mode switch.
  c.VC_AnalogRange = VcRangeIndex;
  c.VC_DigitalStepSize = VcStepSizeIndex;
  c.VC_DigitalNumSteps = VcStepsIndex;
  c.VC_Enable = VcEnableValue;
  c.VC_Mode = VcModeIndex;
  // Taken from the list, which every rebuild selects at VcStartIndex. A negative index is written
  // as 0.
  c.VC_StartUp = static_cast<int16_t>(std::max(0, cboDigitalStartValue->listIndex()));

  // The screen reports a failed load itself; the dialog closes in any case.
  screen_->Write_HA({false, true, false});
  // Set before unload so that onUnload tells this exit from Cancel and refreshes the screen only
  // after a load.
  closing_ = true;
  unload();
}

// Reads no control, so the record stays as show_config found it. The dialog state goes with the
// form.
void frmVeltra6Config::cmdCancel_Click() { unload(); }

// Nothing here refills the controls after the editor closes, so pending choices stay on screen.
void frmVeltra6Config::cmdLaunchMdaPanel_Click() { screenkit::mda::ShowMdaEditor(this); }

// SavingFromConfigWindow is raised only around display_values(false), so it is false again before
// the screen is shown. The screen is shown on every unload, Cancel included.
void frmVeltra6Config::onUnload(bool&) {
  if (closing_) {
    screen_->SavingFromConfigWindow = true;
    screen_->display_values(false);
    screen_->SavingFromConfigWindow = false;
  }
  screen_->show();
}

void ShowVeltra6Config(Main_Veltra6_GUI* screen) {
  // The QPointer goes null if delete-on-unload removes the form during showModal. The checks after
  // it then touch the form only while it exists: a form still loaded is unloaded, and one not yet
  // disposed is deleted later.
  QPointer<frmVeltra6Config> form = new frmVeltra6Config(screen);
  form->setDeleteOnUnload(true);
  form->showModal(screen);
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace veltra6screen
