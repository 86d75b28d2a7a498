/*
 * Edits the aid-wide words of one side's ZK3 or ZK2 configuration record through a single form,
 * and every difference between the two comes from a ZkConfigVariant. Each platform's record is
 * reached only through a ZkConfigRecord of function pointers. These read the record into the
 * shared ConfigWords shape, apply ConfigWords either to a driver-bound copy or to the record
 * itself, and call that platform's driver. The form builds its controls once from the variant.
 * Each activation refills them from read() with filling_ set, so the change handlers ignore the
 * fill. The calibration controls keep their values in the spacing_, calibration_ and preAmp_
 * copies. The close rereads the record, overlays every control's value and lets
 * screenkit::RunConfigClose run setConfig, commit and the load.
 */
#include "zk3_dialogs/frm_zk3_config_screen.h"

#include "faderon/error_text.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "screenkit/config_dialog.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/config_fields.h"
#include "screenkit/zk/zk_entries.h"
#include "zk3_screen/main_zk3_gui.h"

#include <QLocale>
#include <QPointer>

#include <array>

namespace zk3dialogs {

// The words the dialog edits, whichever record holds them.
struct ConfigWords {
  int16_t number_of_programs = 0;
  int16_t program_switch_mode = 0;
  int16_t Dir_Spacing = 0;
  int16_t Mic_Cal = 0;
  int16_t Cal_Input = 0;
  int16_t FB_Mode = 0;
  int16_t MANF_ID = 0;
  int16_t Output_Mode = 0;
  int16_t Switch_Tone = 0;
  int16_t Low_Batt_Warning = 0;  // ZK3
  int16_t Tone_Frequency = 0;    // ZK3
  int16_t Tone_Level = 0;        // ZK3
  // Carried through read and apply like the other common words; the close points its guard at this
  // field of the working copy.
  int16_t write_guard = 0;
  // Holds ten entries for ZK3 and four for ZK2, in word order; the reserve boxes use the same
  // positions.
  std::vector<int32_t> reserve;  // Word 1 ...
  // Stays zero for ZK3, whose read never fills it.
  std::array<int32_t, 2> kvo{};  // ZK2
};

// The platform's record of a side and its driver calls.
struct ZkConfigRecord {
  // Returns a snapshot of the side's record; the close calls it again, so fields without a control
  // keep the record's values.
  ConfigWords (*read)(int side);
  // Gives a reference into the stored record, so the opening's switching rule changes the stored
  // mode directly.
  int16_t& (*switchMode)(int side);
  // The side's record with the words in place: to the driver (a copy), or into the record.
  int16_t (*setConfig)(int side, const ConfigWords& words);
  // Stores the words in the side's own record rather than in a copy.
  void (*commit)(int side, const ConfigWords& words);
  // Handed unchanged to the close, together with loadToAid.
  int16_t (*setActiveProgram)(int16_t program);
  int16_t (*loadToAid)(int16_t pages, int16_t lockFlag);
};

namespace {

using faderon::Records;
using faderon::State;
using screenkit::ZkWordBox;
using screenkit::ZkWordForm;

// The side the dialog edits: the one its write goes to (and its question names).
int writtenSide() { return screenkit::WrittenSide(); }

// Copies the ten words that both platform records share, so any config type with fields of these
// names works.
template <class Config>
void readCommon(const Config& c, ConfigWords& w) {
  w.number_of_programs = c.number_of_programs;
  w.program_switch_mode = c.program_switch_mode;
  w.Dir_Spacing = c.Dir_Spacing;
  w.Mic_Cal = c.Mic_Cal;
  w.Cal_Input = c.Cal_Input;
  w.FB_Mode = c.FB_Mode;
  w.MANF_ID = c.MANF_ID;
  w.Output_Mode = c.Output_Mode;
  w.Switch_Tone = c.Switch_Tone;
  w.write_guard = c.write_guard;
}

// This is the mirror of readCommon and covers the same ten fields, so every common word
// round-trips.
template <class Config>
void applyCommon(const ConfigWords& w, Config& c) {
  c.number_of_programs = w.number_of_programs;
  c.program_switch_mode = w.program_switch_mode;
  c.Dir_Spacing = w.Dir_Spacing;
  c.Mic_Cal = w.Mic_Cal;
  c.Cal_Input = w.Cal_Input;
  c.FB_Mode = w.FB_Mode;
  c.MANF_ID = w.MANF_ID;
  c.Output_Mode = w.Output_Mode;
  c.Switch_Tone = w.Switch_Tone;
  c.write_guard = w.write_guard;
}

// ZK3: the tones and ten 32-bit reserve words; its KVO words belong to the library.
ConfigWords readZk3(int side) {
  // side indexes the record array directly; the dialog passes writtenSide().
  const zk3::ZK3_Config& c = Records().ZK3Config[side];
  ConfigWords w;
  readCommon(c, w);
  w.Low_Batt_Warning = c.Low_Batt_Warning;
  w.Tone_Frequency = c.Tone_Frequency;
  w.Tone_Level = c.Tone_Level;
  // This order decides which box shows which field: entry k-1 belongs to the box labelled Word k.
  w.reserve = {c.MANF_reserve_1, c.MANF_reserve_2, c.MANF_reserve_3, c.MANF_reserve_4, c.MANF_reserve_5,
               c.MANF_reserve_6, c.MANF_reserve_7, c.MANF_reserve_8, c.MANF_reserve_9, c.MANF_reserve_10};
  return w;
}

void applyZk3(const ConfigWords& w, zk3::ZK3_Config& c) {
  applyCommon(w, c);
  c.Low_Batt_Warning = w.Low_Batt_Warning;
  c.Tone_Frequency = w.Tone_Frequency;
  c.Tone_Level = w.Tone_Level;
  int32_t* words[] = {&c.MANF_reserve_1, &c.MANF_reserve_2, &c.MANF_reserve_3, &c.MANF_reserve_4,
                      &c.MANF_reserve_5, &c.MANF_reserve_6, &c.MANF_reserve_7, &c.MANF_reserve_8,
                      &c.MANF_reserve_9, &c.MANF_reserve_10};
  // Writes no more than ten words and no more than reserve holds, so a shorter list leaves the
  // later fields as they were.
  for (size_t k = 0; k < w.reserve.size() && k < 10; ++k) *words[k] = w.reserve[k];
}

// ZK2: words 1 and 3 are 16-bit fields, 2 and 4 and KVO word 1 32-bit ones, KVO word 2 16-bit.
ConfigWords readZk2(int side) {
  const zk::ZK2_Config& c = Records().ZK2Config[side];
  ConfigWords w;
  readCommon(c, w);
  // The four reserve words widen to int32_t here, and applyZk2 narrows them back field by field.
  w.reserve = {c.MANF_reserve_1, c.MANF_reserve_2, c.MANF_reserve_3, c.MANF_reserve_4};
  w.kvo = {c.KVO_reserve_1, c.KVO_reserve_2};
  return w;
}

void applyZk2(const ConfigWords& w, zk::ZK2_Config& c) {
  applyCommon(w, c);
  // Words 1 and 3 and KVO word 2 are cast to int16_t, and at() throws if reserve holds fewer than
  // four entries.
  c.MANF_reserve_1 = static_cast<int16_t>(w.reserve.at(0));
  c.MANF_reserve_2 = w.reserve.at(1);
  c.MANF_reserve_3 = static_cast<int16_t>(w.reserve.at(2));
  c.MANF_reserve_4 = w.reserve.at(3);
  c.KVO_reserve_1 = w.kvo[0];
  c.KVO_reserve_2 = static_cast<int16_t>(w.kvo[1]);
}

// The ZK3 pointer table, in ZkConfigRecord's field order: read, switchMode, setConfig, commit,
// setActiveProgram, loadToAid.
const ZkConfigRecord kZk3Record{
    readZk3,
    [](int side) -> int16_t& { return Records().ZK3Config[side].program_switch_mode; },
    [](int side, const ConfigWords& w) {
      // The driver gets an edited copy, so Records() stays unchanged until commit runs.
      zk3::ZK3_Config copy = Records().ZK3Config[side];
      applyZk3(w, copy);
      return screenkit::zk3Driver().ZK3_set_config(1, &copy);
    },
    [](int side, const ConfigWords& w) { applyZk3(w, Records().ZK3Config[side]); },
    [](int16_t program) { return screenkit::zk3Driver().ZK3_set_active_program(program); },
    faderon::LoadToAid_ZK3,
};

// The ZK2 table goes through zkDriver, both for its configuration and for its active program, and
// loads with LoadToAid_ZK12.
const ZkConfigRecord kZk2Record{
    readZk2,
    [](int side) -> int16_t& { return Records().ZK2Config[side].program_switch_mode; },
    [](int side, const ConfigWords& w) {
      zk::ZK2_Config copy = Records().ZK2Config[side];
      applyZk2(w, copy);
      return screenkit::zkDriver().ZK2_set_config(1, &copy);
    },
    [](int side, const ConfigWords& w) { applyZk2(w, Records().ZK2Config[side]); },
    [](int16_t program) { return screenkit::zkDriver().ZK_set_active_program(program); },
    faderon::LoadToAid_ZK12,
};

// These are the fixed entries of the spacing list; FillFixed receives them together with the
// record's Dir_Spacing.
const QStringList kSpacings{"5mm", "6mm", "7mm", "8mm", "9mm", "10mm", "12mm", "14mm"};
const QStringList kFeedbackModes{"ITE LMS+Phase", "BTE LMS+Phase", "ITE LMS Only", "BTE LMS Only"};

// Form geometry (twips).
constexpr double kDesignWidth = 10320;
// The construction height; the ZK2 variant raises it on activation.
constexpr double kDesignHeight = 8760;
// Every right-column frame, the output row and both buttons start at this x.
constexpr double kRight = 4080;  // left edge of the right column

}  // namespace

const ZkConfigVariant& zk3ConfigVariant() {
  // An immediately run lambda builds this once, on the first call; C++ makes this static
  // initialisation thread-safe, and the returned reference stays valid afterwards.
  static const ZkConfigVariant v = [] {
    ZkConfigVariant z;
    z.code = 3;
    z.reserveFrameCaption = QStringLiteral("Manufacturer's Reserved Space (16 bit - hex data)");
    // Ten Hex4 words, so buildControls lays them out in two columns of five.
    for (int k = 1; k <= 10; ++k) {
      z.reserveLabels << QStringLiteral("Word %1").arg(k);
      z.reserveForms.push_back(ZkWordForm::Hex4);
    }
    z.invalidConfigPrefix = QStringLiteral("Configuration Error code = ");
    z.record = &kZk3Record;
    return z;
  }();
  return v;
}

const ZkConfigVariant& zk2ConfigVariant() {
  static const ZkConfigVariant v = [] {
    ZkConfigVariant z;
    z.code = 2;
    // Taller than the design height of 8760; onActivate applies it before moving the spacing list
    // and its label down to y 6500.
    z.activatedHeight = 9525;
    z.toneControls = false;
    z.spacingFrame = false;
    z.cancelButton = false;
    z.reserveFrameCaption = QStringLiteral("Manufacturer's Reserved Space (hex data)");
    // Four words, so the frame uses one column of four rows with the wider 1680 label.
    z.reserveLabels = {"Word 1 (8bit)", "Word 2 (16 bit)", "Word 3 (8 bit)", "Word 4 (16 bit)"};
    z.reserveForms = {ZkWordForm::Hex2, ZkWordForm::Hex4, ZkWordForm::Hex2, ZkWordForm::Hex4};
    z.kvoBoxes = true;
    z.invalidConfigPrefix = QStringLiteral("Error code = ");
    z.record = &kZk2Record;
    return z;
  }();
  return v;
}

// The object name follows the variant: the ZK3 name for code 3, the ZK2 name for any other code.
FrmZK3ConfigScreen::FrmZK3ConfigScreen(zk3screen::Main_ZK3_GUI* screen, const ZkConfigVariant& variant)
    : fk::Form(variant.code == 3 ? QStringLiteral("FrmZK3ConfigScreen") : QStringLiteral("FrmZK2ConfigScreen")),
      screen_(screen),
      variant_(variant) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Configuration and ID data"));
  fk::place(this, 0, 0, kDesignWidth, kDesignHeight);
  buildControls();
}

void FrmZK3ConfigScreen::buildControls() {
  using screenkit::ConfigCaption;
  using screenkit::ConfigCheck;
  using screenkit::ConfigFrame;
  using screenkit::ConfigList;
  using screenkit::ConfigTextBox;

  // ---- Left column: programs, tones, spacing, calibration ----
  auto* fra = ConfigFrame(this, QStringLiteral("Number of Programs"), 120, 120, 3720, 1560);
  screenkit::BuildProgramCountOptions(fra, OptionNumberProgram, 120, 270, 300, 3000);
  // Program count 1 is preselected until onActivate shows the record's count.
  OptionNumberProgram[1]->setValueSilently(true);
  // Also a click on the option already selected runs the rule.
  for (int n = 1; n <= 4; ++n)
    QObject::connect(OptionNumberProgram[n], &QAbstractButton::clicked, this, [this, n] { OptionNumberProgram_Click(n); });

  fra = ConfigFrame(this, QStringLiteral("Program Switch Mode"), 120, 1800, 3720, 960);
  OptionSwitchMode.add(0, new fk::OptionButton(fra, "OptionSwitchMode", "Momentary", 0));
  OptionSwitchMode.add(1, new fk::OptionButton(fra, "OptionSwitchMode", "Static", 1));
  fk::place(OptionSwitchMode[0], 120, 270, 3000, 255);
  fk::place(OptionSwitchMode[1], 120, 570, 3000, 255);
  OptionSwitchMode[0]->setValueSilently(true);

  if (variant_.toneControls) {
    fra = ConfigFrame(this, QStringLiteral("Tone Configuration"), 120, 2880, 3720, 1920);
    chkSwitchTones = ConfigCheck(fra, "chkSwitchTones", "Enable Program Switch  Tones", 120, 270, 3480);
    chkLowBattWarning = ConfigCheck(fra, "chkLowBattWarning", "Enable Low Battery Warning Tones", 120, 600, 3480);
    ConfigCaption(fra, "Label", "Tone Frequency", 120, 990, 1560);
    cboToneFreq = ConfigList(fra, "cboToneFreq", 1800, 960, 1800);
    ConfigCaption(fra, "Label", "Tone Level", 120, 1440, 1560);
    cboToneLevel = ConfigList(fra, "cboToneLevel", 1800, 1410, 1800);
  } else {
    // Its long caption needs the right column's width.
    fra = ConfigFrame(this, QStringLiteral("Program Change Tones"), kRight, 3600, 6000, 960);
    OptionSwitchTone.add(0, new fk::OptionButton(fra, "OptionSwitchTone", "Off", 0));
    OptionSwitchTone.add(1, new fk::OptionButton(fra, "OptionSwitchTone", "On (1000Hz, 60 dB SPL input referred)", 1));
    fk::place(OptionSwitchTone[0], 120, 270, 5640, 255);
    fk::place(OptionSwitchTone[1], 120, 570, 5640, 255);
    OptionSwitchTone[1]->setValueSilently(true);
  }

  if (variant_.spacingFrame) {
    FrameDirectional = ConfigFrame(this, QStringLiteral("Directional"), 120, 4920, 3720, 840);
    lblMicSpacing = ConfigCaption(FrameDirectional, "Label", "Mic Spacing", 120, 330, 1560);
    cboMicSpacing = ConfigList(FrameDirectional, "cboMicSpacing", 1800, 300, 1800);
  } else {
    // Placed by the activation.
    cboMicSpacing = ConfigList(this, "cboMicSpacing", 1920, 6300, 1800);
    lblMicSpacing = ConfigCaption(this, "Label", "Mic Spacing", 240, 6330, 1560);
  }

  // Without the Directional frame, the Mic Cal frame moves up from 5880 to 5280.
  fra = ConfigFrame(this, QStringLiteral("Mic Cal "), 120, variant_.spacingFrame ? 5880 : 5280, 3720, 1080);
  ConfigCaption(fra, "Label", "Cal Value", 120, 330, 1560);
  cbCalValue = ConfigList(fra, "cbCalValue", 1800, 300, 1800);
  optPreAmpInput.add(0, new fk::OptionButton(fra, "optPreAmpInput", "Pre Amp 0", 0));
  optPreAmpInput.add(1, new fk::OptionButton(fra, "optPreAmpInput", "Pre Amp 1", 1));
  fk::place(optPreAmpInput[0], 120, 720, 1560, 255);
  fk::place(optPreAmpInput[1], 1800, 720, 1560, 255);

  // The calibration setters: the copies change, and the close writes the guard.
  cboMicSpacing->onClick = [this] {
    // filling_ is true while onActivate fills the lists, so that filling does not count as a user
    // change.
    if (filling_) return;
    // Only the copy changes here; the record stays untouched until the close.
    spacing_ = screenkit::ValueOf(cboMicSpacing);
    screenkit::MarkCalibrationChanged(filling_);
  };
  cbCalValue->onClick = [this] {
    if (filling_) return;
    calibration_ = screenkit::ValueOf(cbCalValue);
    screenkit::MarkCalibrationChanged(filling_);
  };
  for (int i = 0; i <= 1; ++i)
    optPreAmpInput[i]->onClick = [this, i] {
      if (filling_) return;
      // The option's index becomes the Cal_Input value that the close writes: 0 or 1.
      preAmp_ = static_cast<int16_t>(i);
      screenkit::MarkCalibrationChanged(filling_);
    };

  auto* fbmLabel = ConfigCaption(this, "Label", "FB Mode", 120, 7440, 1560);
  cboFBM = ConfigList(this, "cboFBM", 1800, 7410, 1800);
  // This pair is hidden, yet the list is still filled on activation and read back on close.
  fbmLabel->setVisible(false);
  cboFBM->setVisible(false);

  // ---- Right column: identity words, output mode, buttons ----
  fra = ConfigFrame(this, QStringLiteral("Manufacturer's ID Code (0-255 decimal)"), kRight, 120, 6000, 720);
  TxtManfID = ConfigTextBox(fra, "TxtManfID", -1, 120, 300, 1200);
  TxtManfID->setTextSilently(QStringLiteral("0"));
  TxtManfID->onChange = [this] { screenkit::TrimManufacturerId(TxtManfID, true); };

  const int words = static_cast<int>(variant_.reserveForms.size());
  // ZK3's 10 words give (10+1)/2 = 5 rows in two columns, while ZK2's 4 words give 4 rows in one
  // column.
  const int rows = words > 5 ? (words + 1) / 2 : words;
  fra = ConfigFrame(this, variant_.reserveFrameCaption, kRight, 960, 6000, 420 + 390.0 * rows);
  boxes_.id = ZkWordBox(TxtManfID, ZkWordForm::ManufacturerId, QStringLiteral("Manufacturer ID"));
  for (int k = 1; k <= words; ++k) {
    // For word 7 of 10: column (7-1)/5 = 1 and row 6%5 = 1, so left = 120+3000 = 3120 and top =
    // 300+390 = 690.
    const int column = words > 5 ? (k - 1) / 5 : 0;
    const int row = words > 5 ? (k - 1) % 5 : k - 1;
    const double left = 120 + 3000.0 * column;
    const double labelWidth = words > 5 ? 900 : 1680;
    const double top = 300 + 390.0 * row;
    ConfigCaption(fra, "Label", variant_.reserveLabels.value(k - 1), left, top + 30, labelWidth);
    const ZkWordForm form = variant_.reserveForms[static_cast<size_t>(k - 1)];
    // Hex2 boxes start as 00 and trim to two digits; every other form uses four digits.
    const int digits = form == ZkWordForm::Hex2 ? 2 : 4;
    auto* box = TxtManfReserve.add(k, ConfigTextBox(fra, "TxtManfReserve", k, left + labelWidth + 60, top, 960));
    box->setTextSilently(digits == 2 ? QStringLiteral("00") : QStringLiteral("0000"));
    box->onChange = [this, box, digits] {
      // Trimming is skipped while onActivate fills the boxes.
      if (!filling_) screenkit::TrimHexWord(box, digits, false);
    };
    // boxes_.reserve keeps word order, so it matches w.reserve by index both on show and on close.
    boxes_.reserve.emplace_back(box, form, QStringLiteral("Manufacturer Reserve Word %1").arg(k));
  }
  // This places the next row below the reserve frame with a 120 gap: 960+420+390*5+120 = 3450 for
  // ZK3, and 3060 for ZK2's four rows.
  double nextTop = 960 + 420 + 390.0 * rows + 120;

  if (variant_.kvoBoxes) {
    FrameKVO = ConfigFrame(this, QStringLiteral("KVO Reserved Space (hex data)"), kRight, nextTop, 6000, 1200);
    for (int k = 1; k <= 2; ++k) {
      const double top = 300 + 390.0 * (k - 1);
      ConfigCaption(FrameKVO, "Label", QStringLiteral("Word %1").arg(k), 120, top + 30, 900);
      auto* box = TxtKVOReserve.add(k, ConfigTextBox(FrameKVO, "TxtKVOReserve", k, 1080, top, 960));
      box->setTextSilently(QStringLiteral("0000"));
      boxes_.kvo.emplace_back(box, ZkWordForm::Hex4, QStringLiteral("KVO Reserve Word %1").arg(k));
    }
    // The frame is hidden, but its boxes are filled and written back like the visible ones.
    FrameKVO->setVisible(false);
  }

  ConfigCaption(this, "Label", "Output Mode (0=switching, 1=auxilliary)", kRight, nextTop + 30, 3960);
  TxtAux1 = ConfigTextBox(this, "TxtAux1", -1, kRight + 4080, nextTop, 1200, false);
  TxtAux1->setTextSilently(QStringLiteral("0"));
  // others[0] is this Output Mode box, which onActivate and the close reach by index 0.
  boxes_.others.emplace_back(TxtAux1, ZkWordForm::Decimal16, QStringLiteral("Output Mode"));

  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Load Changes to Device and Exit");
  fk::place(CmdCloseWindow, kRight, 7560, 3600, 495);
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
  if (variant_.cancelButton) {
    cmdCancel = new fk::CommandButton(this, "cmdCancel", "Cancel");
    fk::place(cmdCancel, kRight + 3840, 7560, 2160, 495);
    // Unloads the form without any driver call or record change.
    cmdCancel->onClick = [this] { unload(); };
  }
}

void FrmZK3ConfigScreen::onLoad() {
  const auto& s = State();
  // Sets the icon only when a path is configured.
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
}

void FrmZK3ConfigScreen::onActivate() {
  auto& s = State();
  const int side = writtenSide();
  // The shared calibration flag is cleared on each activation, before any setter can run.
  s.CalibrationChanged = false;
  // Suppresses the change handlers for the whole fill; cleared again at the end.
  filling_ = true;
  if (variant_.activatedHeight > 0) fk::setHeight(this, variant_.activatedHeight);
  if (!variant_.spacingFrame) {
    fk::move(cboMicSpacing, 250, 6500);
    fk::move(lblMicSpacing, 2200, 6500);
  }

  // Each activation rereads the written side's record, so the controls show its current words.
  ConfigWords w = variant_.record->read(side);
  spacing_ = w.Dir_Spacing;
  preAmp_ = w.Cal_Input;
  calibration_ = w.Mic_Cal;
  screenkit::FillFixed(cboMicSpacing, kSpacings, spacing_);
  screenkit::FillFixed(cbCalValue, screenkit::CalValueEntries(QLocale()), calibration_);
  // Any nonzero Cal_Input selects Pre Amp 1, while preAmp_ keeps the stored value until an option
  // is clicked.
  optPreAmpInput[preAmp_ != 0 ? 1 : 0]->setValueSilently(true);

  // Opening sets the record's switch mode to momentary for 1, 3 or 4 programs.
  screenkit::ShowZkProgramSwitching(OptionNumberProgram, OptionSwitchMode, w.number_of_programs,
                                    variant_.record->switchMode(side),
                                    [this](int index) { OptionNumberProgram_Click(index); });

  if (variant_.toneControls) {
    screenkit::SetCheck(chkSwitchTones, w.Switch_Tone);
    screenkit::SetCheck(chkLowBattWarning, w.Low_Batt_Warning);
    screenkit::FillToneLists(cboToneFreq, cboToneLevel, screenkit::SplToneTexts(), w.Tone_Frequency, w.Tone_Level);
  } else {
    // Any nonzero Switch_Tone shows as On.
    OptionSwitchTone[w.Switch_Tone != 0 ? 1 : 0]->setValueSilently(true);
  }
  screenkit::FillFixed(cboFBM, kFeedbackModes, w.FB_Mode);
  boxes_.others[0].show(w.Output_Mode);
  boxes_.id.show(w.MANF_ID);
  // Stops at the shorter of the box list and the word list.
  for (size_t k = 0; k < boxes_.reserve.size() && k < w.reserve.size(); ++k) boxes_.reserve[k].show(w.reserve[k]);
  for (size_t k = 0; k < boxes_.kvo.size(); ++k) boxes_.kvo[k].show(w.kvo[k]);
  filling_ = false;
}

// This handler is wired to each option's clicked signal and is also passed to
// ShowZkProgramSwitching, so the same rule runs from a click and from opening.
void FrmZK3ConfigScreen::OptionNumberProgram_Click(int index) { screenkit::ZkProgramCountRule(OptionSwitchMode, index); }

void FrmZK3ConfigScreen::CmdCloseWindow_Click() {
  // A refused box ends the close with nothing written.
  if (!boxes_.accepted()) return;
  const int16_t programs = screenkit::ChosenProgramCount(OptionNumberProgram);
  // Returns without writing when no program count is chosen.
  if (!screenkit::Chosen(programs, QStringLiteral("Number of Programs"))) return;

  auto& s = State();
  const int side = writtenSide();
  const ZkConfigRecord& rec = *variant_.record;
  // Read once, so the words and the later SelectedManufacturer update use the same value.
  const int16_t manufacturer = boxes_.manufacturer();
  // Fields without a control of this dialog keep the record's values.
  ConfigWords w = rec.read(side);
  w.number_of_programs = programs;
  // Momentary maps to 0, Static to 1.
  w.program_switch_mode = OptionSwitchMode[0]->value() ? 0 : 1;
  w.Dir_Spacing = spacing_;
  w.Cal_Input = preAmp_;
  w.Mic_Cal = calibration_;
  if (variant_.toneControls) {
    w.Switch_Tone = screenkit::CheckValue(chkSwitchTones, w.Switch_Tone);
    w.Low_Batt_Warning = screenkit::CheckValue(chkLowBattWarning, w.Low_Batt_Warning);
    w.Tone_Frequency = screenkit::ValueOf(cboToneFreq);
    w.Tone_Level = screenkit::ValueOf(cboToneLevel);
  } else {
    // Off maps to 0, On to 1.
    w.Switch_Tone = OptionSwitchTone[0]->value() ? 0 : 1;
  }
  w.FB_Mode = screenkit::ValueOf(cboFBM);
  w.MANF_ID = manufacturer;
  // The boxes and w.reserve share index order, so box k-1 fills Word k.
  for (size_t k = 0; k < boxes_.reserve.size(); ++k) w.reserve[k] = *boxes_.reserve[k].word();
  for (size_t k = 0; k < boxes_.kvo.size(); ++k) w.kvo[k] = *boxes_.kvo[k].word();
  w.Output_Mode = static_cast<int16_t>(*boxes_.others[0].word());

  screenkit::ConfigClose close;
  close.screen = screen_;
  close.numberOfPrograms = programs;
  // Points into w, and setConfig and commit read w by reference when called, so a guard value the
  // close stores here goes out with both.
  close.guardWord = &w.write_guard;
  // These lambdas capture locals by reference and are only usable during the RunConfigClose call
  // below.
  close.setConfig = [&rec, &w, side] { return rec.setConfig(side, w); };
  // Stores the words and the side's manufacturer together, in one step.
  close.commit = [&rec, &w, &s, side, manufacturer] {
    rec.commit(side, w);
    s.SelectedManufacturer[side] = manufacturer;
  };
  close.setActiveProgram = rec.setActiveProgram;
  close.loadToAid = rec.loadToAid;
  close.refusalPrefix = variant_.invalidConfigPrefix;
  close.loadErrorPrefix = QStringLiteral("Write Error #");
  // On failure the dialog stays open and keeps its edits.
  if (!screenkit::RunConfigClose(close)) return;
  unload();
}

void ShowZkConfigScreen(zk3screen::Main_ZK3_GUI& screen) {
  // Platform code 2 picks the ZK2 variant, and any other code gets the ZK3 variant.
  const ZkConfigVariant& variant = screen.platformCode() == 2 ? zk2ConfigVariant() : zk3ConfigVariant();
  // A QPointer becomes null if the form is deleted during the modal loop, which setDeleteOnUnload
  // allows.
  QPointer<FrmZK3ConfigScreen> form = new FrmZK3ConfigScreen(&screen, variant);
  form->setDeleteOnUnload(true);
  form->showModal(&screen);
  // A form still loaded after the modal loop is unloaded, and a form not yet disposed is scheduled
  // for deletion.
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace zk3dialogs
