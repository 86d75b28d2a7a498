/*
 * Builds the "Configuration and ID data" dialog for the ZK1 screen and fills it from the written
 * side's ZK_Config each time it activates. Every edit stays in the controls until "Close Window".
 * That click checks the boxes, copies the record with the edits, and hands the copy to
 * screenkit::RunConfigClose. RunConfigClose is given callbacks that set the config in the driver,
 * commit the copy and manufacturer to Records and State, and load the aid. The dialog unloads only
 * when that run succeeds. Choosing a program count acts on the trimmer mapping dialog at once, and
 * typing in the special-mode box changes State().SpecialMode at once.
 */
#include "zk1_dialogs/frm_config_screen.h"

#include "faderon/error_text.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "screenkit/config_dialog.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/zk/zk_entries.h"
#include "zk1_dialogs/frm_trimmer_mapping.h"
#include "zk1_screen/main_zk1_gui.h"
#include "zk1_screen/zk1_texts.h"

#include <QPointer>

namespace zk1dialogs {
namespace {

using faderon::Records;
using faderon::State;
using screenkit::ZkWordBox;
using screenkit::ZkWordForm;

// The side the dialog edits: the one its write goes to (and its question names).
int writtenSide() { return screenkit::WrittenSide(); }
// A live reference into Records, so onActivate always shows the stored record; the close path
// edits a copy of it instead.
zk::ZK_Config& record() { return Records().ZK1Config[writtenSide()]; }

fk::TextBox* Box(QWidget* parent, const QString& name, int index, double left, double top, double width,
                 bool courier = true) {
  return screenkit::ConfigTextBox(parent, name, index, left, top, width, courier);
}

fk::Frame* Frame(QWidget* parent, const char* caption, double left, double top, double width, double height) {
  return screenkit::ConfigFrame(parent, QString::fromUtf8(caption), left, top, width, height);
}

fk::Label* Caption(QWidget* parent, const QString& text, double left, double top, double width) {
  return screenkit::ConfigCaption(parent, QStringLiteral("Label"), text, left, top, width);
}

}  // namespace

FrmConfigScreen::FrmConfigScreen(zk1screen::Main_ZK1_GUI* screen)
    : fk::Form(QStringLiteral("FrmConfigScreen")), screen_(screen) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  setCaption(QStringLiteral("Configuration and ID data"));
  fk::place(this, 0, 0, 8760, 5300);
  buildControls();
}

void FrmConfigScreen::buildControls() {
  auto* fra = Frame(this, "Number of Programs", 120, 120, 2400, 1560);
  screenkit::BuildProgramCountOptions(fra, OptionNumberProgram, 120, 270, 300, 2000);
  // Only a starting choice; onActivate replaces it from the record before the dialog is seen.
  OptionNumberProgram[1]->setValueSilently(true);
  // Also a click on the option already selected runs the rule.
  for (int n = 1; n <= 4; ++n)
    QObject::connect(OptionNumberProgram[n], &QAbstractButton::clicked, this, [this, n] { OptionNumberProgram_Click(n); });

  fra = Frame(this, "Program Switch Mode", 120, 1800, 2400, 960);
  OptionSwitchMode.add(0, new fk::OptionButton(fra, "OptionSwitchMode", "Momentary", 0));
  OptionSwitchMode.add(1, new fk::OptionButton(fra, "OptionSwitchMode", "Static", 1));
  fk::place(OptionSwitchMode[0], 120, 270, 2000, 255);
  fk::place(OptionSwitchMode[1], 120, 570, 2000, 255);
  OptionSwitchMode[0]->setValueSilently(true);

  fra = Frame(this, "Manufacturer's ID Code (0-255 decimal)", 120, 2880, 3900, 720);
  TxtManfID = Box(fra, "TxtManfID", -1, 120, 300, 1200);
  TxtManfID->setTextSilently(QStringLiteral("0"));
  TxtManfID->onLostFocus = [this] { TxtManfID_LostFocus(); };

  Caption(this, QStringLiteral("Aux1"), 120, 3780, 900);
  TxtAux1 = Box(this, "TxtAux1", -1, 1080, 3750, 1200, false);
  TxtAux1->setTextSilently(QStringLiteral("0"));

  fra = Frame(this, "Manufacturer's Reserved Space (hex data)", 4140, 120, 4320, 1920);
  for (int k = 1; k <= 4; ++k) {
    const double top = 300 + 390.0 * (k - 1);
    Caption(fra, QStringLiteral("Word %1").arg(k), 120, top + 30, 900);
    auto* box = TxtManfReserve.add(k, Box(fra, "TxtManfReserve", k, 1080, top, 960));
    box->setTextSilently(QStringLiteral("0000"));
    // Each edit runs the box through TrimHexWord with width 4; the KVO boxes below get no such
    // handler.
    box->onChange = [box] { screenkit::TrimHexWord(box, 4, true); };
  }

  fra = Frame(this, "KVO Reserved Space (hex data)", 4140, 2160, 4320, 1560);
  for (int k = 1; k <= 2; ++k) {
    const double top = 300 + 390.0 * (k - 1);
    Caption(fra, QStringLiteral("Word %1").arg(k), 120, top + 30, 900);
    TxtKVOReserve.add(k, Box(fra, "TxtKVOReserve", k, 1080, top, 960))->setTextSilently(QStringLiteral("0000"));
  }
  // Placed in the KVO frame, because fra still holds that frame, below its two words.
  TxtSpecialMode = Box(fra, "TxtSpecialMode", -1, 1080, 1080, 960);
  // Exactly the code sets the special mode and any other text clears it, on every keystroke,
  // before any close.
  TxtSpecialMode->onChange = [this] {
    State().SpecialMode = TxtSpecialMode->text() == QLatin1String(kSpecialModeCode);
  };

  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Close Window");
  fk::place(CmdCloseWindow, 2580, 4320, 3600, 495);
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };

  // Pairs each box with its form and name; the close path uses accepted() to check them all and
  // word() to read each value.
  boxes_.id = ZkWordBox(TxtManfID, ZkWordForm::ManufacturerId, QStringLiteral("Manufacturer ID"));
  for (int k = 1; k <= 4; ++k)
    boxes_.reserve.emplace_back(TxtManfReserve[k], ZkWordForm::Hex4, QStringLiteral("Manufacturer Reserve Word %1").arg(k));
  for (int k = 1; k <= 2; ++k)
    boxes_.kvo.emplace_back(TxtKVOReserve[k], ZkWordForm::Hex4, QStringLiteral("KVO Reserve Word %1").arg(k));
  boxes_.others.emplace_back(TxtAux1, ZkWordForm::Decimal16, QStringLiteral("Aux1"));
}

void FrmConfigScreen::onLoad() {
  const auto& s = State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
}

// Runs on every activation, so the dialog always shows the current record; passing the click
// handler lets any program-count rule applied here take the same path as a user click.
void FrmConfigScreen::onActivate() {
  zk::ZK_Config& r = record();
  screenkit::ShowZkProgramSwitching(OptionNumberProgram, OptionSwitchMode, r.number_of_programs, r.program_switch_mode,
                                    [this](int index) { OptionNumberProgram_Click(index); });
  boxes_.others[0].show(r.aux1);
  boxes_.id.show(r.MANF_ID);
  // Gathered into an array so the four words can be shown by index beside boxes_.reserve.
  const int32_t reserve[4] = {r.MANF_reserve_1, r.MANF_reserve_2, r.MANF_reserve_3, r.MANF_reserve_4};
  for (int k = 0; k < 4; ++k) boxes_.reserve[static_cast<size_t>(k)].show(reserve[k]);
  boxes_.kvo[0].show(r.KVO_reserve_1);
  boxes_.kvo[1].show(r.KVO_reserve_2);
  TxtSpecialMode->setTextSilently(State().SpecialMode ? QString::fromLatin1(kSpecialModeCode) : QString());
}

// Static switching is offered with two programs only; two or more programs on circuit types 0
// and 1 take trimmer 2 out of use.
void FrmConfigScreen::OptionNumberProgram_Click(int index) {
  screenkit::ZkProgramCountRule(OptionSwitchMode, index);
  // Types 0 and 1 only. For example, choosing 3 on circuit type 1 frees trimmer 2, but choosing 1,
  // or any count on type 2, leaves it alone. The mapping change is made now and is not undone if
  // the dialog is left without "Close Window".
  if (State().CircuitType[writtenSide()] < 2 && index >= 2) screen_->trimmerMapping()->freeTrimmer2();
}

void FrmConfigScreen::TxtManfID_LostFocus() { screenkit::TrimManufacturerId(TxtManfID, false); }

void FrmConfigScreen::CmdCloseWindow_Click() {
  // Moving focus to the button normally fires the lost-focus trim. If focus did not move, the trim
  // is called directly, so the ID is trimmed before it is checked.
  if (TxtManfID->hasFocus()) {
    CmdCloseWindow->setFocus();
    if (TxtManfID->hasFocus()) TxtManfID_LostFocus();
  }
  // A failed check returns with the dialog open and the record unchanged.
  if (!boxes_.accepted()) return;
  const int16_t programs = screenkit::ChosenProgramCount(OptionNumberProgram);
  if (!screenkit::Chosen(programs, QStringLiteral("Number of Programs"))) return;

  auto& s = State();
  const int side = writtenSide();
  const int16_t manufacturer = boxes_.manufacturer();
  // Works on a copy so the stored record keeps its old words if the driver refuses.
  zk::ZK_Config copy = record();
  copy.number_of_programs = programs;
  copy.program_switch_mode = OptionSwitchMode[0]->value() ? 0 : 1;
  copy.MANF_ID = manufacturer;
  int32_t* reserve[4] = {&copy.MANF_reserve_1, &copy.MANF_reserve_2, &copy.MANF_reserve_3, &copy.MANF_reserve_4};
  for (size_t k = 0; k < 4; ++k) *reserve[k] = *boxes_.reserve[k].word();
  copy.KVO_reserve_1 = *boxes_.kvo[0].word();
  copy.KVO_reserve_2 = static_cast<int16_t>(*boxes_.kvo[1].word());
  copy.aux1 = static_cast<int16_t>(*boxes_.others[0].word());

  screenkit::ConfigClose close;
  close.screen = screen_;
  close.numberOfPrograms = programs;
  close.loadFirst = true;
  // These reference captures rely on RunConfigClose calling the callbacks before this method
  // returns.
  close.setConfig = [&copy] { return screenkit::zkDriver().ZK_set_config(1, &copy); };
  // The side is captured by value, so the commit goes to the side that was written at the click.
  close.commit = [&copy, &s, side, manufacturer] {
    Records().ZK1Config[side] = copy;
    s.SelectedManufacturer[side] = manufacturer;
  };
  close.setActiveProgram = [](int16_t program) { return screenkit::zkDriver().ZK_set_active_program(program); };
  close.loadToAid = [](int16_t pages, int16_t lockFlag) { return faderon::LoadToAid_ZK12(pages, lockFlag); };
  close.reportRefusal = [](int16_t code) {
    fk::msgBox(QStringLiteral("Error #%1 ").arg(code) + QString::fromStdString(faderon::ErrorText(code)),
               fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Config Error"));
  };
  close.beforeReport = [&s, side] {
    // Recomputes the special mode from the committed manufacturer ID, which can override what was
    // typed in TxtSpecialMode.
    s.SpecialMode = Records().ZK1Config[side].MANF_ID == zk1screen::kSpecialManufacturer;
  };
  // The re-detect before the load has shown its own box for these.
  close.reportedByLoad = [](int16_t code) { return code >= 96 && code <= 98; };
  // On failure the dialog stays open for another try.
  if (!screenkit::RunConfigClose(close)) return;
  unload();
}

void ShowConfigScreen(zk1screen::Main_ZK1_GUI* screen) {
  // The QPointer becomes null if the form is deleted on unload during the modal run, so the checks
  // after it never touch a deleted form.
  QPointer<FrmConfigScreen> form = new FrmConfigScreen(screen);
  form->setDeleteOnUnload(true);
  form->showModal(screen);
  // Covers the case where the modal run ends with the form still loaded; it is unloaded, then
  // deleted later unless already disposed.
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace zk1dialogs
