/*
 * Edits one side's Ferrin or Tamsel configuration through a working copy `w_` and writes it to the
 * aid through the driver. The constructor builds every control once and wires each one to its
 * working item. onLoad calls fill, which copies the side's record into `w_` and sets the controls,
 * with `filling_` raised so calibration clicks are ignored. The storing buttons copy `w_` back
 * into the records and then return to the screen. The write paths pass each driver call through
 * DriverSteps, so after the first failure no later call is made.
 */
#include "ferrin_dialogs/frm_ferrin_config.h"

#include "faderon/conversions.h"
#include "faderon/error_text.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_copies.h"
#include "faderon_records/record_sets.h"
#include "ferrin_screen/ferrin_driver.h"
#include "formkit/application.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "screenkit/config_dialog.h"
#include "screenkit/fitting_screen.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <utility>

namespace ferrinscreen {
namespace {

using ferrin::Ferrin_Config;
using screenkit::CheckValue;
using screenkit::FillFixed;
using screenkit::SetCheck;
using screenkit::SetOption;
using screenkit::ValueOf;

// Compared with State().CircuitType for the written side; any other value lays the dialog out as
// Ferrin.
constexpr int16_t kTamselCircuit = 70;
constexpr int16_t kFerrinCircuit = 10;
// kRocker and kDigital are optVC indices: "Digital VC" is option 2 and "Rocker SW" is option 3.
constexpr int16_t kRocker = 3;
constexpr int16_t kDigital = 2;

// The side the dialog edits: the one its write goes to (and its question names).
int writtenSide() { return screenkit::WrittenSide(); }
// Every read and write in the dialog goes to this side's entry, so the side must not change while
// the dialog is open.
Ferrin_Config& SideRecord() { return faderon::Records().FerrinConfig[writtenSide()]; }
bool TamselSide() { return faderon::State().CircuitType[writtenSide()] == kTamselCircuit; }

// An option group of captions, one below the other (or side by side with `across`).
void Options(fk::ControlArray<fk::OptionButton>& group, QWidget* frame, const QString& name,
             const QStringList& captions, double left, double top, double width, double step, bool across = false) {
  // Each button is keyed in the group by its caption index and also takes that index as its own.
  // For example, OptMicSensitivity with left 120, step 1200 and `across` puts its two buttons at x
  // 120 and x 1320 on one row.
  for (int i = 0; i < captions.size(); ++i) {
    auto* o = group.add(i, new fk::OptionButton(frame, name, captions[i], i));
    fk::place(o, across ? left + i * step : left, across ? top : top + i * step, width, 255);
  }
}

fk::Label* Caption(QWidget* frame, const QString& name, const QString& text, double left, double top, double width) {
  auto* l = new fk::Label(frame, name, text);
  fk::place(l, left, top, width, 255);
  return l;
}

fk::ComboBox* List(QWidget* frame, const QString& name, double left, double top, double width) {
  auto* c = new fk::ComboBox(frame, name);
  fk::place(c, left, top, width, 315);
  return c;
}

// Driver calls made one after the other: each answer goes to LastResult, and after a failure
// the later calls are not made.
class DriverSteps {
 public:
  // True once any call that was run has returned nonzero; a step skipped after a failure does not
  // change the result.
  bool failed() const { return result_ != 0; }
  bool run(const std::function<int16_t()>& call) {
    // A failure is sticky: this call is not made and false is returned, so a guarded action such
    // as closing the write guard also does not happen.
    if (result_ != 0) return false;
    result_ = call();
    // LastResult always holds the answer of the most recent call actually made.
    faderon::State().LastResult = result_;
    return result_ == 0;
  }
  // A failure's box: the prefix, the code, a blank and the result text; title "Config Error".
  void report(const QString& prefix) const {
    // Nothing is shown when every step succeeded. With result 3 and prefix "Write Error #", the
    // box reads "Write Error #3 " followed by the error text.
    if (result_ == 0) return;
    const QString words = QString::fromStdString(faderon::ErrorText(result_));
    fk::msgBox(prefix + QString::number(result_) + QLatin1Char(' ') + words, fk::MsgButtons::OK, fk::MsgIcon::None,
               QStringLiteral("Config Error"));
  }

 private:
  int16_t result_ = 0;
};

// The power-up steps of a rocker switch by its range: positions 0 to n of s dB each.
struct RockerSteps {
  int n, s;
};
// Indexed by VC_Range, 0 to 4, in the same order as the rocker captions in fill_vc_range_list. For
// example, index 2 gives 10 steps of -2 dB, so the power-up positions run from 0 dB down to -20
// dB.
constexpr RockerSteps kRockerSteps[5] = {{15, -3}, {10, -3}, {10, -2}, {5, -3}, {5, -2}};

}  // namespace

// Only builds the controls; the values are set in onLoad, so the hooks are stored before anything
// can call them.
frmFerrinConfig::frmFerrinConfig(FerrinConfigHooks hooks)
    : fk::Form(QStringLiteral("frmFerrinConfig")), hooks_(std::move(hooks)) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Ferrin Configuration"));
  // Size in the same units as every fk::place call below.
  fk::place(this, 0, 0, 8910, 8850);
  buildControls();
}

void frmFerrinConfig::buildControls() {
  // ---- Left column
  fraNumberPrograms = new fk::Frame(this, "fraNumberPrograms", "Number of Programs");
  fk::place(fraNumberPrograms, 120, 120, 2400, 2280);
  Options(OptionNumberProgram, fraNumberPrograms, "OptionNumberProgram",
          {"1 Program", "2 Programs", "3 Programs", "4 Programs"}, 240, 300, 2040, 300);
  ckAutoTelecoil = new fk::CheckBox(fraNumberPrograms, "ckAutoTelecoil", "Auto Telecoil");
  fk::place(ckAutoTelecoil, 240, 1500, 2040, 255);
  ckAutoTelecoil->setToolTip(
      "When reed switch detects telephone, amp will automatically switch to telecoil program");
  chkAutoSaveVcPgm = new fk::CheckBox(fraNumberPrograms, "chkAutoSaveVcPgm", "Autosave Program");
  fk::place(chkAutoSaveVcPgm, 240, 1860, 2040, 255);
  chkAutoSaveVcPgm->setToolTip("On power on will start in last program used");

  auto* fra = new fk::Frame(this, "fraToneConfiguration", "Tone Configuration");
  fk::place(fra, 120, 2520, 5100, 1680);
  chkSwitchTones = new fk::CheckBox(fra, "chkSwitchTones", "Enable Program Switch  Tones");
  fk::place(chkSwitchTones, 120, 300, 3480, 255);
  chkLowBattWarning = new fk::CheckBox(fra, "chkLowBattWarning", "Enable Low Battery Warning Tones");
  fk::place(chkLowBattWarning, 120, 570, 3480, 255);
  Options(optToneReference, fra, "optToneReference", {"Input Refered Tones", "Output Refered Tones"}, 120, 930,
          2400, 300);
  Caption(fra, "lblToneFreq", "Tone Frequency", 3600, 300, 1440);
  cboToneFreq = List(fra, "cboToneFreq", 3600, 570, 1320);
  Caption(fra, "lblToneLevel", "Tone Level", 3600, 960, 1440);
  cboToneLevel = List(fra, "cboToneLevel", 3600, 1230, 1320);

  fra = new fk::Frame(this, "fraManfReserve", "Manufacturer's Reserved Space (hex data)");
  fk::place(fra, 120, 4320, 5100, 2040);
  const QFont fixed = fk::fixedFont();
  // Two rows of five word boxes. For example, k = 7 gives x = 210 + 1·960 = 1170 on the second row
  // at y = 1140. Each box is keyed by k, starting at 1.
  for (int k = 1; k <= screenkit::kReserveWords; ++k) {
    const double x = 210 + ((k - 1) % 5) * 960;
    const double y = k <= 5 ? 300 : 1140;
    auto* w = new fk::Label(fra, "lblWord", "Word " + QString::number(k), k);
    fk::place(w, x, y, 900, 255);
    w->setAlign(fk::Align::Center);
    auto* box = TxtManfReserve.add(k, new fk::TextBox(fra, "TxtManfReserve", {}, k));
    fk::place(box, x, y + 270, 900, 315);
    box->setFont(fixed);
    box->setAlign(fk::Align::Center);
  }

  frmDirectional = new fk::Frame(this, "frmDirectional", "Directional");
  fk::place(frmDirectional, 120, 6480, 5100, 1080);
  lblMicSpacing = Caption(frmDirectional, "lblMicSpacing", "Mic Spacing", 240, 300, 1200);
  cboMicSpacing = List(frmDirectional, "cboMicSpacing", 240, 600, 1080);
  lblADSens = Caption(frmDirectional, "lblADSens", "Adaptive Directional Threshold", 1800, 300, 3120);
  cbAD_Sens = List(frmDirectional, "cbAD_Sens", 1800, 600, 1080);

  // Shown on a Tamsel side in place of the directional threshold.
  fraAcousticSwitch = new fk::Frame(this, "fraAcousticSwitch", "Acoustic Push Button");
  fk::place(fraAcousticSwitch, 1860, 6480, 3360, 1080);
  Caption(fraAcousticSwitch, "lblAcousticPBMode", "Mode", 120, 330, 600);
  cboAcousticPB_Mode = List(fraAcousticSwitch, "cboAcousticPB_Mode", 720, 270, 1800);
  Options(OptMicSensitivity, fraAcousticSwitch, "OptMicSensitivity", {"Normal", "High Sensitivity"}, 120, 690,
          1080, 1200, true);
  // The "High Sensitivity" button is widened so its longer caption fits.
  fk::setWidth(OptMicSensitivity[1], 1980);
  OptMicSensitivity[1]->setToolTip(
      "For mic's with a low frequency roll off or an overall lower sensitivity than normal");
  // Hidden until layoutForTamsel shows it for a Tamsel side.
  fraAcousticSwitch->setVisible(false);

  // Never shown: the fill writes reserved1 and reserved2 here, nothing reads them back.
  fraKVOReserve = new fk::Frame(this, "fraKVOReserve", "KVO Reserved Space (hex data)");
  fk::place(fraKVOReserve, 120, 4320, 5100, 1080);
  for (int k = 1; k <= 4; ++k) {
    auto* w = new fk::Label(fraKVOReserve, "lblKVOWord", "Word " + QString::number(k), k);
    fk::place(w, 180 + (k - 1) * 960, 300, 900, 255);
    auto* box = TxtKVOReserve.add(k, new fk::TextBox(fraKVOReserve, "TxtKVOReserve", {}, k));
    fk::place(box, 180 + (k - 1) * 960, 570, 900, 315);
    box->setFont(fixed);
    box->setAlign(fk::Align::Center);
  }
  fraKVOReserve->setVisible(false);

  // ---- Middle column
  fra = new fk::Frame(this, "fraSwitchMode", "Program Switch Mode");
  fk::place(fra, 2640, 120, 2580, 1125);
  Options(OptionSwitchMode, fra, "OptionSwitchMode", {"Momentary", "Static"}, 240, 330, 2160, 330);

  fra = new fk::Frame(this, "fraVCRange", "VC Range");
  fk::place(fra, 2640, 1365, 2580, 1035);
  cboVC_Range = List(fra, "cboVC_Range", 240, 420, 2160);

  // ---- Right part
  fraVCMap = new fk::Frame(this, "fraVCMap", "VC Map");
  fk::place(fraVCMap, 5280, 120, 1680, 2520);
  Options(optVC, fraVCMap, "optVC", {"No VC", "Analog VC", "Digital VC", "Rocker SW"}, 120, 270, 1500, 270);
  lblDigVCPowerUp = new fk::Label(fraVCMap, "lblDigVCPowerUp", "Position of Digital VC on power up");
  fk::place(lblDigVCPowerUp, 120, 1380, 1500, 660);
  cbDigVC_powerUpPos = List(fraVCMap, "cbDigVC_powerUpPos", 120, 2070, 1440);

  fra = new fk::Frame(this, "fraMicCal", "Mic Cal ");
  fk::place(fra, 7080, 120, 1710, 2520);
  Options(optPreAmpInput, fra, "optPreAmpInput", {"Pre Amp 0", "Pre Amp 1"}, 120, 330, 1500, 330);
  Caption(fra, "lblCalValue", "Cal Value", 120, 1140, 1500);
  cbCalValue = List(fra, "cbCalValue", 120, 1440, 1440);

  fra = new fk::Frame(this, "fraPowerOnDelay", "Power On Delay");
  fk::place(fra, 5280, 2760, 1680, 1440);
  Options(optPowerOnDelay, fra, "optPowerOnDelay", {"3 Seconds", "5 Seconds", "10 Seconds", "15 Seconds"}, 120, 270,
          1500, 270);

  fra = new fk::Frame(this, "fraPowerOnLevel", "Power On Level");
  fk::place(fra, 7080, 2760, 1710, 1440);
  Options(optPowerOnLevel, fra, "optPowerOnLevel", {"Mute", "-10", "-20", "-30"}, 120, 270, 1500, 270);

  fra = new fk::Frame(this, "fraNoiseLevel", "");
  fk::place(fra, 5280, 4320, 3510, 1200);
  Caption(fra, "lblNoiseLevel", "Noise Generator Signal Level", 240, 240, 3120);
  cbNoise_Level = List(fra, "cbNoise_Level", 240, 600, 1800);

  fra = new fk::Frame(this, "fraManfID", "Manufacturer's ID");
  fk::place(fra, 5400, 5640, 3390, 720);
  TxtManfID = new fk::TextBox(fra, "TxtManfID");
  fk::place(TxtManfID, 1215, 300, 960, 315);
  TxtManfID->setFont(fixed);
  TxtManfID->setAlign(fk::Align::Center);
  // `manufacturer_` reads and writes these boxes: show fills them from the record, store writes
  // them back, and filled gates every storing button.
  manufacturer_.bind(TxtManfID, &TxtManfReserve);

  frmOutputStage = new fk::Frame(this, "frmOutputStage", "Output Stage");
  fk::place(frmOutputStage, 5280, 6480, 3510, 1080);
  ckHP_Mode = new fk::CheckBox(frmOutputStage, "ckHP_Mode", "High Power Mode");
  fk::place(ckHP_Mode, 240, 420, 3000, 255);
  ckHP_Mode->setToolTip(
      "Lowers the impedance of the output stage. Best if using Hybrid with decoupling filter on output stage.");

  // ---- Buttons; "Write and Verify" is never shown
  cmdVerify = new fk::CommandButton(this, "cmdVerify", "Write and Verify");
  fk::place(cmdVerify, 240, 7680, 1680, 495);
  // Sits where the write button is; it could only be pressed if made visible.
  cmdVerify->setVisible(false);
  CmdSaveAndWrite = new fk::CommandButton(this, "CmdSaveAndWrite", "Write Settings to Device and Exit");
  fk::place(CmdSaveAndWrite, 240, 7680, 3240, 495);
  cmdSaveNoWrite = new fk::CommandButton(this, "cmdSaveNoWrite", "Keep Settings Do not Write and Exit");
  fk::place(cmdSaveNoWrite, 3600, 7680, 3480, 495);
  cmdCancel = new fk::CommandButton(this, "cmdCancel", "Cancel");
  fk::place(cmdCancel, 7200, 7680, 1590, 495);

  // ---- Handlers: each stores its control's value or index into its working item
  for (int i = 0; i < 4; ++i) {
    OptionNumberProgram[i]->onClick = [this, i] { OptionNumberProgram_Click(i); };
    optVC[i]->onClick = [this, i] { optVC_Click(i); };
    optPowerOnLevel[i]->onClick = [this, i] { w_.POL = static_cast<int16_t>(i); };
    optPowerOnDelay[i]->onClick = [this, i] { w_.POD = static_cast<int16_t>(i); };
  }
  for (int i = 0; i < 2; ++i) {
    const auto v = static_cast<int16_t>(i);
    OptionSwitchMode[i]->onClick = [this, v] { w_.Switch_Mode = v; };
    optToneReference[i]->onClick = [this, v] { w_.Tone_Reference = v; };
    OptMicSensitivity[i]->onClick = [this, v] { w_.EnableHPmode = v; };
    // Pre-amp, cal value and mic spacing go through calibration_Click, which ignores clicks while
    // `filling_` is set.
    optPreAmpInput[i]->onClick = [this, v] { calibration_Click(w_.Cal_Input, v); };
  }
  cbCalValue->onClick = [this] { calibration_Click(w_.Mic_Cal, ValueOf(cbCalValue)); };
  cboMicSpacing->onClick = [this] { calibration_Click(w_.Dir_Spacing, ValueOf(cboMicSpacing)); };
  // A new range rebuilds the power-up list, so VcStart is clamped to the last position of the new
  // range.
  cboVC_Range->onClick = [this] {
    w_.VC_Range = ValueOf(cboVC_Range);
    fill_vc_startup_list();
  };
  cbDigVC_powerUpPos->onClick = [this] { w_.VcStart = ValueOf(cbDigVC_powerUpPos); };
  cboToneFreq->onClick = [this] { w_.Tone_Frequency = ValueOf(cboToneFreq); };
  cboToneLevel->onClick = [this] { w_.Tone_Level = ValueOf(cboToneLevel); };
  cbNoise_Level->onClick = [this] { w_.Noise_Level = ValueOf(cbNoise_Level); };
  cbAD_Sens->onClick = [this] { w_.AD_Sens = ValueOf(cbAD_Sens); };
  // The push-button mode and the directional threshold share AD_Sens; layoutForTamsel shows only
  // one of the two, depending on the side.
  cboAcousticPB_Mode->onClick = [this] { w_.AD_Sens = ValueOf(cboAcousticPB_Mode); };
  chkSwitchTones->onClick = [this] { w_.Switch_Tone = CheckValue(chkSwitchTones, w_.Switch_Tone); };
  chkLowBattWarning->onClick = [this] { w_.Low_Batt_Warning = CheckValue(chkLowBattWarning, w_.Low_Batt_Warning); };
  ckAutoTelecoil->onClick = [this] { w_.ATC = CheckValue(ckAutoTelecoil, w_.ATC); };
  chkAutoSaveVcPgm->onClick = [this] { w_.AutoSave = CheckValue(chkAutoSaveVcPgm, w_.AutoSave); };
  // ckHP_Mode and OptMicSensitivity both store into EnableHPmode. The first sits in the Ferrin
  // output-stage frame, the second in the Tamsel push-button frame.
  ckHP_Mode->onClick = [this] { w_.EnableHPmode = CheckValue(ckHP_Mode, w_.EnableHPmode); };

  CmdSaveAndWrite->onClick = [this] { CmdSaveAndWrite_Click(); };
  cmdSaveNoWrite->onClick = [this] { cmdSaveNoWrite_Click(); };
  cmdCancel->onClick = [this] { cmdCancel_Click(); };
  cmdVerify->onClick = [this] { cmdVerify_Click(); };
}

// ---- Opening ------------------------------------------------------------------------------------

void frmFerrinConfig::onLoad() {
  const faderon::ProcessState& s = faderon::State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  const int side = writtenSide();
  // The autosave box shows only on a Plus variant that is not a Ferrin circuit, for example a
  // Tamsel Plus side.
  chkAutoSaveVcPgm->setVisible(s.CircuitType[side] != kFerrinCircuit && s.PlusVariant[side]);
  // The dialog has no window of its own to return from: its one fill is when it loads.
  fill();
}

// Reads AutoSave and VcStart from the side's own arrays beside the record. The manufacturer words
// and the write guard are not copied here; show and store handle the manufacturer words directly.
void frmFerrinConfig::load_config_fields() {
  const auto& r = faderon::Records();
  const int side = writtenSide();
  const Ferrin_Config& c = r.FerrinConfig[side];
  w_.AutoSave = r.AutoSaveFlag[side];
  w_.VcStart = r.FerrinVcStart[side];
  w_.number_of_programs = c.number_of_programs;
  w_.Switch_Mode = c.Switch_Mode;
  w_.VC_MAP = c.VC_MAP;
  w_.VC_Range = c.VC_Range;
  w_.VC_pos = c.VC_pos;
  w_.Dir_Spacing = c.Dir_Spacing;
  w_.AD_Sens = c.AD_Sens;
  w_.Switch_Tone = c.Switch_Tone;
  w_.Low_Batt_Warning = c.Low_Batt_Warning;
  w_.Tone_Frequency = c.Tone_Frequency;
  w_.Tone_Level = c.Tone_Level;
  w_.Tone_Reference = c.Tone_Reference;
  w_.Noise_Level = c.Noise_Level;
  w_.ATC = c.ATC;
  w_.POL = c.POL;
  w_.POD = c.POD;
  w_.Cal_Input = c.Cal_Input;
  w_.Mic_Cal = c.Mic_Cal;
  w_.EnableHPmode = c.EnableHPmode;
}

void frmFerrinConfig::fill() {
  faderon::ProcessState& s = faderon::State();
  // `filling_` stays raised to the end of fill, so any click the fill itself raises on a
  // calibration control leaves `w_` and the calibration mark untouched.
  filling_ = true;
  load_config_fields();
  // Cleared before the controls are set, so it reflects only changes made after the dialog opened.
  s.CalibrationChanged = false;
  const Ferrin_Config& c = SideRecord();
  const bool tamsel = TamselSide();

  FillFixed(cboMicSpacing, {"5mm", "6mm", "7mm", "8mm", "9mm", "10mm", "12mm", "14mm"}, w_.Dir_Spacing);
  // Both lists are filled from AD_Sens; which one the user sees depends on the side.
  FillFixed(cboAcousticPB_Mode, {"Off", "Single Pat", "Cover and Pat", "Double Pat"}, w_.AD_Sens);
  FillFixed(cbAD_Sens, {"50", "55", "60", "65"}, w_.AD_Sens);
  FillFixed(cbCalValue, screenkit::CalValueEntries(), w_.Mic_Cal);
  FillFixed(cbNoise_Level, screenkit::NumberedEntries(30, 5, 8, QStringLiteral("dB SPL")), w_.Noise_Level);
  FillFixed(cboToneFreq, {"500Hz", "1000Hz", "1500Hz", "2000Hz"}, w_.Tone_Frequency);
  FillFixed(cboToneLevel, {"60dB SPL", "66dB SPL", "72dB SPL", "78dB SPL"}, w_.Tone_Level);

  SetOption(optVC, w_.VC_MAP);
  // The power-up position list is usable only for Digital VC (2) or Rocker SW (3).
  cbDigVC_powerUpPos->setEnabled(w_.VC_MAP == kDigital || w_.VC_MAP == kRocker);
  // Must come after `w_.VC_MAP` is known: both the range captions and the power-up positions
  // depend on it.
  fill_vc_range_list();
  SetCheck(ckAutoTelecoil, w_.ATC);
  SetOption(optToneReference, w_.Tone_Reference);
  SetOption(OptMicSensitivity, w_.EnableHPmode);
  SetCheck(ckHP_Mode, w_.EnableHPmode);

  // Static switching goes with two programs only; four programs (a count of 4) show as "4
  // Programs". Only the working copy changes: "Cancel" leaves the record as it was.
  if (w_.number_of_programs == 4) w_.number_of_programs = 3;
  // For example, a record holding 4 is shown as index 3, "4 Programs". Storing writes 3 back
  // unless the user picks another count.
  SetOption(OptionNumberProgram, w_.number_of_programs);
  // Index 1 is "2 Programs". Any other count forces Momentary in the working copy.
  if (w_.number_of_programs != 1) w_.Switch_Mode = 0;
  SetOption(OptionSwitchMode, w_.Switch_Mode);
  // Static stays enabled only when the working copy already holds it. After that,
  // OptionNumberProgram_Click decides it again on each count click.
  OptionSwitchMode[1]->setEnabled(w_.Switch_Mode != 0);

  SetCheck(chkAutoSaveVcPgm, w_.AutoSave);
  SetCheck(chkSwitchTones, w_.Switch_Tone);
  SetCheck(chkLowBattWarning, w_.Low_Batt_Warning);
  manufacturer_.show(c);
  // The reserved words are written in hex into the hidden KVO boxes only; store_config_fields
  // never reads these boxes.
  TxtKVOReserve[1]->setTextSilently(QString::fromStdString(faderon::ToHex4(c.reserved1)));
  TxtKVOReserve[2]->setTextSilently(QString::fromStdString(faderon::ToHex4(c.reserved2)));
  SetOption(optPowerOnDelay, w_.POD);
  SetOption(optPowerOnLevel, w_.POL);
  // Any nonzero Cal_Input selects "Pre Amp 1".
  SetOption(optPreAmpInput, w_.Cal_Input != 0 ? 1 : 0);

  if (tamsel) layoutForTamsel();
  // In simulation, a Ferrin side turns the extended VC on, and nothing in this dialog turns it off
  // again.
  if (s.CircuitType[writtenSide()] == kFerrinCircuit && s.SimulationMode) s.FerrinExtendedVC = true;
  // "Rocker SW" is offered only when the extended VC is on.
  optVC[kRocker]->setVisible(s.FerrinExtendedVC);
  if (tamsel && s.FerrinExtendedVC) {
    // "Rocker SW" takes the place of the hidden "Digital VC".
    fk::setTop(optVC[kRocker], fk::top(optVC[kDigital]));
    fk::setHeight(fraVCMap, 1170);
  }
  filling_ = false;
}

// Runs on each fill for a Tamsel side. It changes only the caption, visibility and geometry; no
// values.
void frmFerrinConfig::layoutForTamsel() {
  setCaption(QStringLiteral("Tamsel Configuration"));
  lblDigVCPowerUp->setVisible(false);
  cbDigVC_powerUpPos->setVisible(false);
  optVC[kDigital]->setVisible(false);
  fk::setHeight(fraVCMap, 900);
  fk::setLeft(cboMicSpacing, 150);
  fk::setLeft(lblMicSpacing, 400);
  // The push-button frame takes the directional threshold's place.
  lblADSens->setVisible(false);
  cbAD_Sens->setVisible(false);
  // Shrinks the directional frame to end 60 units before the push-button frame: 1860 − 120 − 60 =
  // 1680 wide.
  fk::setWidth(frmDirectional, fk::left(fraAcousticSwitch) - fk::left(frmDirectional) - 60);
  fk::setTop(fraAcousticSwitch, fk::top(frmDirectional));
  fraAcousticSwitch->setVisible(true);
  frmOutputStage->setVisible(false);
}

void frmFerrinConfig::fill_vc_range_list() {
  // The same VC_Range index names either a rocker step set or a linear range, so the captions
  // change with the VC map while the stored index stays the same.
  if (w_.VC_MAP == kRocker)
    FillFixed(cboVC_Range,
              {"15 steps of 3 dB", "10 steps of 3 dB", "10 steps of 2 dB", "5  steps of 3 dB", "5  steps of 2 dB"},
              w_.VC_Range);
  else
    FillFixed(cboVC_Range, {"50 dB Linear", "40 dB Linear", "30 dB Linear", "20 dB Linear", "10 dB Linear"},
              w_.VC_Range);
  fill_vc_startup_list();
}

void frmFerrinConfig::fill_vc_startup_list() {
  QStringList entries;
  // The rocker step positions are used only for an index from 0 to 4. A rocker map with any other
  // range falls back to the numbered list.
  if (w_.VC_MAP == kRocker && w_.VC_Range >= 0 && w_.VC_Range <= 4) {
    const RockerSteps steps = kRockerSteps[w_.VC_Range];
    for (int i = 0; i <= steps.n; ++i) entries << QString::number(steps.s * i) + QStringLiteral(" dB");
  } else {
    entries = screenkit::NumberedEntries(0, 1, 32, QString());
  }
  // A position beyond the last entry comes down to it.
  const auto last = static_cast<int16_t>(entries.size() - 1);
  // For example, a VcStart of 15 with range 2 (11 entries) becomes 10. Only the upper end is
  // clamped.
  if (w_.VcStart > last) w_.VcStart = last;
  FillFixed(cbDigVC_powerUpPos, entries, w_.VcStart);
}

// ---- Control handlers ---------------------------------------------------------------------------

void frmFerrinConfig::OptionNumberProgram_Click(int index) {
  // The click index is stored as the count, so "1 Program" stores 0. For example, choosing "3
  // Programs" (index 2) forces Momentary and disables Static.
  w_.number_of_programs = static_cast<int16_t>(index);
  if (index != 1) {
    OptionSwitchMode[0]->setValue(true);
    w_.Switch_Mode = 0;
  }
  OptionSwitchMode[1]->setEnabled(index == 1);
}

// Changing the map rebuilds the range captions and, through them, the power-up positions.
void frmFerrinConfig::optVC_Click(int index) {
  w_.VC_MAP = static_cast<int16_t>(index);
  cbDigVC_powerUpPos->setEnabled(index == kDigital || index == kRocker);
  fill_vc_range_list();
}

void frmFerrinConfig::calibration_Click(int16_t& item, int16_t value) {
  // Ignores the clicks that fill itself raises, so loading the dialog never counts as a
  // calibration change.
  if (filling_) return;
  item = value;
  screenkit::MarkCalibrationChanged(filling_);
}

// ---- Storing and the exits ----------------------------------------------------------------------

void frmFerrinConfig::store_config_fields() {
  // Used by every storing exit. The write guard opened here is closed only by a successful
  // Set_config, so after "Keep Settings" it stays open.
  auto& r = faderon::Records();
  const int side = writtenSide();
  Ferrin_Config& c = r.FerrinConfig[side];
  manufacturer_.store(c);
  screenkit::OpenWriteGuard(c.WriteGuard);
  r.FerrinVcStart[side] = w_.VcStart;
  r.AutoSaveFlag[side] = w_.AutoSave;
  c.number_of_programs = w_.number_of_programs;
  c.Switch_Mode = w_.Switch_Mode;
  c.AD_Sens = w_.AD_Sens;
  c.VC_MAP = w_.VC_MAP;
  c.EnableHPmode = w_.EnableHPmode;
  c.VC_Range = w_.VC_Range;
  c.VC_pos = w_.VC_pos;
  c.Dir_Spacing = w_.Dir_Spacing;
  c.Switch_Tone = w_.Switch_Tone;
  c.Low_Batt_Warning = w_.Low_Batt_Warning;
  c.Tone_Frequency = w_.Tone_Frequency;
  c.Tone_Level = w_.Tone_Level;
  c.Tone_Reference = w_.Tone_Reference;
  c.Noise_Level = w_.Noise_Level;
  c.ATC = w_.ATC;
  c.POL = w_.POL;
  c.POD = w_.POD;
  c.Cal_Input = w_.Cal_Input;
  c.Mic_Cal = w_.Mic_Cal;
}

// Both exits pass 0, so only the button part runs for them; a nonzero result shows a box instead
// and leaves the buttons as they are.
void frmFerrinConfig::update_program_buttons(int16_t dialogResult) {
  faderon::ProcessState& s = faderon::State();
  if (dialogResult != 0) {
    // Code 3 gets its own text and title; every other code is shown with its error text and an
    // empty title.
    if (dialogResult == 3)
      fk::msgBox(QStringLiteral("Error code = 3  Invalid Config data passed"), fk::MsgButtons::OK, fk::MsgIcon::None,
                 QStringLiteral("Config Parameter Error"));
    else
      fk::msgBox(QStringLiteral("Error code = %1 ").arg(dialogResult) +
                     QString::fromStdString(faderon::ErrorText(dialogResult)),
                 fk::MsgButtons::OK, fk::MsgIcon::None, QString());
    return;
  }
  if (!hooks_.programButton) return;
  auto show = [this](int16_t program, bool visible) {
    if (fk::ToolbarButton* b = hooks_.programButton(program)) b->setVisible(visible);
  };
  show(0, true);
  // Program p is shown when the count index is at least p. For example, index 1 (two programs)
  // shows buttons 0 and 1 and hides 2 and 3.
  for (int16_t p = 1; p <= 3; ++p) show(p, w_.number_of_programs > p - 1);
  show(4, w_.ATC != 0);
  // A current program beyond the new count switches to program 0 without the static-switch alert.
  // For example, count index 1 with current program 3 switches.
  if (w_.number_of_programs < s.CurrentProgram && hooks_.switch_programs) hooks_.switch_programs(0, false);
  // The pressed button follows CurrentProgram as it stands after any switch above.
  for (int16_t p = 0; p <= 4; ++p)
    if (fk::ToolbarButton* b = hooks_.programButton(p)) b->setValue(p == s.CurrentProgram);
}

// Unloads first, then lets the screen redraw its VC settings and show itself.
void frmFerrinConfig::closeToScreen() {
  unload();
  if (hooks_.Display_VC_Settings) hooks_.Display_VC_Settings();
  if (hooks_.showScreen) hooks_.showScreen();
}

// With no screen, the side is still marked written.
void frmFerrinConfig::sideWritten() const {
  if (hooks_.screen)
    hooks_.screen->sideWritten(screenkit::WrittenSide());
  else
    screenkit::MarkSideWritten(screenkit::WrittenSide());
}

int16_t frmFerrinConfig::takeAidCalibration() const {
  // With no screen, this returns 0 and the step counts as a success.
  return hooks_.screen ? hooks_.screen->takeAidCalibration(screenkit::WrittenSide()) : int16_t{0};
}

void frmFerrinConfig::cmdSaveNoWrite_Click() {
  // The settings are stored only when the manufacturer boxes are filled; otherwise the dialog
  // stays open and nothing changes.
  if (!manufacturer_.filled()) return;
  store_config_fields();
  update_program_buttons(0);
  closeToScreen();
}

void frmFerrinConfig::CmdSaveAndWrite_Click() {
  // The checks come before any store: declining the unread-write question leaves both the records
  // and the aid as they were.
  if (!manufacturer_.filled()) return;
  // An unread aid is written only when the user says so, and then with every page: its own
  // image is unknown. Else nothing changes.
  const bool unread = screenkit::SideUnread(screenkit::WrittenSide());
  if (unread && !screenkit::ConfirmUnreadWrite(screenkit::WriteAct::Load)) return;
  store_config_fields();
  update_program_buttons(0);

  const faderon::ProcessState& s = faderon::State();
  const auto& r = faderon::Records();
  const int side = writtenSide();
  Ferrin_Config& c = SideRecord();
  const FerrinDriver& d = Driver();
  // Each hand-over is checked: after a refused one nothing is loaded or locked.
  DriverSteps steps;
  // The calibration read is made only for an unread side outside simulation, and it goes first so
  // a failed read stops every hand-over after it.
  if (unread && !s.SimulationMode) steps.run([&] { return takeAidCalibration(); });
  // Only a Plus variant is handed the autosave flag.
  if (s.PlusVariant[side]) steps.run([&] { return d.Set_AutoSave(r.AutoSaveFlag[side]); });
  // The guard is closed only when the driver accepted the configuration.
  if (steps.run([&] { return d.Set_config(1, &c); })) screenkit::CloseWriteGuard(c.WriteGuard);
  steps.run([&] { return d.SetVC_Start(r.FerrinVcStart[side]); });
  // A load that failed leaves the aid unread; a refused hand-over sent nothing.
  bool sent = false;
  // The first argument is -1 for an unread side and -2 otherwise. `sent` turns true only when this
  // load is actually made, that is, outside simulation and after no earlier failure.
  if (!s.SimulationMode && steps.run([&] { return sent = true, faderon::LoadToAid_Ferrin(unread ? -1 : -2, -1); }))
    sideWritten();
  else if (sent)
    screenkit::MarkSideUnread(screenkit::WrittenSide());
  // The records already hold the settings: a failed step leaves the aid without them.
  if (!s.SimulationMode && steps.failed()) screenkit::ShowConfigNotLoaded(hooks_.screen);
  // Shows the first failing step's code. The dialog closes in every case, because the records were
  // already stored.
  steps.report(QStringLiteral("Write Error #"));
  closeToScreen();
}

// Only the working copy is dropped; the records and the aid stay as they were.
void frmFerrinConfig::cmdCancel_Click() { unload(); }

// Stores like the other exits but does not close the dialog or update the program buttons. In
// simulation it stops after storing.
void frmFerrinConfig::cmdVerify_Click() {
  if (!manufacturer_.filled()) return;
  const bool unread = screenkit::SideUnread(screenkit::WrittenSide());
  if (unread && !screenkit::ConfirmUnreadWrite(screenkit::WriteAct::Load)) return;
  store_config_fields();
  const faderon::ProcessState& s = faderon::State();
  if (s.SimulationMode) return;

  auto& r = faderon::Records();
  Ferrin_Config& c = SideRecord();
  const FerrinDriver& d = Driver();
  // A failed step ends the verify: a failed read never compares the driver's own copy with
  // itself.
  DriverSteps steps;
  if (unread) steps.run([&] { return takeAidCalibration(); });
  // The driver takes the calibration words only through an open write guard.
  const bool calibrationWritten = screenkit::WriteGuardOpen(c.WriteGuard);
  if (steps.run([&] { return d.Set_config(1, &c); })) {
    screenkit::CloseWriteGuard(c.WriteGuard);
    // The copy compared with the read-back is the record as handed to the driver.
    r.FerrinVerifyConfig = c;
  }
  bool sent = false;
  // The side counts as written only when the second load below also succeeds. `sent` records that
  // this first load was made.
  steps.run([&] { return sent = true, faderon::LoadToAid_Ferrin(unread ? -1 : -2, 0); });
  if (steps.run([] { return faderon::LoadToAid_Ferrin(-2, 0); }))
    sideWritten();
  else if (sent)
    screenkit::MarkSideUnread(screenkit::WrittenSide());
  if (steps.failed()) screenkit::ShowConfigNotLoaded(hooks_.screen);
  steps.run([&] { return d.Read(-1); });
  // Starts zeroed. On success it replaces the side's record, so the records then hold what the aid
  // returned.
  Ferrin_Config readBack{};
  if (steps.run([&] { return d.Get_config(1, &readBack); })) {
    c = readBack;
    steps.run([&] { return d.Audio_on(s.CurrentProgram); });
    // The message comes from comparing the read-back record with the copy kept at hand-over,
    // taking into account whether the calibration words went out.
    fk::msgBox(QString::fromStdString(faderon::CompareConfig_Ferrin(c, r.FerrinVerifyConfig, calibrationWritten).message));
  }
  steps.report(QStringLiteral("Error #"));
}

void ShowFerrinConfig(fk::Form* owner, FerrinConfigHooks hooks) {
  // QPointer is needed because delete-on-unload may destroy the form while it is modal. After
  // showModal returns, the form is unloaded and deleted only if it still exists.
  QPointer<frmFerrinConfig> form = new frmFerrinConfig(std::move(hooks));
  form->setDeleteOnUnload(true);
  form->showModal(owner);
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace ferrinscreen
