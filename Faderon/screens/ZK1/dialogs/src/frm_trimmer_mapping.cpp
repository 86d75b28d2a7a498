// The user-control mapping dialog: layout, activation, the clicks, the decode and the close.
#include "zk1_dialogs/frm_trimmer_mapping.h"

#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "faderon_records/record_sets.h"
#include "formkit/color.h"
#include "formkit/geometry.h"
#include "screenkit/trimmer_pictures.h"
#include "zk1_screen/main_zk1_gui.h"

#include <algorithm>
#include <cmath>

namespace zk1dialogs {
namespace {

using faderon::Records;
using faderon::State;
using screenkit::kTrimmerColour;
using screenkit::kTrimmerMarkColour;

// Side of every square cell, in fk::place units; the heads and the option buttons are sized from
// it too.
constexpr double kCell = 255;
constexpr fk::VbColor kWhite = fk::rgb(255, 255, 255);
constexpr fk::VbColor kBlack = fk::rgb(0, 0, 0);
constexpr fk::VbColor kCyan = fk::rgb(0, 255, 255);
constexpr fk::VbColor kGrey = fk::rgb(192, 192, 192);

// ActiveEar 1 gives side 1 and any other value gives side 0, so per-side indexes stay 0 or 1.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }
// Read again on every call, so after a side switch the next call edits the other side's record.
zk::ZK_Config& record() { return Records().ZK1Config[activeSide()]; }

// Columns step 480 from 2280; trimmer 3, for example, starts at 2280 + 960 = 3240.
double columnX(int t) { return 2280 + 480.0 * (t - 1); }
// Takes a position in kGridRows, not a row id: position 2 sits at 960 + 720 = 1680.
double rowY(int gridIndex) { return 960 + 360.0 * gridIndex; }

const char* rowCaption(int row) {
  switch (row) {
    case kRowSlope: return "Low Cut - Slope";
    case kRowCorner: return "Low Cut - Corner";
    case kRowHighCut: return "High Cut";
    case kRowNotch: return "Feedback Notch";
    case kRowHcThreshold: return "High Channel - Threshold";
    case kRowHcRatio: return "High Channel - Ratio";
    case kRowLcThreshold: return "Low Channel - Threshold";
    case kRowLcRatio: return "Low Channel - Ratio";
    case kRowGain: return "Trimmer Gain";
    case kRowMpo: return "AGC-O Threshold (MPO)";
    case kRowResonance: return "Resonance Peak";
    default: return "";
  }
}

// The dialog's labels: right-aligned beside the grid, in the dialog font.
fk::Label* RowLabel(fk::Form* form, const QString& name, const QString& caption, int index, double top) {
  // Index -1 marks a label that is in no control array; at width 2190 the label ends before the
  // first column at 2280.
  auto* label = new fk::Label(form, name, caption, index);
  label->setAlign(fk::Align::Right);
  fk::setFont(label, "MS Sans Serif", 8.25);
  fk::place(label, 0, top, 2190, 255);
  return label;
}

// A cell drawn as marked (a filled circle of radius 30 twips at its centre) or plain.
void drawCell(fk::Canvas* cell, bool marked, fk::VbColor mark) {
  if (!cell) return;
  // Cleared in every case, so a cell that is now unmarked loses any mark drawn earlier.
  cell->clear();
  if (!marked) return;
  cell->setForeColor(mark);
  cell->setFillColor(mark);
  cell->setFillStyle(fk::FillStyle::Solid);
  cell->circle(90, 90, 30);
}

}  // namespace

// With no close box and no system menu, the window's own exit is CmdCloseWindow, which stores the
// position and the directions before hiding.
FrmTrimmerMapping::FrmTrimmerMapping(zk1screen::Main_ZK1_GUI* screen)
    : fk::Form(QStringLiteral("FrmTrimmerMapping")), screen_(screen) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setWindowFlag(Qt::WindowSystemMenuHint, false);
  setCaption(QStringLiteral("User Control Mapping"));
  fk::setBackColor(this, kWhite);
  fk::setBackColor(client(), kWhite);
  // This is the designed size; the separators are measured again against the real client width
  // once the window is shown.
  fk::place(this, 0, 0, 4290, 7305);
  buildControls();
}

TrimmerMappingModel& FrmTrimmerMapping::model() { return model(activeSide()); }

void FrmTrimmerMapping::buildControls() {
  auto makeCell = [this](const QString& name, int index, double left, double top, fk::VbColor back) {
    auto* cell = new fk::Canvas(this, name, index);
    fk::place(cell, left, top, kCell, kCell);
    cell->setScaleMode(fk::ScaleMode::Twips);
    cell->setBackColor(back);
    cell->clear();
    return cell;
  };
  // Each head starts 60 left of its column and is 120 wider than a cell, so T1 spans 2220 to 2595
  // and is centred at 2407.5, like its cell.
  for (int t = 1; t <= 4; ++t) {
    auto* head = HeaderLabel.add(t, new fk::Label(this, "Label", QStringLiteral("T%1").arg(t), t));
    head->setAlign(fk::Align::Center);
    fk::place(head, columnX(t) - 60, 120, kCell + 120, 255);
  }
  LblTrimNotActive = RowLabel(this, "LblTrimNotActive", "Not Assigned", -1, 480);
  for (size_t i = 0; i < kGridRows.size(); ++i) {
    const int row = kGridRows[i];
    LblParameter.add(row, RowLabel(this, "LblParameter", rowCaption(row), row, rowY(static_cast<int>(i))));
  }
  for (int t = 1; t <= 4; ++t) {
    auto* na = PictTrimNotActive.add(t, makeCell("PictTrimNotActive", t, columnX(t), 480, kTrimmerColour[t]));
    na->onClick = [this, t] { PictTrimNotActive_Click(t); };
    for (size_t i = 0; i < kGridRows.size(); ++i) {
      // The key holds the trimmer in the hundreds plus the row id: trimmer 3 with row 5 gives 305,
      // which PictTrimMap_Click splits back; row ids must stay under 100.
      const int index = 100 * t + kGridRows[i];
      auto* cell = PictTrimMap.add(index, makeCell("PictTrimMap", index, columnX(t), rowY(static_cast<int>(i)),
                                                   kTrimmerColour[t]));
      cell->onClick = [this, index] { PictTrimMap_Click(index); };
    }
    // Each trimmer's option pair in a borderless container of its own.
    auto* frame = new QWidget(client());
    frame->setObjectName(QStringLiteral("FrameT%1").arg(t));
    fk::place(frame, columnX(t), 5040, kCell + 60, 620);
    // Option 0 is forward and option 1 is reverse, placed at 5040 and 5400 beside the two rotation
    // labels.
    for (int k = 0; k < 2; ++k) {
      auto* option = RadioTdir[t].add(k, new fk::OptionButton(frame, QStringLiteral("RadioT%1dir").arg(t), {}, k));
      fk::place(option, 0, 360.0 * k, kCell, kCell);
    }
    RadioTdir[t][0]->setValueSilently(true);
  }
  RowLabel(this, "Label8", "rotation forward", -1, 5040);
  RowLabel(this, "Label9", "rotation reverse", -1, 5400);
  LbVCMode.add(10, RowLabel(this, "LbVCMode", "Volume Control", 10, 6120));
  // The heads side by side without sharing room: "None" centred over its cell, "Linear" ending
  // with its cell, "Non-Linear" ending short of the window's right edge.
  struct Head {
    const char* caption;
    double left, width;
    fk::Align align;
  };
  // Worked edges: None runs 2047.5 to 2752.5, centred at 2400 against its cell's 2407.5; Linear
  // runs 2752.5 to 3255, the right edge of the cell at 3000; Non-Linear runs 3300 to 4170, inside
  // the 4290 width.
  const Head heads[3] = {{"None", 2280 + kCell / 2 - 360, 705, fk::Align::Center},
                         {"Linear", 2280 + kCell / 2 + 345, 3000 + kCell - (2280 + kCell / 2 + 345), fk::Align::Right},
                         {"Non-Linear", 3300, 870, fk::Align::Right}};
  for (int k = 0; k < 3; ++k) {
    const double x = 2280 + 720.0 * k;
    auto* head = LbVCMode.add(k, new fk::Label(this, "LbVCMode", heads[k].caption, k));
    head->setAlign(heads[k].align);
    head->setWordWrap(false);
    fk::setFont(head, "MS Sans Serif", 7.5);
    fk::place(head, heads[k].left, 5880, heads[k].width, 255);
    auto* cell = PictVCMode.add(k, makeCell("PictVCMode", k, x, 6120, kCyan));
    cell->onClick = [this, k] { PictVCMode_Click(k); };
  }
  for (int i = 1; i <= 3; ++i) Line.add(i, new fk::LineShape(this, QStringLiteral("Line%1").arg(i)));
  placeSeparators();
  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Close Window");
  fk::place(CmdCloseWindow, 120, 6600, 3960, 375);
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
  // The row starts hidden; showResonanceRow(true) brings back its label and its four cells.
  showResonanceRow(false);
}

// The separators run across the window's client area, to its last pixel column (the window's
// frame takes its share of the designed width once it is shown).
void FrmTrimmerMapping::placeSeparators() {
  // Indexed 1 to 3 like Line: 840 lies under the Not Assigned row, 4920 above the options and 5760
  // above the volume-control heads.
  const double lines[4] = {0, 840, 4920, 5760};
  // One pixel short of scaleWidth(), in twips, so each line ends on the last visible column.
  const double end = scaleWidth() - fk::toTwipsX(1);
  for (int i = 1; i <= 3; ++i) Line[i]->setPoints(0, lines[i], end, lines[i]);
}

void FrmTrimmerMapping::onLoad() {
  const auto& s = State();
  // An empty path keeps the default icon.
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
}

void FrmTrimmerMapping::showResonanceRow(bool on) {
  LblParameter[kRowResonance]->setVisible(on);
  for (int t = 1; t <= 4; ++t) PictTrimMap[100 * t + kRowResonance]->setVisible(on);
}

// ---- Activation -----------------------------------------------------------------------------

void FrmTrimmerMapping::onActivate() {
  auto& s = State();
  faderon::RestoreWindowPosition(this, s.TrimmerWindowPositionX, s.TrimmerWindowPositionY);
  placeSeparators();
  const zk::ZK_Config& c = record();
  TrimmerMappingModel& m = model();

  // Trimmer 2: blue and usable, or grey and closed to clicks (its "Not Assigned" stays open).
  const bool t2Free = !TrimmerMappingModel::trimmer2OutOfUse(c, s.CircuitType[activeSide()]);
  // A closed trimmer 2 gets disabled grey cells, which PictTrimMap_Click refuses, and its mark
  // moves to Not Assigned.
  for (int row : kGridRows) {
    fk::Canvas* cell = PictTrimMap[200 + row];
    cell->setEnabled(t2Free);
    cell->setBackColor(t2Free ? kTrimmerColour[2] : kGrey);
  }
  if (!t2Free) m.markUnassigned(2);

  // The flag lives on the screen: the all-unassigned start runs only while the flag is clear, and
  // later showings keep the model's marks.
  if (!screen_->TrimmerGridReady) {
    m.startUnassigned();
    screen_->TrimmerGridReady = true;
  }
  draw_trimmer_marks();

  // The record's directions (a choice not closed is dropped).
  showDirections();
}

// Each pair resets to forward and turns to reverse only where the record's word is 1; any other
// stored value shows as forward.
void FrmTrimmerMapping::showDirections() {
  for (int t = 1; t <= 4; ++t) {
    RadioTdir[t][0]->setValueSilently(true);
    if (trimDirectionWord(record(), t) == 1) RadioTdir[t][1]->setValueSilently(true);
  }
  // decode_trimmer_condition compares this value with the active side.
  optionsSide_ = activeSide();
}

void FrmTrimmerMapping::draw_trimmer_marks() {
  const TrimmerMappingModel& m = model();
  for (int t = 1; t <= 4; ++t) {
    // Every cell is redrawn from the model: trimmer marks in each trimmer's mark colour,
    // volume-control marks in black.
    for (int row : kGridRows) drawCell(PictTrimMap[100 * t + row], m.marked(t, row), kTrimmerMarkColour[t]);
    drawCell(PictTrimNotActive[t], m.unassigned(t), kTrimmerMarkColour[t]);
  }
  for (int k = 0; k < 3; ++k) drawCell(PictVCMode[k], m.vcMarked(k), kBlack);
}

// ---- Screen ---------------------------------------------------------------------------------

void FrmTrimmerMapping::showOnScreen() {
  const TrimmerMappingModel& m = model();
  for (int row : kGridRows) {
    fk::Fader* f = screen_->mappedFader(row);
    const int t = m.trimmerOfFader(row);
    fk::setBackColor(f, t ? kTrimmerColour[t] : fk::syscolor::ButtonFace);
    // The trimmer gain's frame is shown while a trimmer holds it; released, the fader keeps
    // its enabled state.
    if (row == kRowGain) screen_->FrameTG->setVisible(t != 0);
    // A held row is disabled and a released row is enabled, except gain, which keeps its state:
    // the gain row with t = 0 skips this line.
    if (row != kRowGain || t != 0) f->setEnabled(t == 0);
  }
  for (int t = 1; t <= 4; ++t) {
    // A negative value means the trimmer holds no row; the Tag then empties and the caption keeps
    // its last text.
    const int row = m.parameterOf(t);
    screen_->trimmer[t]->setProperty("Tag", row >= 0 ? QString::number(row) : QString());
    if (row >= 0 && screen_->LblFaderon[row]) screen_->LblTrim[t]->setCaption(screen_->LblFaderon[row]->caption());
    screen_->trimmer[t]->setVisible(m.indicatorShown(t));
    screen_->LblTrim[t]->setVisible(m.indicatorShown(t));
  }
}

// ---- Clicks -----------------------------------------------------------------------------------

void FrmTrimmerMapping::PictTrimMap_Click(int index) {
  const int t = index / 100;
  const int row = index - 100 * t;
  const fk::Canvas* cell = PictTrimMap[index];
  // Disabled cells belong to a closed trimmer 2; a false result from the model means nothing
  // changed, so no redraw follows.
  if (!cell || !cell->isEnabled()) return;
  if (!model().clickParameter(record(), t, row)) return;
  draw_trimmer_marks();
  showOnScreen();
}

void FrmTrimmerMapping::PictTrimNotActive_Click(int t) {
  // There is no enabled check here, so a closed trimmer 2 can still be released.
  model().clickNotAssigned(record(), t);
  draw_trimmer_marks();
  showOnScreen();
}

void FrmTrimmerMapping::PictVCMode_Click(int k) {
  model().clickVolumeControl(record(), k);
  draw_trimmer_marks();
  screen_->showVolumeControl();
}

// Sets the model's volume-control marks from a stored VC_MAP without touching the record or
// redrawing.
void FrmTrimmerMapping::showVolumeControl(int16_t vcMap) { model().showVolumeControl(vcMap); }

void FrmTrimmerMapping::freeTrimmer2() {
  model().freeTrimmer2(record());
  draw_trimmer_marks();
  showOnScreen();
}

// ---- Decode -----------------------------------------------------------------------------------

void FrmTrimmerMapping::decode_trimmer_condition() {
  const int side = activeSide();
  TrimmerMappingModel& m = model(side);
  // Directions come from the screen's per-side copy, not from the options, so each side decodes
  // with its own.
  m.directions = screen_->TrimmerDirections[static_cast<size_t>(side)];
  const std::vector<FaderValue> values = m.decode(record());
  for (const FaderValue& v : values) screen_->showTrimmedValue(v.row, v.value);
  for (int t = 1; t <= 4; ++t)
    if (m.indicatorShown(t)) screen_->trimmer[t]->setPicture(screenkit::trimmerPicture(m.picture(t)));
  showOnScreen();
  // After a side switch the options show that side's directions, so that the close writes
  // no other side's into its record.
  if (optionsSide_ != -1 && optionsSide_ != side) showDirections();
}

// ---- Close ------------------------------------------------------------------------------------

void FrmTrimmerMapping::CmdCloseWindow_Click() {
  auto& s = State();
  // Rounded to whole units for the next onActivate.
  s.TrimmerWindowPositionX = static_cast<int32_t>(std::lround(fk::left(this)));
  s.TrimmerWindowPositionY = static_cast<int32_t>(std::lround(fk::top(this)));
  const int side = activeSide();
  zk::ZK_Config& c = record();
  for (int t = 1; t <= 4; ++t) {
    // A checked option 1 stores 1 (reverse), otherwise 0; the screen's copy at t - 1 follows, for
    // later decodes.
    trimDirectionWord(c, t) = RadioTdir[t][1]->value() ? 1 : 0;
    screen_->TrimmerDirections[static_cast<size_t>(side)][static_cast<size_t>(t - 1)] = trimDirectionWord(c, t);
  }
  // The aid is read back only after it took the record: a refused write keeps the mapping.
  if (!s.SimulationMode && screen_->Write_HA(-2) == 0) screen_->Read_HA();
  if (s.LastResult == 0) screen_->display_values();
  // Hidden rather than unloaded, so the form and its controls remain for the next showing.
  hide();
}

}  // namespace zk1dialogs
