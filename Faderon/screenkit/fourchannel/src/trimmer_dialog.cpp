// The trimmer control mapping dialog: layout, activation, the click rules, the decode of the
// record and the close.
#include "screenkit/four_channel/trimmer_dialog.h"

#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "formkit/geometry.h"

#include <algorithm>
#include <cmath>

namespace screenkit {
namespace {

constexpr double kCell = 255;
constexpr double kTwipsPerPixel = 15;
const QString kMarked = QStringLiteral("C");

double columnX(int trimmer) { return 2280 + 480.0 * (trimmer - 1); }

// Parameter rows: label index, caption, top of the label and of its cells.
struct Row {
  int param;
  int labelIndex;
  const char* caption;
  double top;
  double cellTop;
};
constexpr Row kRows[4] = {{kTrimHighCut, 1, "High Cut", 960, 960},
                          {kTrimLowCut, 2, "Low Cut", 1320, 1320},
                          {kTrimThreshold, 6, "Compression Threshold", 1680, 1695},
                          {kTrimMpo, 14, "AGC-O Threshold (MPO)", 2040, 2040}};
// The order in which the decode reads the map words: Low Cut, High Cut, MPO, Threshold.
constexpr int kDecodeOrder[4] = {1, 0, 3, 2};

int16_t clampPosition(int16_t p) { return static_cast<int16_t>(std::clamp<int>(p, 0, 6)); }

}  // namespace

int16_t trimmerPosition(int16_t word, bool halved) {
  int p = word;
  if (halved) {
    const int q = p >= 0 ? p / 2 : -((1 - p) / 2);  // rounded down
    p = (p - 2 * q == 1 && q % 2 != 0) ? q + 1 : q;
  }
  return static_cast<int16_t>(std::clamp(p, 0, 6));
}

int trimRow(int param) {
  for (int r = 0; r < 4; ++r)
    if (kTrimParams[r] == param) return r;
  return -1;
}

TrimmerValues& Trimmers() {
  static TrimmerValues values;
  return values;
}

FrmTrimmer::FrmTrimmer(const TrimmerVariant& variant, TrimmerScreen screen)
    : fk::Form(QString::fromLatin1(variant.formName)), variant_(variant), screen_(std::move(screen)) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setCaption(QStringLiteral("Trimmer Control Mapping"));
  fk::setBackColor(this, fk::rgb(255, 255, 255));
  fk::setBackColor(client(), fk::rgb(255, 255, 255));
  fk::place(this, 0, 0, variant_.columns > 2 ? 4440 : 3390, 4770);
  buildControls();
}

void FrmTrimmer::buildControls() {
  for (int t = 1; t <= variant_.columns; ++t) {
    auto* header = HeaderLabel.add(t, new fk::Label(this, QStringLiteral("Label%1").arg(t), QStringLiteral("T%1").arg(t)));
    header->setAlign(fk::Align::Center);
    fk::place(header, columnX(t) - 60, 240, kCell + 120, 255);
  }
  LblTrimNotActive = new fk::Label(this, "LblTrimNotActive", "Not Assigned");
  fk::place(LblTrimNotActive, 120, 480, 2040, 255);
  for (const Row& row : kRows) {
    auto* label = LblParameter.add(row.labelIndex, new fk::Label(this, "LblParameter", row.caption, row.labelIndex));
    fk::setFont(label, "MS Sans Serif", 8.25);
    fk::place(label, 60, row.top, 2190, 255);
  }
  auto makeCell = [this](const QString& name, int index, double left, double top, int trimmer) {
    auto* cell = new fk::Canvas(this, name, index);
    fk::place(cell, left, top, kCell, kCell);
    cell->setScaleMode(fk::ScaleMode::Twips);
    cell->setBackColor(kTrimmerColour[trimmer]);
    cell->clear();
    return cell;
  };
  for (int t = 1; t <= variant_.columns; ++t) {
    auto* na = PictTrimNotActive.add(t, makeCell("PictTrimNotActive", t, columnX(t), 480, t));
    na->onClick = [this, t] { PictTrimNotActive_Click(t); };
    notActiveTag_[t] = kMarked;  // the designed state
    for (const Row& row : kRows) {
      const int index = 100 * t + row.param;
      auto* cell = PictTrimMap.add(index, makeCell("PictTrimMap", index, columnX(t), row.cellTop, t));
      cell->onClick = [this, index] { PictTrimMap_Click(index); };
      cellTag_[index].clear();
    }
    // Each trimmer's two options in a container of their own, so that they exclude each other.
    auto* frame = new QWidget(client());
    frame->setObjectName(t == 1 ? QStringLiteral("frameT1") : QStringLiteral("FrameT%1").arg(t));
    fk::place(frame, columnX(t), 2580, kCell + 60, 720);
    for (int k = 0; k < 2; ++k) {
      auto* option = RadioTdir[t].add(k, new fk::OptionButton(frame, QStringLiteral("RadioT%1dir").arg(t), {}, k));
      fk::place(option, 0, 60 + 360.0 * k, kCell, kCell);
    }
  }
  fk::place(new fk::Label(this, "Label8", "rotation forward"), 120, 2640, 2040, 255);
  fk::place(new fk::Label(this, "Label9", "rotation reverse"), 120, 3000, 2040, 255);
  for (int i = 1; i <= 3; ++i) Line.add(i, new fk::LineShape(this, QStringLiteral("Line%1").arg(i)));
  CmdCloseWindow = new fk::CommandButton(this, "CmdCloseWindow", "Close Window");
  fk::place(CmdCloseWindow, 360, 3840, 2655, 495);
  CmdCloseWindow->onClick = [this] { CmdCloseWindow_Click(); };
}

void FrmTrimmer::onLoad() {
  const auto& s = faderon::State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
}

// ---- Cells ----------------------------------------------------------------------------------

bool FrmTrimmer::marked(int cell) const {
  auto it = cellTag_.find(cell);
  return it != cellTag_.end() && it->second == kMarked;
}

bool FrmTrimmer::unassignedMarked(int trimmer) const {
  return trimmer >= 1 && trimmer <= 4 && notActiveTag_[trimmer] == kMarked;
}

void FrmTrimmer::mark(fk::Canvas* cell, int trimmer, QString& tag) {
  tag = kMarked;
  if (!cell) return;
  cell->clear();
  cell->setForeColor(kTrimmerMarkColour[trimmer]);
  cell->setFillColor(kTrimmerMarkColour[trimmer]);
  cell->setFillStyle(fk::FillStyle::Solid);
  cell->circle(90, 90, 30);
}

void FrmTrimmer::erase(fk::Canvas* cell, QString& tag) {
  tag.clear();
  if (cell) cell->clear();
}

void FrmTrimmer::draw_trimmer_marks() {
  for (int t = 1; t <= variant_.columns; ++t) {
    for (int param : kTrimParams) {
      QString& tag = cellTag_[100 * t + param];
      if (tag == kMarked)
        mark(PictTrimMap[100 * t + param], t, tag);
      else
        erase(PictTrimMap[100 * t + param], tag);
    }
    if (notActiveTag_[t] == kMarked)
      mark(PictTrimNotActive[t], t, notActiveTag_[t]);
    else
      erase(PictTrimNotActive[t], notActiveTag_[t]);
  }
}

int FrmTrimmer::trimmerOf(int16_t word) const { return word >= 1 && word <= variant_.columns ? word : 0; }

void FrmTrimmer::setPicture(int trimmer, int position) {
  if (screen_.showPicture) screen_.showPicture(trimmer, clampPosition(static_cast<int16_t>(position)));
}

// ---- Activation -----------------------------------------------------------------------------

void FrmTrimmer::onActivate() {
  const auto& s = faderon::State();
  faderon::RestoreWindowPosition(this, s.TrimmerWindowPositionX, s.TrimmerWindowPositionY);

  // Layout: the trimmers and rows the platform does not offer are hidden.
  for (int t = variant_.offered + 1; t <= variant_.columns; ++t) {
    HeaderLabel[t]->setVisible(false);
    PictTrimNotActive[t]->setVisible(false);
    for (int param : kTrimParams) PictTrimMap[100 * t + param]->setVisible(false);
    for (const auto& [k, option] : RadioTdir[t]) option->setVisible(false);
  }
  const TrimmerWords w = variant_.words();
  for (int t = 1; t <= variant_.offered; ++t) {
    const bool shown = t != w.hiddenColumn;
    HeaderLabel[t]->setVisible(shown);
    PictTrimNotActive[t]->setVisible(shown);
    for (int param : kTrimParams) PictTrimMap[100 * t + param]->setVisible(shown);
    for (const auto& [k, option] : RadioTdir[t]) option->setVisible(shown);
  }
  if (!variant_.thresholdRow) {
    LblParameter[6]->setVisible(false);
    for (int t = 1; t <= variant_.columns; ++t) PictTrimMap[100 * t + kTrimThreshold]->setVisible(false);
  }
  const double lineEnd = variant_.lineEndPixels * kTwipsPerPixel;
  const double lineY[4] = {0, 840, 2520, 3360};
  for (int i = 1; i <= 3; ++i) Line[i]->setPoints(0, lineY[i], lineEnd, lineY[i]);
  fk::setWidth(this, variant_.width);

  // Marks: the grid as decoded, or every trimmer unassigned before the first decode.
  if (!screen_.gridReady || !*screen_.gridReady) {
    for (int t = 1; t <= variant_.columns; ++t) notActiveTag_[t] = kMarked;
    if (screen_.gridReady) *screen_.gridReady = true;
  }
  draw_trimmer_marks();

  // Directions: as the record holds them (a choice not yet closed is dropped).
  for (int t = 1; t <= variant_.columns; ++t) RadioTdir[t][0]->setValueSilently(true);
  for (int n = 1; n <= variant_.offered; ++n) {
    if (!w.dir[n]) continue;
    if (*w.dir[n] == 1) RadioTdir[n][1]->setValueSilently(true);
    Trimmers().TrimmerDirections[n] = *w.dir[n];
  }
}

// ---- Clicks -----------------------------------------------------------------------------------

void FrmTrimmer::releaseFaders(bool firstOnly) {
  const TrimmerWords w = variant_.words();
  for (int r = 0; r < 4; ++r) {
    fk::Fader* f = screen_.faders[r];
    if (!f || fk::backColor(f) != Trimmers().TrimmerColour) continue;
    fk::setBackColor(f, fk::syscolor::ButtonFace);
    f->setEnabled(true);
    if (w.map[r]) *w.map[r] = 0;
    if (w.mirrorMap[r]) *w.mirrorMap[r] = 0;
    if (firstOnly) return;
  }
}

void FrmTrimmer::PictTrimMap_Click(int cell) {
  const int t = cell / 100;
  const int p = cell - 100 * t;
  const int row = trimRow(p);
  if (t < 1 || t > variant_.columns || row < 0) return;
  for (int other = 1; other <= variant_.columns; ++other)
    if (marked(100 * other + p)) return;

  erase(PictTrimNotActive[t], notActiveTag_[t]);
  for (int param : kTrimParams) erase(PictTrimMap[100 * t + param], cellTag_[100 * t + param]);
  const TrimmerWords w = variant_.words();
  for (int16_t* word : w.map)
    if (word && *word == t) *word = 0;
  if (t <= 4 && w.pos[t]) *w.pos[t] = 0;
  if (t <= 4 && w.alsoZeroed[t]) *w.alsoZeroed[t] = 0;
  Trimmers().TrimmerColour = kTrimmerColour[t];
  releaseFaders(false);

  mark(PictTrimMap[cell], t, cellTag_[cell]);
  if (fk::Canvas* pic = (*screen_.pictures)[t]) {
    pic->setVisible(true);
    pic->setProperty("Tag", QString::number(p));
  }
  if (fk::Label* label = (*screen_.labels)[t]) label->setVisible(true);
  if (fk::Fader* f = screen_.faders[row]) {
    fk::setBackColor(f, Trimmers().TrimmerColour);
    f->setEnabled(false);
  }
  if (w.map[row]) *w.map[row] = static_cast<int16_t>(t);
  if (w.mirrorMap[row]) *w.mirrorMap[row] = static_cast<int16_t>(t);
  if (variant_.simulationEnables && faderon::State().SimulationMode)
    for (fk::Fader* f : screen_.faders)
      if (f) f->setEnabled(true);
}

void FrmTrimmer::PictTrimNotActive_Click(int t) {
  if (t < 1 || t > variant_.columns) return;
  mark(PictTrimNotActive[t], t, notActiveTag_[t]);
  if (fk::Canvas* pic = (*screen_.pictures)[t]) pic->setVisible(false);
  if (fk::Label* label = (*screen_.labels)[t]) label->setVisible(false);
  Trimmers().TrimmerColour = kTrimmerColour[t];
  for (int param : kTrimParams) erase(PictTrimMap[100 * t + param], cellTag_[100 * t + param]);
  const TrimmerWords w = variant_.words();
  for (int16_t* word : w.map)
    if (word && *word == t) *word = 0;
  if (t <= 4 && w.pos[t]) *w.pos[t] = 0;
  releaseFaders(true);
}

// ---- Decode -----------------------------------------------------------------------------------

void FrmTrimmer::decode_trimmer_condition(bool updateFaders) {
  TrimmerValues& tv = Trimmers();
  const TrimmerWords w = variant_.words();
  for (int n = 1; n <= variant_.offered; ++n) {
    if (w.pos[n]) tv.TrimmerPositions[n] = trimmerPosition(*w.pos[n], w.halvedPositions);
    if (w.dir[n]) tv.TrimmerDirections[n] = *w.dir[n];
  }
  for (fk::Fader* f : screen_.faders) {
    if (!f) continue;
    fk::setBackColor(f, fk::syscolor::ButtonFace);
    f->setEnabled(true);
  }
  for (int t = 1; t <= variant_.columns; ++t) {
    notActiveTag_[t] = kMarked;
    for (int param : kTrimParams) cellTag_[100 * t + param].clear();
    if (fk::Canvas* pic = (*screen_.pictures)[t]) pic->setProperty("Tag", QString());
  }

  const bool setValues = !variant_.fadersOnRequest || updateFaders;
  for (int row : kDecodeOrder) {
    const int t = w.map[row] ? trimmerOf(*w.map[row]) : 0;
    if (t == 0) continue;
    const int p = kTrimParams[row];
    if (fk::Canvas* pic = (*screen_.pictures)[t]) pic->setProperty("Tag", QString::number(p));
    cellTag_[100 * t + p] = kMarked;
    fk::Fader* f = screen_.faders[row];
    if (setValues && f) {
      int v = clampPosition(tv.TrimmerPositions[t]);
      if (p == kTrimThreshold && variant_.thresholdInverted) v = 6 - v;
      if (tv.TrimmerDirections[t] == 1) v = 6 - v;
      f->setValue(v);
    }
  }

  for (int t = 1; t <= variant_.columns; ++t) {
    for (int param : kTrimParams)
      if (marked(100 * t + param)) notActiveTag_[t].clear();
    fk::Canvas* pic = (*screen_.pictures)[t];
    fk::Label* label = (*screen_.labels)[t];
    if (pic) pic->setVisible(false);
    if (label) label->setVisible(false);
    tv.TrimmerColour = kTrimmerColour[t];
    if (notActiveTag_[t] != kMarked) {
      if (pic) pic->setVisible(true);
      if (label) label->setVisible(true);
      setPicture(t, tv.TrimmerPositions[t]);
    }
    const int row = pic ? trimRow(pic->property("Tag").toString().isEmpty() ? -1 : pic->property("Tag").toInt()) : -1;
    if (row >= 0 && screen_.faders[row]) {
      fk::setBackColor(screen_.faders[row], tv.TrimmerColour);
      screen_.faders[row]->setEnabled(false);
    }
    if (variant_.simulationEnables && faderon::State().SimulationMode)
      for (fk::Fader* f : screen_.faders)
        if (f) f->setEnabled(true);
  }
}

// ---- Close ------------------------------------------------------------------------------------

void FrmTrimmer::CmdCloseWindow_Click() {
  auto& s = faderon::State();
  s.TrimmerWindowPositionX = static_cast<int32_t>(std::lround(fk::left(this)));
  s.TrimmerWindowPositionY = static_cast<int32_t>(std::lround(fk::top(this)));
  const TrimmerWords w = variant_.words();
  for (int n = 1; n <= variant_.offered; ++n) {
    if (!w.dir[n]) continue;
    *w.dir[n] = RadioTdir[n][1]->value() ? 1 : 0;
    Trimmers().TrimmerDirections[n] = *w.dir[n];
  }
  if ((variant_.closeAlwaysRefreshes || s.LastResult == 0) && screen_.display_values) screen_.display_values();
  hide();
}

}  // namespace screenkit
