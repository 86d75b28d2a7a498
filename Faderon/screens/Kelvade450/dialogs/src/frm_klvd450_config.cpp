/*
 * Builds the configuration dialog for the side being written, fills it from that side's
 * Kelvade450_Config when it loads, and reads the controls back only when the close button is
 * clicked. While the fill runs, loading_ stays set so the spacing list's click handler ignores it.
 * CmdCloseWindow_Click checks the manufacturer boxes and program count, then builds a copy of the
 * record. It passes that copy, the driver calls and a commit step to screenkit::RunConfigClose.
 * Only when that succeeds does it set closing_, so onUnload redraws the VC settings after a
 * successful close and not after the close box. ShowKlvd450Config runs the form modally and then
 * unloads or deletes whatever is left of it.
 */
#include "kelvade450_dialogs/frm_klvd450_config.h"

#include "faderon/conversions.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "screenkit/config_dialog.h"
#include "screenkit/fitting_screen.h"

#include <QPointer>

namespace kelvade450screen {
namespace {

using screenkit::CheckValue;
using screenkit::FillFixed;
using screenkit::SetCheck;
using screenkit::SetOption;
using screenkit::ConfigBox;
using screenkit::ConfigCaption;
using screenkit::ConfigCheck;
using screenkit::ConfigList;
using screenkit::ValueOf;

// The side the dialog edits: the one its write goes to (and its question names).
int writtenSide() { return screenkit::WrittenSide(); }
// Returns a reference into the shared records, so assigning through it changes the side's stored
// record at once; each lambda calls it afresh rather than holding the reference.
Kelvade450_Config& SideRecord() { return faderon::Records().Klvd450Config[writtenSide()]; }

// The list index is the value kept in Dir_Spacing: a record value of 3 shows "8mm", and index 5
// stores 5 for "10mm".
const QStringList kSpacings{"5mm", "6mm", "7mm", "8mm", "9mm", "10mm", "12mm", "14mm"};

}  // namespace

frmKlvd450Config::frmKlvd450Config(Main_Klvd450_GUI* screen)
    : fk::Form(QStringLiteral("frmKlvd450Config")), screen_(screen) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Kelvade 450 Configuration"));
  fk::place(this, 0, 0, 9480, 8865);
  buildControls();
}

void frmKlvd450Config::buildControls() {
  // Left column.
  auto* fra = new fk::Frame(this, "Frame", "Number of Programs");
  fk::place(fra, 120, 120, 2280, 1800);
  screenkit::BuildProgramCountOptions(fra, OptionNumberProgram, 120, 270, 300, 2000);
  ckAutoTelecoil = ConfigCheck(fra, "ckAutoTelecoil", "Auto Telecoil", 120, 1440, 2000);

  fra = new fk::Frame(this, "Frame", "VC Range");
  fk::place(fra, 2520, 120, 2040, 1800);
  // The option index is the VC_Range value itself; option i sits 300 below option i-1, so option 4
  // ("10 dB") is at top 1470.
  const char* ranges[5] = {"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"};
  for (int i = 0; i < 5; ++i) {
    auto* o = optVC_Range.add(i, new fk::OptionButton(fra, "optVC_Range", ranges[i], i));
    fk::place(o, 120, 270 + 300 * i, 1760, 255);
  }

  ConfigCaption(this, "Label", "Amp Output Mode", 120, 2100, 2040);
  cboOpMode = ConfigList(this, "cboOpMode", 2280, 2070, 2280);

  fra = new fk::Frame(this, "Frame", "Tone Configuration");
  fk::place(fra, 120, 2580, 4440, 2160);
  chkSwitchTones = ConfigCheck(fra, "chkSwitchTones", "Enable Program Switch  Tones", 120, 270, 4200);
  chkLowBattWarning = ConfigCheck(fra, "chkLowBattWarning", "Enable Low Battery Warning Tones", 120, 600, 4200);
  ConfigCaption(fra, "Label", "Tone Frequency", 120, 990, 4200);
  cboToneFreq = ConfigList(fra, "cboToneFreq", 120, 1230, 2400);
  ConfigCaption(fra, "Label", "Tone Level", 120, 1590, 4200);
  cboToneLevel = ConfigList(fra, "cboToneLevel", 120, 1800, 2400);

  fra = new fk::Frame(this, "Frame", "Directional");
  fk::place(fra, 120, 4860, 4440, 840);
  ConfigCaption(fra, "Label", "Mic Spacing", 120, 390, 1500);
  cboMicSpacing = ConfigList(fra, "cboMicSpacing", 1740, 360, 1800);

  fra = new fk::Frame(this, "Frame", "Manufacturer's ID Code ");
  fk::place(fra, 120, 5820, 4440, 840);
  TxtManfID = ConfigBox(fra, "TxtManfID", -1, 120, 360, 1200);
  ConfigCaption(fra, "Label", "(0-255 decimal)", 1440, 390, 2400);

  // Right column.
  fra = new fk::Frame(this, "Frame", "Manufacturer's Reserved Space (hex data)");
  fk::place(fra, 4800, 120, 4440, 2280);
  for (int k = 1; k <= screenkit::kReserveWords; ++k) {
    // Words run down two columns of five: for k = 7, (k-1)/5 is 1 and (k-1)%5 is 1, giving left
    // 2280 and top 720.
    const double left = 120 + ((k - 1) / 5) * 2160;
    const double top = 330 + ((k - 1) % 5) * 390;
    ConfigCaption(fra, "Label", QStringLiteral("Word %1").arg(k), left, top + 30, 900);
    TxtManfReserve.add(k, ConfigBox(fra, "TxtManfReserve", k, left + 960, top, 960));
  }

  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Load Changes to Device and Exit");
  fk::place(CmdCloseWindow, 4800, 7680, 4440, 495);
  fk::setFont(CmdCloseWindow, "MS Sans Serif", 8.25, true);

  // Hidden controls.
  fraCompChannels = new fk::Frame(this, "Frame", "Compression Channels");
  fk::place(fraCompChannels, 4800, 2520, 4440, 720);
  optCompChannels.add(0, new fk::OptionButton(fraCompChannels, "optCompChannels", "2 Comp Channels", 0));
  optCompChannels.add(1, new fk::OptionButton(fraCompChannels, "optCompChannels", "4 Comp Channels", 1));
  fk::place(optCompChannels[0], 120, 300, 2000, 255);
  fk::place(optCompChannels[1], 2220, 300, 2000, 255);
  fraCompChannels->setVisible(false);

  fraKVOReserve = new fk::Frame(this, "Frame", "KVO Reserved Space (hex data)");
  fk::place(fraKVOReserve, 4800, 3360, 4440, 1200);
  for (int k = 1; k <= 4; ++k) TxtKVOReserve.add(k, ConfigBox(fraKVOReserve, "TxtKVOReserve", k, 120 + (k - 1) * 1050, 330, 960));
  TxtSpecialMode = ConfigBox(fraKVOReserve, "TxtSpecialMode", -1, 120, 750, 960);
  fraKVOReserve->setVisible(false);

  auto* fbmLabel = ConfigCaption(this, "Label", "FB Mode", 4800, 4710, 1200);
  cboFBM = ConfigList(this, "cboFBM", 6120, 4680, 1800);
  fbmLabel->setVisible(false);
  cboFBM->setVisible(false);

  fraIdInfo = new fk::Frame(this, "Frame", "ID Info");
  fk::place(fraIdInfo, 4800, 5160, 4440, 1440);
  const char* idLabels[4] = {"Year:", "Serial Number:", "Model Name:", "L/R Side:"};
  for (int i = 0; i < 4; ++i) ConfigCaption(fraIdInfo, "Label", idLabels[i], 120, 300 + 270 * i, 2400);
  fraIdInfo->setVisible(false);

  // manufacturer_ later validates these boxes (filled), fills them (show), writes them into a
  // record (store) and gives the ID (id).
  manufacturer_.bind(TxtManfID, &TxtManfReserve);
  cboMicSpacing->onClick = [this] {
    // FillFixed sets the list's index during fillFromRecord; without this guard that fill would
    // count as a user pick and mark calibration changed.
    if (loading_) return;
    SpacingIndex = ValueOf(cboMicSpacing);
    // A spacing pick marks calibration changed, which decides whether the guard word is handed to
    // the driver on close.
    screenkit::MarkCalibrationChanged(false);
  };
  // The range goes into the record at once.
  for (int i = 0; i < 5; ++i) optVC_Range[i]->onClick = [i] { SideRecord().VC_Range = static_cast<int16_t>(i); };
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
}

void frmKlvd450Config::onLoad() {
  const faderon::ProcessState& s = faderon::State();
  // An empty icon path leaves the form's own icon.
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  fillFromRecord();
}

void frmKlvd450Config::fillFromRecord() {
  const Kelvade450_Config& c = SideRecord();
  // Cleared first, so only a spacing pick made in this dialog counts as a calibration change.
  faderon::State().CalibrationChanged = false;
  loading_ = true;
  // The height is set again on every fill, to the same value the constructor placed.
  fk::setHeight(this, 8865);
  FillFixed(cboOpMode, {"Power", "Auxiliary"}, c.OutMode);
  FillFixed(cboMicSpacing, kSpacings, c.Dir_Spacing);
  screenkit::FillToneLists(cboToneFreq, cboToneLevel, screenkit::PlainToneTexts(), c.Tone_Frequency, c.Tone_Level);
  manufacturer_.show(c);
  const int16_t reserved[4] = {c.reserved1, c.reserved2, c.reserved3, c.reserved4};
  // Shown as four hex digits, so reserved3 = 0x0304 reads "0304"; these boxes are never read back.
  for (int k = 1; k <= 4; ++k) TxtKVOReserve[k]->setTextSilently(QString::fromStdString(faderon::ToHex4(reserved[k - 1])));
  // Always shown unchecked, whatever the record holds.
  SetCheck(ckAutoTelecoil, 0);
  // Starts at the record's spacing, so closing without a pick writes the same spacing back.
  SpacingIndex = c.Dir_Spacing;
  SetCheck(chkLowBattWarning, c.Low_Batt_Warning);
  // Option n stands for a record value of n - 1 (record 2 checks "3 Programs"); a value with no
  // option, such as 7 or -1, leaves every option unchecked.
  screenkit::ShowProgramCount(OptionNumberProgram, c.number_of_programs);
  SetCheck(chkSwitchTones, c.Switch_Tone);
  SetOption(optVC_Range, c.VC_Range);
  loading_ = false;
}

void frmKlvd450Config::CmdCloseWindow_Click() {
  // Returns with nothing changed when the manufacturer boxes are not filled.
  if (!manufacturer_.filled()) return;
  const int16_t programs = screenkit::ChosenProgramCount(OptionNumberProgram);
  // With no option chosen, Chosen names "Number of Programs" in its message and the dialog stays
  // open.
  if (!screenkit::Chosen(programs, QStringLiteral("Number of Programs"))) return;

  auto& s = faderon::State();
  const int side = writtenSide();
  // In simulation the manufacturer number stays the one chosen in the selection window.
  const int16_t manufacturer = s.SimulationMode ? s.SelectedManufacturer[side] : manufacturer_.id();
  // Working on a copy means a refusal by the driver leaves the side's record untouched; the copy
  // already carries any VC_Range an option wrote.
  Kelvade450_Config copy = SideRecord();
  manufacturer_.store(copy);
  copy.Dir_Spacing = SpacingIndex;
  copy.number_of_programs = programs;
  copy.Switch_Tone = CheckValue(chkSwitchTones, copy.Switch_Tone);
  copy.Low_Batt_Warning = CheckValue(chkLowBattWarning, copy.Low_Batt_Warning);
  copy.Tone_Frequency = ValueOf(cboToneFreq);
  copy.Tone_Level = ValueOf(cboToneLevel);
  copy.OutMode = ValueOf(cboOpMode);
  // Set after store, so this value replaces whatever ID store wrote from the box; in simulation,
  // therefore, the typed ID is dropped.
  copy.MANF_ID = manufacturer;

  screenkit::ConfigClose close;
  close.screen = screen_;
  close.numberOfPrograms = programs;
  close.guardWord = &copy.test;
  // The lambdas capture the copy by reference, which holds because RunConfigClose runs them before
  // this method returns.
  close.setConfig = [&copy] { return Driver().Set_config(1, &copy); };
  close.commit = [&copy, &s, side, manufacturer] {
    // The whole record is replaced, and the manufacturer number is saved only together with it.
    SideRecord() = copy;
    s.SelectedManufacturer[side] = manufacturer;
  };
  close.setActiveProgram = [](int16_t program) { return Driver().Set_active_program(program); };
  close.loadToAid = [](int16_t pages, int16_t lockFlag) { return faderon::LoadToAid_Klvd450(pages, lockFlag); };
  // On failure closing_ stays false and the dialog stays open for another try.
  if (!screenkit::RunConfigClose(close)) return;
  // Set before unload so that onUnload, which unload triggers, can tell this close from the close
  // box.
  closing_ = true;
  unload();
}

void frmKlvd450Config::onUnload(bool&) {
  // A close-box unload leaves closing_ false, so the VC settings are not redrawn.
  if (closing_) screen_->Display_VC_Settings(true);
  screen_->show();
}

void ShowKlvd450Config(Main_Klvd450_GUI* screen) {
  // The QPointer becomes null if the form is deleted during the modal run, which keeps the two
  // checks below from touching a freed form.
  QPointer<frmKlvd450Config> form = new frmKlvd450Config(screen);
  form->setDeleteOnUnload(true);
  form->showModal(screen);
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace kelvade450screen
