/*
 * Builds the Brisko config dialog's controls in three columns, fills them from the written side's
 * Brisko_Config, and on the button builds a full copy of the record for screenkit::RunConfigClose
 * to write, commit and load. The VC range and power-on options write straight into the side's
 * record from their click handlers. The other controls are read only when the button is clicked.
 * FillingControls is set while fillFromRecord runs, so the calibration handlers do not take the
 * fill's own selections as user choices. NewMicCal and NewCalInput carry the calibration between
 * the fill, the handlers and the close.
 */
#include "brisko_dialogs/frm_brisko_config.h"

#include "brisko_screen/brisko_driver.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "formkit/application.h"
#include "formkit/dialogs.h"
#include "screenkit/config_dialog.h"
#include "screenkit/fitting_screen.h"

#include <QPointer>

namespace briskoscreen {
namespace {

using screenkit::CheckValue;
using screenkit::ConfigBox;
using screenkit::ConfigCaption;
using screenkit::ConfigCheck;
using screenkit::ConfigList;
using screenkit::SetCheck;
using screenkit::SetOption;
using screenkit::ValueOf;

// The side the dialog edits: the one its write goes to (and its question names).
int writtenSide() { return screenkit::WrittenSide(); }
// The side is looked up on every call, so handlers built once in the constructor always write the
// side that is current at the click.
Brisko_Config& SideRecord() { return faderon::Records().BriskoConfig[writtenSide()]; }

// Shown in this order. FillFixed selects the entry from the record's Dir_Spacing, and ValueOf
// reads the choice back at the close.
const QStringList kSpacings{"5mm", "6mm", "7mm", "8mm", "9mm", "10mm", "12mm", "14mm"};

// An option group in a frame, one option under the other; each option's click writes its
// index into the record word at once (also while the dialog fills its controls).
void OptionColumn(fk::Frame* frame, fk::ControlArray<fk::OptionButton>& group, const QString& name,
                  const QStringList& captions, int16_t Brisko_Config::*word) {
  // Option i sits 300 units below the one before it, starting at 270. For example, the fifth VC
  // option (i = 4) is at top 1470 inside its 1800-high frame.
  for (int i = 0; i < captions.size(); ++i) {
    auto* o = group.add(i, new fk::OptionButton(frame, name, captions[i], i));
    fk::place(o, 120, 270 + 300 * i, 2400, 255);
    // With a null word the options write nothing at once. Switch mode is read at the close, and
    // the mic options get their handlers at the end of buildControls.
    if (word) o->onClick = [i, word] { SideRecord().*word = static_cast<int16_t>(i); };
  }
}

}  // namespace

frmBriskoConfig::frmBriskoConfig(Main_Brisko_GUI* screen)
    : fk::Form(QStringLiteral("frmBriskoConfig")), screen_(screen) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Brisko Config"));
  fk::place(this, 0, 0, 11520, 9300);
  buildControls();
}

void frmBriskoConfig::buildControls() {
  // Left column: programs, switch mode, volume control, power on.
  auto* fra = new fk::Frame(this, "Frame", "Number of Programs");
  fk::place(fra, 120, 120, 2880, 1920);
  screenkit::BuildProgramCountOptions(fra, OptionNumberProgram, 120, 270, 300, 2400);
  ckAutoTelecoil = ConfigCheck(fra, "ckAutoTelecoil", "Auto Telecoil", 120, 1500, 2400);
  ckAutoTelecoil->setToolTip(
      QStringLiteral("When reed switch detects telephone, amp will automatically switch to telecoil program"));

  fra = new fk::Frame(this, "Frame", "Program Switch Mode");
  fk::place(fra, 120, 2160, 2880, 960);
  // No record word here: the choice is read from the options in CmdCloseWindow_Click.
  OptionColumn(fra, OptionSwitchMode, "OptionSwitchMode", {"Momentary", "Static"}, nullptr);

  fra = new fk::Frame(this, "Frame", "VC Range");
  fk::place(fra, 120, 3240, 2880, 1800);
  OptionColumn(fra, optVC_Range, "optVC_Range", {"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"},
               &Brisko_Config::VC_Range);

  fra = new fk::Frame(this, "Frame", "Power On Delay");
  fk::place(fra, 120, 5160, 2880, 1500);
  OptionColumn(fra, optPowerOnDelay, "optPowerOnDelay", {"3 Seconds", "5 Seconds", "10 Seconds", "15 Seconds"},
               &Brisko_Config::Power_On_Delay);

  fra = new fk::Frame(this, "Frame", "Power On Level");
  fk::place(fra, 120, 6780, 2880, 1500);
  OptionColumn(fra, optPowerOnLevel, "optPowerOnLevel", {"Mute", "30 ", "20", "10"}, &Brisko_Config::Power_On_Level);

  // Middle column: tones, calibration, spacing, output mode.
  fra = new fk::Frame(this, "Frame", "Tone Configuration");
  fk::place(fra, 3120, 120, 3840, 2520);
  chkSwitchTones = ConfigCheck(fra, "chkSwitchTones", "Enable Program Switch  Tones", 120, 270, 3600);
  chkLowBattWarning = ConfigCheck(fra, "chkLowBattWarning", "Enable Low Battery Warning Tones", 120, 600, 3600);
  ConfigCaption(fra, "Label", "Tone Frequency", 120, 990, 3240);
  cboToneFreq = ConfigList(fra, "cboToneFreq", 120, 1230, 2400);
  ConfigCaption(fra, "Label", "Tone Level", 120, 1650, 3240);
  cboToneLevel = ConfigList(fra, "cboToneLevel", 120, 1890, 2400);

  fra = new fk::Frame(this, "Frame", "Mic Cal");
  fk::place(fra, 3120, 2760, 3840, 1800);
  OptionColumn(fra, optMicFrontRear, "optMicFrontRear", {"Front Mic", "Rear Mic"}, nullptr);
  ConfigCaption(fra, "Label", "Cal Value", 120, 990, 3240);
  cbCalValue = ConfigList(fra, "cbCalValue", 120, 1230, 2400);

  fra = new fk::Frame(this, "Frame", "Directional");
  fk::place(fra, 3120, 4680, 3840, 1080);
  ConfigCaption(fra, "Label", "Mic Spacing", 120, 300, 3240);
  cboMicSpacing = ConfigList(fra, "cboMicSpacing", 120, 570, 2400);

  ConfigCaption(this, "Label", "Output Mode (0=switching, 1=auxilliary)", 3120, 5940, 3840);
  TxtAux1 = ConfigBox(this, "TxtAux1", -1, 3120, 6240, 1200);

  // Right column: the manufacturer's words and the button.
  fra = new fk::Frame(this, "Frame", "Manufacturer's ID Code (0-255 decimal)");
  fk::place(fra, 7080, 120, 4320, 840);
  TxtManfID = ConfigBox(fra, "TxtManfID", -1, 120, 360, 1200);

  fra = new fk::Frame(this, "Frame", "Manufacturer's Reserved Space (hex data)");
  fk::place(fra, 7080, 1080, 4320, 2400);
  const QFont fixed = fk::fixedFont();
  // The boxes are keyed from 1 and placed in columns of five. Words 1 to 5 are at left 120 and
  // words 6 to 10 at left 2220. For example, word 7 lands at top 330 + 1 × 390 = 720.
  for (int k = 1; k <= screenkit::kReserveWords; ++k) {
    const double left = 120 + ((k - 1) / 5) * 2100;
    const double top = 330 + ((k - 1) % 5) * 390;
    ConfigCaption(fra, "Label", QStringLiteral("Word %1").arg(k), left, top + 30, 900);
    auto* box = TxtManfReserve.add(k, ConfigBox(fra, "TxtManfReserve", k, left + 960, top, 960));
    box->setFont(fixed);
    box->setAlign(fk::Align::Center);
  }

  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Load Changes to Device and Exit");
  fk::place(CmdCloseWindow, 7080, 7800, 4320, 495);
  fk::setFont(CmdCloseWindow, "MS Sans Serif", 8.25, true);

  manufacturer_.bind(TxtManfID, &TxtManfReserve);
  // `n` is copied into each lambda, so each option passes its own key, 1 to 4.
  for (const auto& [n, option] : OptionNumberProgram) option->onClick = [this, n = n] { OptionNumberProgram_Click(n); };
  cbCalValue->onClick = [this] {
    // While the fill selects the record's value, the handler returns. NewMicCal stays as set from
    // the record and no change is marked.
    if (FillingControls) return;
    NewMicCal = ValueOf(cbCalValue);
    screenkit::MarkCalibrationChanged(false);
  };
  for (int i = 0; i < 2; ++i)
    optMicFrontRear[i]->onClick = [this, i] {
      if (FillingControls) return;
      NewCalInput = static_cast<int16_t>(i);
      screenkit::MarkCalibrationChanged(false);
    };
  // Unlike the two calibration handlers above, this one always calls MarkCalibrationChanged and
  // passes whether the dialog is filling.
  cboMicSpacing->onClick = [this] { screenkit::MarkCalibrationChanged(FillingControls); };
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
}

// Static switching needs two programs: any other count switches momentarily.
void frmBriskoConfig::OptionNumberProgram_Click(int index) {
  // The key is the option's number (1 to 4), so key 2 is two programs and the only count that
  // allows static switching. The fill passes number_of_programs + 1, so a record count of 1
  // arrives here as 2.
  if (index == 2) {
    OptionSwitchMode[1]->setEnabled(true);
    return;
  }
  // Any other count selects momentary switching and disables static, so static cannot be chosen
  // until option 2 is clicked again.
  OptionSwitchMode[0]->setValueSilently(true);
  OptionSwitchMode[1]->setEnabled(false);
}

void frmBriskoConfig::onLoad() {
  const faderon::ProcessState& s = faderon::State();
  // The icon is set only when the process has a path for it.
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  fillFromRecord();
}

void frmBriskoConfig::fillFromRecord() {
  Brisko_Config& c = SideRecord();
  // The flag is cleared on every opening, so only calibration changes made in this session reach
  // the close.
  faderon::State().CalibrationChanged = false;
  FillingControls = true;
  fk::setHeight(this, 9300);
  screenkit::FillFixed(cboMicSpacing, kSpacings, c.Dir_Spacing);
  screenkit::FillFixed(cbCalValue, screenkit::CalValueEntries(), c.Mic_Cal);
  SetOption(optVC_Range, c.VC_Range);
  SetCheck(ckAutoTelecoil, c.Auto_Tcoil);

  // The count's option, as if clicked; other than two programs forces momentary switching.
  screenkit::ShowProgramCount(OptionNumberProgram, c.number_of_programs);
  // Record counts 0 to 3 map to options 1 to 4. Any count other than 1 forces the record's own
  // switch mode to 0 at once, even if the dialog is later closed by its title bar. A count outside
  // 0 to 3, such as 5, skips this block.
  if (c.number_of_programs >= 0 && c.number_of_programs <= 3) {
    if (c.number_of_programs != 1) c.program_switch_mode = 0;
    OptionNumberProgram_Click(c.number_of_programs + 1);
  }
  // Modes other than 0 and 1 are handed to SetOption unchanged.
  if (c.program_switch_mode == 0) {
    OptionSwitchMode[0]->setValueSilently(true);
    OptionSwitchMode[1]->setEnabled(false);
  } else if (c.program_switch_mode == 1) {
    OptionSwitchMode[1]->setEnabled(true);
    OptionSwitchMode[1]->setValueSilently(true);
  } else {
    SetOption(OptionSwitchMode, c.program_switch_mode);
  }

  SetCheck(chkSwitchTones, c.Switch_Tone);
  SetCheck(chkLowBattWarning, c.Low_Batt_Warning);
  screenkit::FillToneLists(cboToneFreq, cboToneLevel, screenkit::SplToneTexts(), c.Tone_Frequency, c.Tone_Level);
  TxtAux1->setTextSilently(QString::number(c.OutMode));
  manufacturer_.show(c);
  SetOption(optPowerOnDelay, c.Power_On_Delay);
  SetOption(optPowerOnLevel, c.Power_On_Level);
  // Starting from the record means a close without any calibration choice writes the same words
  // back.
  NewMicCal = c.Mic_Cal;
  NewCalInput = c.Cal_Input;
  // Any non-zero Cal_Input shows Rear Mic.
  optMicFrontRear[c.Cal_Input != 0 ? 1 : 0]->setValueSilently(true);
  FillingControls = false;
}

void frmBriskoConfig::CmdCloseWindow_Click() {
  // Each refusal below returns with the dialog open and with no change to the record or the
  // driver.
  if (!manufacturer_.filled()) return;
  const int16_t programs = screenkit::ChosenProgramCount(OptionNumberProgram);
  if (!screenkit::Chosen(programs, QStringLiteral("Number of Programs"))) return;
  bool whole = false;
  // toShort fails on fractions, on empty text and on values outside 16 bits. For example, "1.5",
  // "" and "70000" are all refused. Range limits narrower than 16 bits are left to the driver.
  const int16_t outMode = TxtAux1->text().trimmed().toShort(&whole);
  if (!whole) {
    fk::msgBox(QStringLiteral("The Output Mode box must hold a whole number from -32768 to 32767."));
    return;
  }

  // The copy starts from the current record, so the VC range and power-on choices already written
  // at once are carried into it.
  Brisko_Config copy = SideRecord();
  copy.Dir_Spacing = ValueOf(cboMicSpacing);
  copy.number_of_programs = programs;
  copy.Auto_Tcoil = CheckValue(ckAutoTelecoil, copy.Auto_Tcoil);
  // If neither option is set, the copy keeps the record's mode.
  if (OptionSwitchMode[0]->value())
    copy.program_switch_mode = 0;
  else if (OptionSwitchMode[1]->value())
    copy.program_switch_mode = 1;
  copy.Switch_Tone = CheckValue(chkSwitchTones, copy.Switch_Tone);
  copy.Low_Batt_Warning = CheckValue(chkLowBattWarning, copy.Low_Batt_Warning);
  copy.Tone_Frequency = ValueOf(cboToneFreq);
  copy.Tone_Level = ValueOf(cboToneLevel);
  // The aid's manufacturer number stays unless the user typed another.
  manufacturer_.store(copy);
  copy.Cal_Input = NewCalInput;
  copy.Mic_Cal = NewMicCal;
  copy.OutMode = outMode;

  // The lambdas capture `copy` by reference, so they are valid only during RunConfigClose. The
  // guard pointer also points into the copy, not the record.
  screenkit::ConfigClose close;
  close.screen = screen_;
  close.numberOfPrograms = programs;
  close.autoTelecoil = copy.Auto_Tcoil != 0;
  close.guardWord = &copy.test;
  close.setConfig = [&copy] { return Driver().Set_config(1, &copy); };
  close.commit = [&copy] { SideRecord() = copy; };
  close.setActiveProgram = [](int16_t program) { return Driver().Set_active_program(program); };
  close.loadToAid = [](int16_t pages, int16_t lockFlag) { return faderon::LoadToAid_Brisko(pages, lockFlag); };
  // A refused close returns and leaves the dialog open.
  if (!screenkit::RunConfigClose(close)) return;
  unload();
}

// The screen is shown again however the dialog is unloaded, whether by the button or by the title
// bar.
void frmBriskoConfig::onUnload(bool&) { screen_->show(); }

void ShowBriskoConfig(Main_Brisko_GUI* screen) {
  // The QPointer becomes null if the form is deleted on unload, so the checks after showModal
  // never touch a deleted form.
  QPointer<frmBriskoConfig> form = new frmBriskoConfig(screen);
  form->setDeleteOnUnload(true);
  form->showModal(screen);
  // Covers a modal loop that ends while the form is still loaded, and a form that was not deleted
  // by its unload.
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace briskoscreen
