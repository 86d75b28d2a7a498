/*
 * Builds and runs the Veltra8 "Configuration and ID" dialog, which edits the configuration record
 * for the side that screenkit::WrittenSide() picks. onLoad fills the controls from that record.
 * While it does so, it keeps a working copy w_ of the fields whose lists depend on one another.
 * The click handlers update w_ and rebuild the dependent lists in order: number of programs, then
 * power-on program; VC mode, then step size or range, then steps, then start values and prompts.
 * On "Load Changes" the controls and w_ are gathered into a copy and checked against kLimits. The
 * copy becomes the record and is written through the hooks, and the old record and calibration
 * choices are restored if the write fails.
 */
#include "veltra8_dialogs/frm_veltra8_config.h"
#include "screenkit/config_fields.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/volume_control.h"

#include "faderon/state.h"
#include "faderon_records/record_sets.h"

#include <QPointer>

#include <algorithm>
#include <cstddef>

namespace veltra8screen {
namespace {

using screenkit::CheckValue;
using screenkit::FillFixed;
using screenkit::SetCheck;
using screenkit::ValueOf;
using veltra8::Veltra8_Config;

QString Str(int v) { return QString::number(v); }

// Adds a word-wrapped caption label at labelWidth wide and, 60 twips to its right, a combo box of
// listWidth. The label starts 60 above top so its 435 height centres on the 315-high list. The
// label goes back through label when a caller needs it for tooltips or captions.
fk::ComboBox* ListRow(QWidget* frame, const QString& name, const QString& caption, double top,
                      double labelWidth, double listWidth, fk::Label** label = nullptr,
                      const QString& labelName = {}) {
  auto* l = new fk::Label(frame, labelName.isEmpty() ? QStringLiteral("Label") : labelName, caption);
  l->setWordWrap(true);  // a long caption takes two lines beside its list
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fk::place(l, 120, top - 60, labelWidth, 435);
  auto* c = new fk::ComboBox(frame, name);
  fk::place(c, 120 + labelWidth + 60, top, listWidth, 315);
  if (label) *label = l;
  return c;
}

// The largest value the Veltra8 driver's Set_config accepts (it refuses negative values too),
// with the control that edits it. The driver's limits are those of the aid's memory fields:
// two bits for the number of programs and the power-on program, five for the start value.
struct FieldLimit {
  // Pointer to the int16_t member that collect() checks.
  int16_t Veltra8_Config::*field;
  // Inclusive upper bound; the lower bound is always 0.
  int16_t max;
  // Name put in the refusal message, matching the control's caption.
  const char* control;
};
// collect() walks this table in order and stops at the first field outside 0..max, so only one bad
// control is reported per attempt.
const FieldLimit kLimits[] = {
    {&Veltra8_Config::AutoSave_Enable, 1, "Autosave"},
    {&Veltra8_Config::ATC, 1, "Auto Telecoil"},
    {&Veltra8_Config::EnableHPmode, 1, "High Power Mode"},
    {&Veltra8_Config::Noise_Level, 7, "Noise Generator Signal Level"},
    {&Veltra8_Config::POL, 3, "Power On Level"},
    {&Veltra8_Config::POD, 3, "Power On Delay"},
    {&Veltra8_Config::AD_Sens, 3, "Adaptive Dir Sensitivity"},
    {&Veltra8_Config::Cal_Input, 1, "Mic Cal"},
    {&Veltra8_Config::Dir_Spacing, 7, "Mic Spacing"},
    {&Veltra8_Config::Mic_Cal, 31, "Cal Value"},
    {&Veltra8_Config::number_of_programs, 3, "Number of Programs"},
    {&Veltra8_Config::PGM_Startup, 3, "Power On Program"},
    {&Veltra8_Config::Switch_Mode, 2, "Program Switch"},
    {&Veltra8_Config::Program_Prompt_Mode, 2, "Program Change"},
    {&Veltra8_Config::Warning_Prompt_Mode, 2, "Warnings"},
    {&Veltra8_Config::Tone_Frequency, 3, "Tone Frequency"},
    {&Veltra8_Config::Tone_Level, 6, "Prompt Level"},
    {&Veltra8_Config::VC_Enable, 1, "Enable Volume Control"},
    {&Veltra8_Config::VC_Analog_Range, 4, "VC Range"},
    {&Veltra8_Config::VC_Digital_Numsteps, 5, "Number of Steps"},
    {&Veltra8_Config::VC_Digital_Startup, 31, "Start Value"},
    {&Veltra8_Config::VC_Digital_Stepsize, 5, "VC Step Size"},
    {&Veltra8_Config::VC_Mode, 3, "VC Mode"},
    {&Veltra8_Config::VC_Prompt_Mode, 4, "Digital VC"},
    {&Veltra8_Config::MANF_ID, 255, "Manufacturer's ID Code"},
};

// Shown on the Digital VC prompt list and its label; fillVolumePrompts enables that list only when
// VC is enabled and VC_Mode is above 0.
const char kPromptTip[] =
    "To enable this control, must configure for a Digital type VC and have VC Enabled. "
    "Changing the Digital Number Of Steps alters the contents of this control.";
const char kStartTip[] = "To enable this control, must configure for a Digital type VC and have Autosave off";
const char kPowerOnProgramTip[] = "To enable this control, must have Autosave off";

}  // namespace

// Hooks are moved in and kept for the whole dialog life; every hook is tested before use, so any
// of them may be empty.
frmVeltra8Config::frmVeltra8Config(ConfigScreenHooks hooks)
    : fk::Form(QStringLiteral("frmVeltra8Config")), hooks_(std::move(hooks)) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Configuration and ID"));
  // 360 twips wider than designed, for the volume-control column: its widest mode,
  // "Multifunction Rocker (Digital)", needs a 3000-twip list with the fonts in use.
  fk::place(this, 0, 0, 9180, 9510);
  buildControls();
}

// Creates every control as a child of its frame, places it in twips relative to that frame, and
// then wires each onClick to a member handler that captures this.
void frmVeltra8Config::buildControls() {
  // Program Setup
  auto* fra = new fk::Frame(this, "Frame", "Program Setup");
  fk::place(fra, 120, 120, 2520, 2040);
  cboNumberPrograms = ListRow(fra, "cboNumberPrograms", "Number of Programs", 400, 1440, 720);
  ckAutoTelecoil = new fk::CheckBox(fra, "ckAutoTelecoil", "Auto Telecoil");
  fk::place(ckAutoTelecoil, 120, 840, 2160, 315);
  ckAutoTelecoil->setToolTip(
      "When reed switch detects telephone, amp will automatically switch to telecoil program");
  cboPowerOnProgram = ListRow(fra, "cboPowerOnProgram", "Power On Program", 1320, 1440, 720,
                              &lblPowerOnProgram, "lblPowerOnProgram");

  // Power On Delay Settings
  fra = new fk::Frame(this, "Frame", "Power On Delay Settings");
  fk::place(fra, 120, 2280, 2520, 1920);
  auto* l = new fk::Label(fra, "Label", "Power On Level");
  fk::place(l, 120, 300, 2160, 255);
  cboPowerOnLevel = new fk::ComboBox(fra, "cboPowerOnLevel");
  fk::place(cboPowerOnLevel, 120, 600, 2160, 315);
  l = new fk::Label(fra, "Label", "Power On Delay");
  fk::place(l, 120, 1080, 2160, 255);
  cboPowerOnDelay = new fk::ComboBox(fra, "cboPowerOnDelay");
  fk::place(cboPowerOnDelay, 120, 1380, 2160, 315);

  fra = new fk::Frame(this, "Frame", "Circuit Firmware Version ");
  fk::place(fra, 120, 4320, 2520, 840);
  lblCircuitFirmwareVersion = new fk::Label(fra, "lblCircuitFirmwareVersion");
  fk::place(lblCircuitFirmwareVersion, 240, 360, 2040, 300);

  fra = new fk::Frame(this, "Frame", "Manufacturer's ID Code ");
  fk::place(fra, 120, 5280, 2520, 1080);
  TxtManfID = new fk::TextBox(fra, "TxtManfID");
  fk::place(TxtManfID, 240, 420, 1080, 315);

  fra = new fk::Frame(this, "Frame", "Manufacturer's Reserved Space (hex data)");
  fk::place(fra, 120, 6480, 5040, 2280);
  // Ten reserve-word boxes in two rows of five, indexed 1..10. For example, k = 7 gives x = 120 +
  // 1*960 = 1080 and y = 1200, so the label sits at the second column of the lower row and its box
  // 300 below it.
  for (int k = 1; k <= 10; ++k) {
    const double x = 120 + ((k - 1) % 5) * 960;
    const double y = k <= 5 ? 300 : 1200;
    auto* w = new fk::Label(fra, "lblWord", "Word " + Str(k), k);
    fk::place(w, x, y, 840, 255);
    auto* box = TxtManfReserve.add(k, new fk::TextBox(fra, "TxtManfReserve", {}, k));
    fk::place(box, x, y + 300, 840, 315);
  }
  // manufacturer_ owns the ID box and the ten reserve boxes from here on: show() fills them,
  // filled() gates closing, and store() writes them back.
  manufacturer_.bind(TxtManfID, &TxtManfReserve);

  // Volume Control
  ckAutoSave = new fk::CheckBox(this, "ckAutoSave",
                                "Autosave Digital Volume Control && Digital Program Switch");
  fk::place(ckAutoSave, 2760, 120, 5940, 315);
  fra = new fk::Frame(this, "Frame", "Volume Control");
  fk::place(fra, 2760, 480, 3240, 3480);
  ckVcEnable = new fk::CheckBox(fra, "ckVcEnable", "Enable Volume Control");
  fk::place(ckVcEnable, 120, 300, 2640, 315);
  cboVcMode = new fk::ComboBox(fra, "cboVcMode");
  fk::place(cboVcMode, 120, 720, 3000, 315);
  cboVcStepSize = ListRow(fra, "cboVcStepSize", "VC Step Size", 1200, 1320, 1200, &lblStepSize,
                          "lblStepSize");
  cboVcNumSteps = ListRow(fra, "cboVcNumSteps", "Number of Steps", 1680, 1320, 1200, &lblNumSteps,
                          "lblNumSteps");
  cboDigitalStartValue = ListRow(fra, "cboDigitalStartValue", "Start Value", 2160, 1320, 1200,
                                 &lblVcStartup, "lblVcStartup");
  lblVcRangeDisplay = new fk::Label(fra, "lblVcRangeDisplay");
  fk::place(lblVcRangeDisplay, 120, 2760, 2640, 255);

  // Prompt Configuration
  fra = new fk::Frame(this, "Frame", "Prompt Configuration");
  fk::place(fra, 2760, 4080, 6240, 2400);  // wide enough for the longest prompt modes
  cmbVolumePromptsMode = ListRow(fra, "cmbVolumePromptsMode", "Digital VC", 300, 1440, 4140,
                                 &lblVolumePrompts, "lblVolumePrompts");
  cmbProgramPromptsMode = ListRow(fra, "cmbProgramPromptsMode", "Program Change", 720, 1440, 4140);
  cmbWarningPromptsMode = ListRow(fra, "cmbWarningPromptsMode", "Warnings", 1140, 1440, 4140);
  cboPromptLevel = ListRow(fra, "cboPromptLevel", "Prompt Level", 1560, 1440, 4140);
  cboToneFreq = ListRow(fra, "cboToneFreq", "Tone Frequency", 1920, 1440, 4140);

  fra = new fk::Frame(this, "Frame", "Program Switch");
  fk::place(fra, 6120, 480, 2880, 840);
  cboSwitchMode = new fk::ComboBox(fra, "cboSwitchMode");
  fk::place(cboSwitchMode, 120, 360, 2640, 315);

  fra = new fk::Frame(this, "Frame", "Mic Cal");
  fk::place(fra, 6120, 1440, 2880, 1080);
  optMicFrontRear.add(0, new fk::OptionButton(fra, "optMicFrontRear", "Front Mic", 0));
  optMicFrontRear.add(1, new fk::OptionButton(fra, "optMicFrontRear", "Rear Mic", 1));
  fk::place(optMicFrontRear[0], 120, 300, 1200, 255);
  fk::place(optMicFrontRear[1], 1440, 300, 1200, 255);
  cbCalValue = ListRow(fra, "cbCalValue", "Cal Value", 660, 1080, 1200);

  fra = new fk::Frame(this, "Frame", "Directional");
  fk::place(fra, 6120, 2640, 2880, 1320);
  cboMicSpacing = ListRow(fra, "cboMicSpacing", "Mic Spacing", 300, 1320, 1200);
  cboAS_Sens = ListRow(fra, "cboAS_Sens", "Adaptive Dir Sensitivity", 780, 1320, 1200);

  fra = new fk::Frame(this, "Frame", "Output Stage");
  fk::place(fra, 5280, 6600, 3720, 840);
  ckHP_Mode = new fk::CheckBox(fra, "ckHP_Mode", "High Power Mode");
  fk::place(ckHP_Mode, 120, 360, 3000, 315);
  ckHP_Mode->setToolTip(
      "Lowers the impedance of the output stage. Best if using Hybrid with decoupling filter on "
      "output stage.");

  fra = new fk::Frame(this, "Frame", "");
  fk::place(fra, 5280, 7560, 3720, 1080);
  l = new fk::Label(fra, "Label", "Noise Generator Signal Level");
  fk::place(l, 120, 240, 3120, 255);
  cbNoise_Level = new fk::ComboBox(fra, "cbNoise_Level");
  fk::place(cbNoise_Level, 120, 600, 1800, 315);

  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Load Changes to Device and Exit");
  fk::place(CmdCloseWindow, 1800, 8880, 3255, 375);
  fk::setFont(CmdCloseWindow, "MS Sans Serif", 8.25, true);
  cmdCancel = new fk::CommandButton(this, "cmdCancel", "Cancel");
  fk::place(cmdCancel, 5400, 8880, 1575, 375);
  fk::setFont(cmdCancel, "MS Sans Serif", 8.25, true);

  // Fixed entries of the form itself.
  FillFixed(cboToneFreq, {"500Hz", "1000Hz", "1500Hz", "2000Hz"}, 0);

  // Several lists have no handler, such as power-on level and delay, noise level, prompt level and
  // tone; collect() reads those straight from the controls.
  cboNumberPrograms->onClick = [this] { cboNumberPrograms_Click(); };
  ckAutoTelecoil->onClick = [this] { ckAutoTelecoil_Click(); };
  cboPowerOnProgram->onClick = [this] { cboPowerOnProgram_Click(); };
  ckVcEnable->onClick = [this] { ckVcEnable_Click(); };
  cboVcMode->onClick = [this] { cboVcMode_Click(); };
  cboVcStepSize->onClick = [this] { cboVcStepSize_Click(); };
  cboVcNumSteps->onClick = [this] { cboVcNumSteps_Click(); };
  cboDigitalStartValue->onClick = [this] { cboDigitalStartValue_Click(); };
  ckAutoSave->onClick = [this] { ckAutoSave_Click(); };
  cboSwitchMode->onClick = [this] { cboSwitchMode_Click(); };
  cmbVolumePromptsMode->onClick = [this] { cmbVolumePromptsMode_Click(); };
  // Both mic option buttons, Cal Value and Mic Spacing share one handler, since each of them
  // changes calibration.
  optMicFrontRear[0]->onClick = [this] { calibration_Click(); };
  optMicFrontRear[1]->onClick = [this] { calibration_Click(); };
  cbCalValue->onClick = [this] { calibration_Click(); };
  cboMicSpacing->onClick = [this] { calibration_Click(); };
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
  cmdCancel->onClick = [this] { cmdCancel_Click(); };
}

// The loading_ flag brackets fillFromRecord so cboPowerOnProgram_Click and calibration_Click can
// tell fills from user clicks; CalibrationChanged is cleared first so this session starts
// unmarked.
void frmVeltra8Config::onLoad() {
  faderon::ProcessState& s = faderon::State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  s.CalibrationChanged = false;
  loading_ = true;
  setCaption(QStringLiteral("Configuration and ID"));
  for (QWidget* w : {static_cast<QWidget*>(cmbVolumePromptsMode), static_cast<QWidget*>(lblVolumePrompts)})
    w->setToolTip(kPromptTip);
  cboDigitalStartValue->setToolTip(kStartTip);
  lblVcStartup->setToolTip(kStartTip);
  cboPowerOnProgram->setToolTip(kPowerOnProgramTip);
  lblPowerOnProgram->setToolTip(kPowerOnProgramTip);
  // Reset before filling, because fillVolumePrompts sets it while clamping an out-of-range prompt
  // mode; the message below is shown after loading ends.
  promptCorrected_ = false;
  fillFromRecord();
  loading_ = false;
  if (promptCorrected_) {
    fk::msgBox(
        "The 'Digital VC' Prompt Mode read from the device was an invalid value. I have corrected "
        "it to the setting now shown in the 'Digital VC' Prompt Mode combo box. You must Load "
        "these changes before the aid has this corrected setting.");
  }
}

void frmVeltra8Config::fillFromRecord() {
  // The record for the side being written; a reference into the shared records, copied whole into
  // original_ for the CheckValue fallbacks.
  const Veltra8_Config& c = faderon::Records().Veltra8Config[static_cast<size_t>(screenkit::WrittenSide())];
  original_ = c;
  // Only the fields that drive list rebuilding or enabling are kept in w_; the rest are read back
  // from their controls in collect().
  w_.number_of_programs = c.number_of_programs;
  w_.ATC = c.ATC;
  w_.PGM_Startup = c.PGM_Startup;
  w_.VC_Enable = c.VC_Enable;
  w_.VC_Mode = c.VC_Mode;
  w_.VC_Digital_Numsteps = c.VC_Digital_Numsteps;
  w_.VC_Digital_Stepsize = c.VC_Digital_Stepsize;
  w_.VC_Digital_Startup = c.VC_Digital_Startup;
  w_.VC_Analog_Range = c.VC_Analog_Range;
  w_.AutoSave_Enable = c.AutoSave_Enable;
  w_.Switch_Mode = c.Switch_Mode;
  w_.VC_Prompt_Mode = c.VC_Prompt_Mode;

  FillFixed(cboMicSpacing, {"5 mm", "6 mm", "7 mm", "8 mm", "9 mm", "10 mm", "12 mm", "14 mm"},
            c.Dir_Spacing);
  FillFixed(cbCalValue, screenkit::CalValueEntries(), c.Mic_Cal);
  FillFixed(cboPowerOnLevel, {"Mute (-60 dB)", "-30 dB", "-20 dB", "-10 dB"}, c.POL);
  FillFixed(cboPowerOnDelay, {"Min (~3 sec)", "5 seconds", "10 seconds", "15 seconds"}, c.POD);
  FillFixed(cboAS_Sens, {"Low", "Mid", "High", "Highest"}, c.AD_Sens);
  FillFixed(cbNoise_Level, screenkit::NumberedEntries(30, 5, 8, "dB SPL"), c.Noise_Level);
  FillFixed(cboPromptLevel, screenkit::NumberedEntries(70, 5, 7, "dB SPL"), c.Tone_Level);
  FillFixed(cboToneFreq, {"500Hz", "1000Hz", "1500Hz", "2000Hz"}, c.Tone_Frequency);
  // Any nonzero Cal_Input selects Rear Mic; collect() stores Rear as 1.
  optMicFrontRear[c.Cal_Input != 0 ? 1 : 0]->setValue(true);
  SetCheck(ckAutoTelecoil, c.ATC);
  SetCheck(ckHP_Mode, c.EnableHPmode);

  const auto& id = faderon::Records().Veltra8Detect[static_cast<size_t>(screenkit::WrittenSide())];
  // Firmware version shown as "major.minor" from the detect record of the same side.
  lblCircuitFirmwareVersion->setCaption(Str(id.AlgVer_Major) + "." + Str(id.AlgVer_Minor));
  manufacturer_.show(c);

  // One mode list serves both program-change and warning prompts, so indices 0..2 mean the same in
  // each.
  const QStringList modes{"None", "Tones", "Voice Prompts"};
  FillFixed(cmbProgramPromptsMode, modes, c.Program_Prompt_Mode);
  // Runs before the VC lists are filled, but it reads only w_, which is already set above.
  fillVolumePrompts();
  FillFixed(cmbWarningPromptsMode, modes, c.Warning_Prompt_Mode);
  // Number of programs must be filled before fillPowerOnProgram, which sizes its list from
  // w_.number_of_programs.
  fillNumberPrograms(w_.number_of_programs);
  fillPowerOnProgram();

  SetCheck(ckAutoSave, c.AutoSave_Enable);
  SetCheck(ckVcEnable, c.VC_Enable);
  FillFixed(cboVcMode,
            {"Analog Control", "Digital Control", "Multifunction Rocker (Digital)",
             "Single push button VC"},
            c.VC_Mode);
  // A digital mode reaches fillStartValues through fillStepSize, then fillNumSteps, so it is
  // called directly here only for analog, where the list stays disabled.
  if (!digitalMode()) fillStartValues();  // a digital mode builds them with its steps
  fillStepSize();
  FillFixed(cboSwitchMode, {"Momentary", "Static", "Multifunction Pushbutton"}, c.Switch_Mode);
}

// --- Program set-up ------------------------------------------------------------------------

void frmVeltra8Config::fillNumberPrograms(int16_t value) {
  // The list index is the stored value: index 0 means one program, so value 3 shows "4".
  FillFixed(cboNumberPrograms, {"1", "2", "3", "4"}, value);
}

void frmVeltra8Config::fillPowerOnProgram() {
  // number_of_programs is 0-based, so the count is one more. For example, 2 gives entries "1", "2"
  // and "3"; clamp keeps at least one entry for a negative value and at most five.
  const int count = std::clamp(w_.number_of_programs + 1, 1, 5);
  cboPowerOnProgram->clear();
  for (int i = 0; i < count; ++i) cboPowerOnProgram->addItem(Str(i + 1), i);
  // A power-on program past the new count falls back to the first program.
  if (w_.PGM_Startup < 0 || w_.PGM_Startup >= count) w_.PGM_Startup = 0;
  cboPowerOnProgram->setListIndexSilently(w_.PGM_Startup);
  // With Autosave on, the aid resumes the saved program, so the power-on choice is greyed out.
  cboPowerOnProgram->setEnabled(w_.AutoSave_Enable == 0);
}

void frmVeltra8Config::cboNumberPrograms_Click() {
  // Rebuilds the power-on list, because its length follows the number of programs.
  w_.number_of_programs = ValueOf(cboNumberPrograms);
  fillPowerOnProgram();
}

void frmVeltra8Config::ckAutoTelecoil_Click() {
  w_.ATC = CheckValue(ckAutoTelecoil, original_.ATC);
  // Rebuilds the program-count list while keeping its current selection.
  fillNumberPrograms(ValueOf(cboNumberPrograms));
}

void frmVeltra8Config::cboPowerOnProgram_Click() {
  // Ignored while loading so that filling the list cannot overwrite w_.PGM_Startup.
  if (!loading_) w_.PGM_Startup = static_cast<int16_t>(cboPowerOnProgram->listIndex());
}

// --- Volume control ------------------------------------------------------------------------

void frmVeltra8Config::fillStepSize() {
  // One list serves two fields: digital modes show step sizes from VC_Digital_Stepsize, and analog
  // shows ranges from VC_Analog_Range. The caption and the steps and start controls switch to
  // match.
  if (digitalMode()) {
    FillFixed(cboVcStepSize, screenkit::NumberedEntries(1, 1, 6, " dB"), w_.VC_Digital_Stepsize);
    lblStepSize->setCaption(QStringLiteral("VC Step Size"));
    cboVcNumSteps->setVisible(true);
    lblNumSteps->setVisible(true);
    cboDigitalStartValue->setEnabled(w_.AutoSave_Enable == 0);
    fillNumSteps();
  } else {
    // Index 0 is the widest range, 50 dB; the stored VC_Analog_Range is this index.
    FillFixed(cboVcStepSize, {"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"}, w_.VC_Analog_Range);
    lblStepSize->setCaption(QStringLiteral("VC Range"));
    cboVcNumSteps->setVisible(false);
    lblNumSteps->setVisible(false);
    cboDigitalStartValue->setEnabled(false);
    showRange();
  }
}

// Offers 5, 10, 15 and so on up to 30 steps, stopping once steps times step dB would pass 60. For
// example, with a 3 dB step, 20 steps give 60 and stay, while 25 give 75 and stop, leaving four
// entries. Each entry's data is its 0-based index.
void frmVeltra8Config::fillNumSteps() {
  const int step = static_cast<int>(screenkit::config_vc_step_db(w_.VC_Digital_Stepsize));
  cboVcNumSteps->clear();
  for (int i = 1; i <= 6; ++i) {
    if (i > 1 && 5 * i * step > 60) break;  // the first entry stays, whatever the step
    cboVcNumSteps->addItem(Str(5 * i), i - 1);
  }
  // Clamps the stored step count to the rebuilt list, so a larger step can pull it down to the
  // last entry that fits.
  if (w_.VC_Digital_Numsteps < 0) w_.VC_Digital_Numsteps = 0;
  if (w_.VC_Digital_Numsteps >= cboVcNumSteps->listCount())
    w_.VC_Digital_Numsteps = static_cast<int16_t>(cboVcNumSteps->listCount() - 1);
  cboVcNumSteps->setListIndexSilently(w_.VC_Digital_Numsteps);
  // Start values, range text and prompt modes all depend on the step count, so they are rebuilt
  // after it.
  fillStartValues();
  showRange();
  fillVolumePrompts();
}

void frmVeltra8Config::fillStartValues() {
  const int step = static_cast<int>(screenkit::config_vc_step_db(w_.VC_Digital_Stepsize));
  // Steps index n means 5n+5 steps, and the list holds positions 0..that count, so n = 1 gives
  // entries -0 dB through -10*step dB, eleven in all.
  const int positions = 5 * std::max<int>(w_.VC_Digital_Numsteps, 0) + 5;
  cboDigitalStartValue->clear();
  for (int i = 0; i <= positions; ++i)
    cboDigitalStartValue->addItem("-" + Str(i * step) + " dB", i);
  // An out-of-range start value is set to the last, quietest position.
  if (w_.VC_Digital_Startup < 0 || w_.VC_Digital_Startup > positions)
    w_.VC_Digital_Startup = static_cast<int16_t>(positions);
  cboDigitalStartValue->setListIndexSilently(w_.VC_Digital_Startup);
}

void frmVeltra8Config::showRange() {
  // The range label is refreshed in every mode but is visible only in digital modes.
  lblVcRangeDisplay->setCaption(
      "VC range = " + Str(static_cast<int16_t>(screenkit::config_vc_range_db(w_.VC_Digital_Numsteps, w_.VC_Digital_Stepsize))) + " dB");
  lblVcRangeDisplay->setVisible(digitalMode());
}

void frmVeltra8Config::fillVolumePrompts() {
  const faderon::ProcessState& s = faderon::State();
  // Prompt language for the channel given by the low bit of RLChannel; language 0 is the only one
  // offering the voice position prompt.
  const int16_t language = s.VoicePromptLanguage[static_cast<size_t>(s.RLChannel & 1)];
  cmbVolumePromptsMode->setEnabled(w_.VC_Mode > 0 && w_.VC_Enable == 1);
  const int16_t limit = language == 0 ? 4 : 3;
  // A mode above the language's limit is reset to None before the list is built.
  if (w_.VC_Prompt_Mode > limit) w_.VC_Prompt_Mode = 0;
  cmbVolumePromptsMode->clear();
  cmbVolumePromptsMode->addItem("None", 0);
  cmbVolumePromptsMode->addItem("Press Beeps with Min & Max Beeps", 1);
  cmbVolumePromptsMode->addItem("Press Beeps with Min & Max Voice Prompts", 2);
  // The per-press modes 3 and 4 are offered only with steps index 0, the 5-step setting.
  if (w_.VC_Digital_Numsteps == 0) {
    cmbVolumePromptsMode->addItem("Beeps Indicate Volume on Every Press", 3);
    if (language == 0) cmbVolumePromptsMode->addItem("Voice Prompt Indicates Volume Position", 4);
  }
  if (w_.VC_Prompt_Mode < 0) {
    w_.VC_Prompt_Mode = 0;
    promptCorrected_ = true;
  } else if (w_.VC_Prompt_Mode >= cmbVolumePromptsMode->listCount()) {
    w_.VC_Prompt_Mode = static_cast<int16_t>(w_.VC_Prompt_Mode - 2);
    promptCorrected_ = true;
  }
  cmbVolumePromptsMode->setListIndexSilently(w_.VC_Prompt_Mode);
}

void frmVeltra8Config::ckVcEnable_Click() {
  w_.VC_Enable = CheckValue(ckVcEnable, original_.VC_Enable);
  fillVolumePrompts();
}

void frmVeltra8Config::cboVcMode_Click() {
  // Switching between analog and digital swaps the step-size list's meaning and can change which
  // prompt modes are enabled.
  w_.VC_Mode = ValueOf(cboVcMode);
  fillStepSize();
  fillVolumePrompts();
}

void frmVeltra8Config::cboVcStepSize_Click() {
  if (digitalMode()) {
    // Same list, different field: the digital step size changes how many step counts fit, while
    // the analog range only changes the range text.
    w_.VC_Digital_Stepsize = ValueOf(cboVcStepSize);
    fillNumSteps();
  } else {
    w_.VC_Analog_Range = ValueOf(cboVcStepSize);
    showRange();
  }
}

void frmVeltra8Config::cboVcNumSteps_Click() {
  // max(0, …) keeps -1, meaning no selection, out of the stored value.
  w_.VC_Digital_Numsteps = static_cast<int16_t>(std::max(0, cboVcNumSteps->listIndex()));
  fillStartValues();
  showRange();
  fillVolumePrompts();
}

void frmVeltra8Config::cboDigitalStartValue_Click() {
  w_.VC_Digital_Startup = static_cast<int16_t>(std::max(0, cboDigitalStartValue->listIndex()));
}

void frmVeltra8Config::ckAutoSave_Click() {
  // Autosave gates both the power-on program and the digital start value; fillStepSize re-applies
  // the second.
  w_.AutoSave_Enable = CheckValue(ckAutoSave, original_.AutoSave_Enable);
  cboPowerOnProgram->setEnabled(w_.AutoSave_Enable == 0);
  fillStepSize();
}

void frmVeltra8Config::cboSwitchMode_Click() { w_.Switch_Mode = ValueOf(cboSwitchMode); }

void frmVeltra8Config::cmbVolumePromptsMode_Click() {
  w_.VC_Prompt_Mode = static_cast<int16_t>(std::max(0, cmbVolumePromptsMode->listIndex()));
}

// Passes loading_, so fills made by onLoad are distinguished from user changes to mic, cal value
// or spacing.
void frmVeltra8Config::calibration_Click() { screenkit::MarkCalibrationChanged(loading_); }

// --- Closing ---------------------------------------------------------------------------------

bool frmVeltra8Config::collect(Veltra8_Config& c) {
  // Checkbox values fall back to the record read at load through original_.
  c.ATC = CheckValue(ckAutoTelecoil, original_.ATC);
  c.Cal_Input = optMicFrontRear[0]->value() ? 0 : 1;
  c.AD_Sens = ValueOf(cboAS_Sens);
  // Fields kept in w_ are taken from it, not from their controls, because the handlers already
  // clamped them when lists were rebuilt.
  c.AutoSave_Enable = w_.AutoSave_Enable;
  c.Dir_Spacing = ValueOf(cboMicSpacing);
  c.EnableHPmode = CheckValue(ckHP_Mode, original_.EnableHPmode);
  c.Mic_Cal = ValueOf(cbCalValue);
  c.number_of_programs = ValueOf(cboNumberPrograms);
  c.Noise_Level = ValueOf(cbNoise_Level);
  c.POD = ValueOf(cboPowerOnDelay);
  c.POL = ValueOf(cboPowerOnLevel);
  c.PGM_Startup = w_.PGM_Startup;
  c.Program_Prompt_Mode = ValueOf(cmbProgramPromptsMode);
  c.Switch_Mode = w_.Switch_Mode;
  c.Tone_Frequency = ValueOf(cboToneFreq);
  c.Tone_Level = ValueOf(cboPromptLevel);
  c.VC_Analog_Range = w_.VC_Analog_Range;
  c.VC_Digital_Numsteps = w_.VC_Digital_Numsteps;
  c.VC_Digital_Startup = w_.VC_Digital_Startup;
  c.VC_Digital_Stepsize = w_.VC_Digital_Stepsize;
  c.VC_Enable = w_.VC_Enable;
  c.VC_Mode = w_.VC_Mode;
  c.VC_Prompt_Mode = w_.VC_Prompt_Mode;
  c.Warning_Prompt_Mode = ValueOf(cmbWarningPromptsMode);

  // Copies the manufacturer ID and reserve words from their text boxes into the record.
  manufacturer_.store(c);

  // The whole record is checked after gathering, so a bad value anywhere refuses the close and
  // keeps the dialog open.
  for (const FieldLimit& f : kLimits) {
    if (c.*f.field < 0 || c.*f.field > f.max) {
      fk::msgBox(QStringLiteral("%1 holds the value %2, which the hearing aid does not accept. "
                                "Choose another value.")
                     .arg(QString::fromLatin1(f.control))
                     .arg(c.*f.field));
      return false;
    }
  }
  return true;
}

void frmVeltra8Config::CmdCloseWindow_Click() {
  // Stops closing while the manufacturer boxes are not filled, leaving the dialog open.
  if (!manufacturer_.filled()) return;
  // VC_Mode 0 is Analog Control; Switch_Mode 2 is Multifunction Pushbutton.
  if (w_.VC_Mode == 0 && w_.Switch_Mode == 2) {
    fk::msgBox(
        "Double check your switch settings: If Switch Mode is set to Multifunction Pushbutton then "
        "VC Mode must be in a Digital mode.");
    return;
  }

  faderon::ProcessState& s = faderon::State();
  const int16_t side = screenkit::WrittenSide();
  Veltra8_Config& record = faderon::Records().Veltra8Config[static_cast<size_t>(side)];
  // Gathers into a copy so the shared record is untouched if collect() refuses.
  Veltra8_Config next = record;
  if (!collect(next)) return;

  const Veltra8_Config before = record;
  const screenkit::FittingScreen::CalibrationChoices choices =
      hooks_.screen ? hooks_.screen->calibrationChoices(side) : screenkit::FittingScreen::CalibrationChoices{};
  record = next;
  // number_of_programs is 0-based. For example, 1 means two programs, and a current program above
  // that asks the hook to switch to program 0.
  if (record.number_of_programs < s.CurrentProgram && hooks_.switch_programs)
    hooks_.switch_programs(0, true);
  screenkit::OpenWriteGuard(record.test);

  // With no Write_HA hook, the write counts as succeeding.
  int16_t result = hooks_.Write_HA ? hooks_.Write_HA(-1) : 0;
  // Outside simulation, a zero from Write_HA is replaced by the driver's LastResult, so a fault
  // the driver recorded still fails the load.
  if (result == 0 && !s.SimulationMode) result = s.LastResult;

  // The guard goes to the driver once more with the records shown (so that a simulated aid's
  // model takes the calibration too), then leaves the record: later hand-overs must not let
  // calibration words through.
  auto handOver = [&] {
    if (hooks_.display_values) hooks_.display_values();
    screenkit::CloseWriteGuard(record.test);
  };

  if (result != 0) {
    // Nothing reached the aid: the record and the driver go back to what they held, and the
    // dialog stays open with the user's entries. The calibration words given back are chosen
    // exactly when they were before.
    record = before;
    if (hooks_.screen) hooks_.screen->giveBackCalibrationChoices(choices);
    // Reopens the guard on the restored record so handOver can pass it to the driver and close it
    // again.
    screenkit::OpenWriteGuard(record.test);
    handOver();
    fk::msgBox(
        "The changes were not loaded into the hearing aid. Choose \"Load Changes to Device and "
        "Exit\" to try again, or \"Cancel\" to keep the settings as they were.");
    return;
  }
  // Unloads first, which runs onUnload's showScreen hook, and then hands the new record over.
  unload();
  handOver();
}

void frmVeltra8Config::cmdCancel_Click() { unload(); }

// Runs however the form unloads, through either button or ShowVeltra8Config, so the screen hook
// fires each time.
void frmVeltra8Config::onUnload(bool&) {
  if (hooks_.showScreen) hooks_.showScreen();
}

void ShowVeltra8Config(fk::Form* owner, ConfigScreenHooks hooks) {
  // QPointer becomes null if the form is deleted during the modal loop, which the checks below
  // rely on.
  QPointer<frmVeltra8Config> form = new frmVeltra8Config(std::move(hooks));
  form->setDeleteOnUnload(true);
  form->showModal(owner);
  // After the modal loop returns, the form is unloaded if it is still loaded and queued for
  // deletion unless already disposed.
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace veltra8screen
