/*
 * Builds, fills and closes the Quorl-family configuration dialog. The constructor lays out every
 * control, and the first activation copies in the written side's live configuration record, its
 * firmware version and the state's volume-control type. opVcType_Click and fill_vc_range_list
 * rebuild the range list whenever the type or the rocker kind changes. CmdCloseWindow_Click checks
 * the typed values, writes them into a local copy of the record, clears trimmer maps the volume
 * control rules out, and hands the copy, a commit step and the platform's program and load calls
 * to screenkit::RunConfigClose. Only when that succeeds does the screen redisplay and the dialog
 * unload with closing_ set, which makes onUnload refresh the screen's volume-control settings;
 * ShowQuorlConfig runs the dialog modally and disposes of it.
 */
#include "quorl_dialogs/frm_quorl_config.h"

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "quorl_screen/main_quorl_gui.h"
#include "screenkit/config_dialog.h"
#include "screenkit/fitting_screen.h"

#include <QPointer>

#include <array>
#include <cstring>

namespace quorlscreen {
namespace {

using faderon::Records;
using faderon::State;
using screenkit::CheckValue;
using screenkit::ConfigBox;
using screenkit::ConfigCaption;
using screenkit::ConfigCheck;
using screenkit::ConfigList;
using screenkit::SetCheck;

// The side the dialog edits: the one its write goes to (and its question names).
int writtenSide() { return screenkit::WrittenSide(); }

// Firmware version of the side's identity record.
std::pair<int16_t, int16_t> identityVersion(Family family, int side) {
  auto& r = Records();
  switch (family) {
    case Family::QuorlNR: return {r.QuorlNRDetect[side].AlgVer_Major, r.QuorlNRDetect[side].AlgVer_Minor};
    case Family::QuorlDP8: return {r.QuorlDP8Detect[side].AlgVer_Major, r.QuorlDP8Detect[side].AlgVer_Minor};
    case Family::Kelvade150: return {r.KelvadeDetect[side].AlgVer_Major, r.KelvadeDetect[side].AlgVer_Minor};
    case Family::Quorl: break;
  }
  // Family::Quorl, and any value the switch does not name, read the QuorlDetect records.
  return {r.QuorlDetect[side].AlgVer_Major, r.QuorlDetect[side].AlgVer_Minor};
}

// The five texts of the range list.
QStringList rangeEntries(int16_t major, int16_t typeIndex, bool rocker, bool quorlNRChip22) {
  // The first matching rule wins. Firmware 2 with a non-analog type gives the first step list
  // whatever the rocker flag. Firmware below 2 with a rocker gives the other step list. Firmware
  // below 2 with the chip22 flag gives 40 to 8 dB. Everything else, firmware 2 analog included,
  // gives 50 to 10 dB.
  if (major >= 2 && typeIndex != 0)
    return {"12 Steps of 4dB", "10 Steps of 4dB", "10 Steps of 3dB", "10 Steps of 2dB", " 5 Steps of 2dB"};
  if (major < 2 && rocker)
    return {"14 Steps of 3dB", "10 Steps of 3dB", "15 Steps of 2dB", "10 Steps of 2dB", "5 Steps of 2dB"};
  if (major < 2 && quorlNRChip22) return {"40 dB", "32 dB", "24 dB", "16 dB", "8 dB"};
  return {"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"};
}

// The four trimmer map fields that the close step resets from 3 to 0 on a non-analog QuorlNR.
constexpr Field kTrimmerMaps[4] = {Field::LC_MAP, Field::HC_MAP, Field::MPO_MAP, Field::TK_MAP};

}  // namespace

frmQuorlConfig::frmQuorlConfig(Main_Quorl_GUI* screen) : fk::Form(QStringLiteral("frmQuorlConfig")), screen_(screen) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  fk::place(this, 0, 0, 5535, 8955);
  // Controls are built here; their values wait for the first activation.
  buildControls();
}

void frmQuorlConfig::buildControls() {
  auto* fra = new fk::Frame(this, "Frame", "Number of Programs");
  fk::place(fra, 120, 120, 2520, 2040);
  screenkit::BuildProgramCountOptions(fra, OptionNumberProgram, 120, 270, 300, 2200);
  ckAutoTelecoil = ConfigCheck(fra, "ckAutoTelecoil", "Auto Telecoil", 120, 1560, 2200);

  fra = new fk::Frame(this, "Frame", "Volume Control");
  fk::place(fra, 2760, 120, 2640, 2040);
  ConfigCaption(fra, "Label", "Range", 120, 270, 2400);
  cboVC_Range = ConfigList(fra, "cboVC_Range", 120, 510, 2400);
  lblVcType = ConfigCaption(fra, "lblVcType", "VC Type", 120, 930, 2400);
  // Options 1 and 2 share the caption Rocker until fill renames them for a side with a live second
  // record.
  const char* types[3] = {"Analog", "Rocker", "Rocker"};
  for (int i = 0; i < 3; ++i) {
    auto* o = opVcType.add(i, new fk::OptionButton(fra, "opVcType", types[i], i));
    fk::place(o, 120, 1170 + 270 * i, 2400, 255);
    // Each option's click passes its own index, captured by value.
    o->onClick = [this, i] { opVcType_Click(i); };
  }

  fra = new fk::Frame(this, "Frame", "Tone Configuration");
  fk::place(fra, 120, 2280, 5280, 2040);
  chkSwitchTones = ConfigCheck(fra, "chkSwitchTones", "Enable Program Switch  Tones", 120, 270, 5000);
  chkLowBattWarning = ConfigCheck(fra, "chkLowBattWarning", "Enable Low Battery Warning Tones", 120, 570, 5000);
  chkVC_Beep_Tones = ConfigCheck(fra, "chkVC_Beep_Tones", "VC Beep Tones", 120, 870, 5000);
  ConfigCaption(fra, "Label", "Tone Frequency", 120, 1260, 2400);
  cboToneFreq = ConfigList(fra, "cboToneFreq", 120, 1500, 2400);
  ConfigCaption(fra, "Label", "Tone Level", 2760, 1260, 2400);
  cboToneLevel = ConfigList(fra, "cboToneLevel", 2760, 1500, 2400);

  fra = new fk::Frame(this, "Frame", "Manufacturer's ID Code ");
  fk::place(fra, 120, 4440, 2520, 720);
  TxtManfID = ConfigBox(fra, "TxtManfID", -1, 120, 300, 1200);
  TxtManfID->setTextSilently(QStringLiteral("0"));
  fra = new fk::Frame(this, "Frame", "Circuit Firmware Version ");
  fk::place(fra, 2760, 4440, 2640, 720);
  lblCircuitFirmwareVersion = ConfigCaption(fra, "lblCircuitFirmwareVersion", QString(), 120, 330, 2400);

  fra = new fk::Frame(this, "Frame", "Manufacturer's Reserved Space (hex data)");
  fk::place(fra, 120, 5280, 5280, 1560);
  for (int k = 1; k <= screenkit::kReserveWords; ++k) {
    // Reserve boxes sit five to a row: word 6 gets left 120 and top 270 + 630 = 900, and its text
    // box sits 240 lower, at 1140.
    const double left = 120 + ((k - 1) % 5) * 1020;
    const double top = 270 + ((k - 1) / 5) * 630;
    ConfigCaption(fra, "Label", QStringLiteral("Word %1").arg(k), left, top, 960);
    auto* box = TxtManfReserve.add(k, ConfigBox(fra, "TxtManfReserve", k, left, top + 240, 960));
    box->setAlign(fk::Align::Center);
    fk::setFont(box, "Courier New", 9);
    box->setTextSilently(QStringLiteral("0000"));
  }

  TxtAux1 = ConfigBox(this, "TxtAux1", -1, 120, 6960, 600);
  TxtAux1->setTextSilently(QStringLiteral("0"));
  ConfigCaption(this, "Label", "Output Mode (0=switching, 1=auxilliary)", 840, 6990, 4560);
  chkAutoSave = ConfigCheck(this, "chkAutoSave", "Auto Save Enable", 120, 7380, 3000);

  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Load Changes to Device and Exit");
  fk::place(CmdCloseWindow, 120, 7800, 3600, 495);
  cmdCancel = new fk::CommandButton(this, "cmdCancel", "Cancel");
  fk::place(cmdCancel, 3840, 7800, 1560, 495);

  // Option 1 starts selected until fill shows the record's count.
  OptionNumberProgram[1]->setValueSilently(true);
  manufacturer_.bind(TxtManfID, &TxtManfReserve);
  // VCRangeIndex changes only on a user's click, so refilling the list after a type change keeps
  // the chosen position.
  cboVC_Range->onClick = [this] { VCRangeIndex = screenkit::ValueOf(cboVC_Range); };
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
  cmdCancel->onClick = [this] { unload(); };
}

void frmQuorlConfig::onLoad() {
  const auto& s = State();
  // An empty IconPath leaves the form's icon unchanged.
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
}

// Filled once per opening: coming back from a message box keeps the edits.
void frmQuorlConfig::onActivate() {
  if (filled_) return;
  filled_ = true;
  fill();
}

bool frmQuorlConfig::secondRecord() const {
  const QuorlFamilyPlatform& p = active_platform();
  // True only for a QuorlNR whose written side reports a firmware major of 2 or more.
  return p.family == Family::QuorlNR && firmware_major(writtenSide()) > 1;
}

void frmQuorlConfig::fill() {
  const auto& s = State();
  const QuorlFamilyPlatform& p = active_platform();
  const int side = writtenSide();
  const ConfigRecord c = live_config(p, side);
  switch (p.family) {
    case Family::QuorlNR: setCaption(QStringLiteral("QuorlNR Configuration and ID")); break;
    case Family::Kelvade150: setCaption(QStringLiteral("Kelvade150 Configuration and ID")); break;
    default: setCaption(QStringLiteral("Quorl Configuration and ID")); break;
  }
  // Starts from the state's volume-control type and kind; the branches below may replace them
  // through opVcType_Click.
  TypeIndex = s.VCTypeIndex;
  Rocker = s.RockerVC;
  screenkit::ShowProgramCount(OptionNumberProgram, -1);
  lblVcType->setVisible(false);
  // All three options start hidden and unselected, and only the branches below reveal the ones
  // that apply.
  for (const auto& [i, option] : opVcType) {
    option->setVisible(false);
    option->setValueSilently(false);
  }

  if (secondRecord()) {
    // The type first: the click's rule for the beep box is then overridden below.
    const int16_t mode = c.value(Field::VC_Mode);
    if (mode >= 0 && mode <= 2) {
      opVcType[mode]->setValueSilently(true);
      // The click sets TypeIndex and Rocker, shows or hides the beep box and refills the range
      // list.
      opVcType_Click(mode);
    } else {
      TypeIndex = mode;  // shown with no option selected, written back as it was
    }
    fillCommon(c);
    chkVC_Beep_Tones->setVisible(mode != 0);
    // The beep box shows the record's value only for a non-analog mode; in analog mode it is shown
    // cleared.
    SetCheck(chkVC_Beep_Tones, mode != 0 ? c.value(Field::VC_Tone_Beep) : int16_t{0});
    chkAutoSave->setVisible(true);
    SetCheck(chkAutoSave, c.value(Field::AutoSave));
    // With a second record, option 1 means Digital rather than Rocker.
    const char* captions[3] = {"Analog", "Digital", "Rocker"};
    lblVcType->setVisible(true);
    for (int i = 0; i < 3; ++i) {
      opVcType[i]->setCaption(QString::fromLatin1(captions[i]));
      opVcType[i]->setVisible(true);
    }
  } else {
    fillCommon(c);
    chkVC_Beep_Tones->setVisible(false);
    chkAutoSave->setVisible(false);
    // In simulation, Quorl and QuorlNR sides without a second record get two options; a
    // VCModeOption of 1 picks Rocker, and any other value picks Analog.
    if ((p.family == Family::Quorl || p.family == Family::QuorlNR) && s.SimulationMode) {
      opVcType[0]->setCaption(QStringLiteral("Analog"));
      opVcType[1]->setCaption(QStringLiteral("Rocker"));
      lblVcType->setVisible(true);
      opVcType[0]->setVisible(true);
      opVcType[1]->setVisible(true);
      const int mode = s.VCModeOption == 1 ? 1 : 0;
      opVcType[mode]->setValueSilently(true);
      opVcType_Click(mode);
    }
  }
  // Refilled last so the list matches TypeIndex and Rocker as finally set, including the path
  // where no option was clicked.
  fill_vc_range_list();
}

void frmQuorlConfig::fillCommon(const ConfigRecord& c) {
  const int side = writtenSide();
  // The range position comes from the record; the list itself is filled afterwards.
  VCRangeIndex = c.value(Field::VC_Range);
  SetCheck(ckAutoTelecoil, c.value(Field::ATC));
  screenkit::ShowProgramCount(OptionNumberProgram, c.value(Field::number_of_programs));
  SetCheck(chkSwitchTones, c.value(Field::Switch_Tone));
  SetCheck(chkLowBattWarning, c.value(Field::Low_Batt_Warning));
  screenkit::FillToneLists(cboToneFreq, cboToneLevel, screenkit::SplToneTexts(), c.value(Field::Tone_Frequency),
                           c.value(Field::Tone_Level));
  TxtAux1->setTextSilently(QString::number(c.value(Field::OutMode)));
  const auto [major, minor] = identityVersion(active_platform().family, side);
  lblCircuitFirmwareVersion->setCaption(QString::number(major) + "." + QString::number(minor));
  std::array<int32_t, screenkit::kReserveWords> words{};
  // Reserve words are numbered from 1, so word k goes to words[k - 1].
  for (int k = 1; k <= screenkit::kReserveWords; ++k) words[k - 1] = *c.reserve(k);
  manufacturer_.show(c.value(Field::MANF_ID), words);
}

void frmQuorlConfig::opVcType_Click(int index) {
  TypeIndex = static_cast<int16_t>(index);
  // Both the Digital and the Rocker positions count as the rocker kind.
  Rocker = index != 0;
  if (index == 0) {
    chkVC_Beep_Tones->setValueSilently(0);
    chkVC_Beep_Tones->setVisible(false);
  } else if (firmware_major(writtenSide()) >= 2) {
    chkVC_Beep_Tones->setVisible(true);
  }
  fill_vc_range_list();
}

void frmQuorlConfig::fill_vc_range_list() {
  const auto& s = State();
  // The chip 22 texts apply only to QuorlNR sides.
  const bool chip22 = active_platform().family == Family::QuorlNR && s.QuorlNRChip22;
  screenkit::FillFixed(cboVC_Range, rangeEntries(firmware_major(writtenSide()), TypeIndex, Rocker, chip22),
                       VCRangeIndex);
}

void frmQuorlConfig::CmdCloseWindow_Click() {
  // Stops with the dialog open when the manufacturer boxes report that they are not filled.
  if (!manufacturer_.filled()) return;
  bool whole = false;
  // toInt sets whole to false for empty or non-numeric text such as 1.5 or abc, and on overflow; a
  // whole value such as 40000 still fails the 16-bit range check.
  const int outMode = TxtAux1->text().trimmed().toInt(&whole);
  if (!whole || outMode < -32768 || outMode > 32767) {
    fk::msgBox(QStringLiteral("The \"Output Mode\" box needs a whole number from -32768 to 32767."));
    return;
  }
  const int16_t programs = screenkit::ChosenProgramCount(OptionNumberProgram);
  // Without a chosen count the dialog stays open.
  if (!screenkit::Chosen(programs, QStringLiteral("Number of Programs"))) return;

  auto& s = State();
  const QuorlFamilyPlatform& p = active_platform();
  const ConfigRecord live = live_config(p, writtenSide());
  const bool second = secondRecord();
  // The new record in a copy of the live one.
  std::array<char, 128> buffer{};
  std::memcpy(buffer.data(), live.record, live.size);
  ConfigRecord copy = live;
  copy.record = buffer.data();
  // A field the record lacks gives a null pointer and is skipped.
  const auto put = [&copy](Field f, int16_t v) {
    if (int16_t* w = copy.field(f)) *w = v;
  };
  const auto check = [&copy](Field f, const fk::CheckBox* box) { return CheckValue(box, copy.value(f)); };
  put(Field::number_of_programs, programs);
  // Each check box is resolved together with the copy's current value of its field.
  put(Field::ATC, check(Field::ATC, ckAutoTelecoil));
  put(Field::Switch_Tone, check(Field::Switch_Tone, chkSwitchTones));
  put(Field::Low_Batt_Warning, check(Field::Low_Batt_Warning, chkLowBattWarning));
  put(Field::Tone_Frequency, screenkit::ValueOf(cboToneFreq));
  put(Field::Tone_Level, screenkit::ValueOf(cboToneLevel));
  put(Field::VC_Range, VCRangeIndex);
  put(Field::MANF_ID, manufacturer_.id());
  for (int k = 1; k <= screenkit::kReserveWords; ++k) *copy.reserve(k) = manufacturer_.reserveWord(k);
  put(Field::OutMode, static_cast<int16_t>(outMode));
  // The volume-control fields are written only when the second record is live.
  if (second) {
    put(Field::VC_Mode, TypeIndex);
    put(Field::VC_Tone_Beep, check(Field::VC_Tone_Beep, chkVC_Beep_Tones));
    put(Field::AutoSave, check(Field::AutoSave, chkAutoSave));
  }
  // A QuorlNR whose volume control is not analog has no trimmer 3.
  if (p.family == Family::QuorlNR && (second ? copy.value(Field::VC_Mode) > 0 : Rocker))
    for (Field f : kTrimmerMaps)
      if (copy.value(f) == 3) put(f, 0);

  screenkit::ConfigClose close;
  close.screen = screen_;
  close.numberOfPrograms = programs;
  // The driver is handed the copy first, and commit is meant to run only when the driver takes it.
  close.setConfig = [&copy] { return copy.set(copy.record); };
  close.commit = [&] {
    // The live record receives the accepted copy, program button 4 follows the auto telecoil flag,
    // and the state takes the volume-control kind; without a second record the type index goes to
    // 0.
    std::memcpy(live.record, copy.record, live.size);
    if (auto* b = screen_->programButton(4)) b->setVisible(copy.value(Field::ATC) != 0);
    s.RockerVC = Rocker;
    s.VCTypeIndex = second ? copy.value(Field::VC_Mode) : int16_t{0};
  };
  // Program switching and page loading go through the active platform's own calls.
  close.setActiveProgram = [&p](int16_t program) { return p.setActiveProgram(program); };
  close.loadToAid = [&p](int16_t pages, int16_t lockFlag) { return p.loadToAid(pages, lockFlag); };
  close.refusalPrefix = QStringLiteral("Configuration Error code = ");
  close.loadErrorPrefix = QStringLiteral("Write Error #");
  // On failure the dialog stays open with its edits.
  if (!screenkit::RunConfigClose(close)) return;
  screen_->display_values();
  // closing_ marks a successful close, so onUnload refreshes the volume-control display; Cancel
  // only shows the screen again.
  closing_ = true;
  unload();
}

void frmQuorlConfig::onUnload(bool&) {
  if (closing_) screen_->Display_VC_Settings(true);
  screen_->show();
}

void ShowQuorlConfig(Main_Quorl_GUI* screen) {
  // The form deletes itself on unload and the QPointer then reads null, which is why both checks
  // after the modal run test the pointer first.
  QPointer<frmQuorlConfig> form = new frmQuorlConfig(screen);
  form->setDeleteOnUnload(true);
  form->showModal(screen);
  // A dialog still loaded after the modal run is unloaded, and then any form that is not disposed
  // is deleted later.
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace quorlscreen
