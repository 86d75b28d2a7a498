// The trimmer control mapping dialog: layout, activation, the close, and the kit's mapping
// model (its click rules and decode) drawn on the grid and the screen.
#include "screenkit/four_channel/trimmer_dialog.h"

#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "formkit/geometry.h"

#include <algorithm>
#include <cmath>

namespace screenkit {
namespace {

// kTwipsPerPixel converts the variant's lineEndPixels into the units used for the separator lines.
constexpr double kCell = 255;
constexpr double kTwipsPerPixel = 15;
// The row captions' column: every caption starts here and ends before the first cells.
constexpr double kCaptionLeft = 120;
// The captions end at 120 + 2130 = 2250, before the first column of cells at 2280.
constexpr double kCaptionWidth = 2130;

// T1 is at 2280 and each later trimmer sits 480 further right, so T3 is at 3240.
double columnX(int trimmer) { return 2280 + 480.0 * (trimmer - 1); }

// Parameter rows: label index, caption, top of the label and of its cells.
struct Row {
  // param is the cell key's remainder: the cell of trimmer t for this row is keyed 100 * t +
  // param.
  int param;
  int labelIndex;
  const char* caption;
  double top;
  // The threshold cells sit 15 below their label. In the other rows the cells and the label share
  // the same top.
  double cellTop;
};
// labelIndex is the key into LblParameter. Index 6 is the label that onActivate hides when the
// variant has no threshold row.
constexpr Row kRows[4] = {{kTrimHighCut, 1, "High Cut", 960, 960},
                          {kTrimLowCut, 2, "Low Cut", 1320, 1320},
                          {kTrimThreshold, 6, "Compression Threshold", 1680, 1695},
                          {kTrimMpo, 14, "AGC-O Threshold (MPO)", 2040, 2040}};

// Out-of-range positions are clamped to 0..6, so 9 becomes 6 and -4 becomes 0.
int16_t clampPosition(int16_t p) { return static_cast<int16_t>(std::clamp<int>(p, 0, 6)); }

// The first list gives the rows in grid order, with the threshold marked inverted when the variant
// says so. The second list gives the order in which the decode reads the words.
TrimmerMapModel modelOf(const TrimmerVariant& v) {
  const TrimValue threshold = v.thresholdInverted ? TrimValue::Inverted : TrimValue::Plain;
  // The decode reads the map words Low Cut, High Cut, MPO, Threshold.
  return TrimmerMapModel({{kTrimHighCut}, {kTrimLowCut}, {kTrimThreshold, threshold}, {kTrimMpo}},
                         {kTrimLowCut, kTrimHighCut, kTrimMpo, kTrimThreshold}, v.columns);
}

}  // namespace

// Returns the index of param in kTrimParams, or -1 when param is not there.
int trimRow(int param) {
  for (int r = 0; r < 4; ++r)
    if (kTrimParams[r] == param) return r;
  return -1;
}

// One set of values is shared by every dialog. Its arrays are indexed by trimmer from 1 to 4, and
// the decode copies them into the model and back.
TrimmerValues& Trimmers() {
  static TrimmerValues values;
  return values;
}

// A dialog with more than two columns is 4440 wide, any other 3390. The title-bar close button is
// removed, so the dialog is closed through its Close Window button.
FrmTrimmer::FrmTrimmer(const TrimmerVariant& variant, TrimmerScreen screen)
    : fk::Form(QString::fromLatin1(variant.formName)),
      variant_(variant),
      screen_(std::move(screen)),
      model_(modelOf(variant)) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setCaption(QStringLiteral("Trimmer Control Mapping"));
  fk::setBackColor(this, fk::rgb(255, 255, 255));
  fk::setBackColor(client(), fk::rgb(255, 255, 255));
  fk::place(this, 0, 0, variant_.columns > 2 ? 4440 : 3390, 4770);
  buildControls();
  // The screen may still show an earlier dialog's assignments.
  for (int r = 0; r < 4; ++r)
    for (int t = 1; t <= variant_.columns; ++t)
      if (screen_.faders[r] && fk::backColor(screen_.faders[r]) == kTrimmerColour[t]) model_.adoptFader(kTrimParams[r], t);
}

// Each map cell is keyed 100 * trimmer + parameter, so T2's Low Cut cell is 201 and T2's MPO cell
// is 214.
void FrmTrimmer::buildControls() {
  for (int t = 1; t <= variant_.columns; ++t) {
    auto* header = HeaderLabel.add(t, new fk::Label(this, QStringLiteral("Label%1").arg(t), QStringLiteral("T%1").arg(t)));
    header->setAlign(fk::Align::Center);
    fk::place(header, columnX(t) - 60, 240, kCell + 120, 255);
  }
  LblTrimNotActive = new fk::Label(this, "LblTrimNotActive", "Not Assigned");
  fk::place(LblTrimNotActive, kCaptionLeft, 480, kCaptionWidth, 255);
  for (const Row& row : kRows) {
    auto* label = LblParameter.add(row.labelIndex, new fk::Label(this, "LblParameter", row.caption, row.labelIndex));
    fk::setFont(label, "MS Sans Serif", 8.25);
    fk::place(label, kCaptionLeft, row.top, kCaptionWidth, 255);
  }
  // Each cell works in twips, so the circle drawn at (90, 90) is measured in twips. Its back
  // colour is the colour of its trimmer.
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
    for (const Row& row : kRows) {
      const int index = 100 * t + row.param;
      auto* cell = PictTrimMap.add(index, makeCell("PictTrimMap", index, columnX(t), row.cellTop, t));
      cell->onClick = [this, index] { PictTrimMap_Click(index); };
    }
    // Each trimmer's two options in a container of their own, so that they exclude each other.
    auto* frame = new QWidget(client());
    frame->setObjectName(t == 1 ? QStringLiteral("frameT1") : QStringLiteral("FrameT%1").arg(t));
    fk::place(frame, columnX(t), 2580, kCell + 60, 720);
    for (int k = 0; k < 2; ++k) {
      // Option 0 sits at 2580 + 60 = 2640, level with "rotation forward". Option 1 sits at 3000,
      // level with "rotation reverse", so 1 means reverse.
      auto* option = RadioTdir[t].add(k, new fk::OptionButton(frame, QStringLiteral("RadioT%1dir").arg(t), {}, k));
      fk::place(option, 0, 60 + 360.0 * k, kCell, kCell);
    }
  }
  fk::place(new fk::Label(this, "Label8", "rotation forward"), kCaptionLeft, 2640, kCaptionWidth, 255);
  fk::place(new fk::Label(this, "Label9", "rotation reverse"), kCaptionLeft, 3000, kCaptionWidth, 255);
  // The lines are created without position. onActivate places them.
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
  // The key is split back into trimmer and parameter: 214 gives T2 and parameter 14.
  const int t = cell / 100;
  return model_.marked(t, cell - 100 * t);
}

bool FrmTrimmer::unassignedMarked(int trimmer) const { return model_.unassigned(trimmer); }

namespace {

// A cell is always cleared. Only a marked cell gets a filled circle in its trimmer's mark colour,
// drawn over the trimmer's back colour.
void drawCell(fk::Canvas* cell, bool marked, int trimmer) {
  if (!cell) return;
  cell->clear();
  if (!marked) return;
  cell->setForeColor(kTrimmerMarkColour[trimmer]);
  cell->setFillColor(kTrimmerMarkColour[trimmer]);
  cell->setFillStyle(fk::FillStyle::Solid);
  cell->circle(90, 90, 30);
}

}  // namespace

void FrmTrimmer::drawColumn(int t) {
  for (int param : kTrimParams) drawCell(PictTrimMap[100 * t + param], model_.marked(t, param), t);
  drawCell(PictTrimNotActive[t], model_.unassigned(t), t);
}

void FrmTrimmer::draw_trimmer_marks() {
  for (int t = 1; t <= variant_.columns; ++t) drawColumn(t);
}

// The lookups return pointers into the active record's words. They give null for a parameter
// without a row, for a trimmer outside 1..4, or for a word the variant leaves null, such as every
// Kelvade450 word while the side's platform code is not 11.
TrimMapWords FrmTrimmer::mapWords() const {
  const TrimmerWords w = variant_.words();
  const auto byRow = [](const std::array<int16_t*, 4>& words) {
    return [words](int param) { return trimRow(param) >= 0 ? words[static_cast<size_t>(trimRow(param))] : nullptr; };
  };
  const auto byTrimmer = [](const std::array<int16_t*, 5>& words) {
    return [words](int t) { return t >= 1 && t <= 4 ? words[static_cast<size_t>(t)] : nullptr; };
  };
  TrimMapWords m;
  m.map = byRow(w.map);
  m.mirrorMap = byRow(w.mirrorMap);
  m.position = byTrimmer(w.pos);
  m.direction = byTrimmer(w.dir);
  m.alsoZeroed = byTrimmer(w.alsoZeroed);
  m.halvedPositions = w.halvedPositions;
  return m;
}

// For each fader row, the trimmer that currently owns it in the model.
std::array<int, 4> FrmTrimmer::faderTrimmers() const {
  std::array<int, 4> t{};
  for (int r = 0; r < 4; ++r) t[static_cast<size_t>(r)] = model_.trimmerOfFader(kTrimParams[static_cast<size_t>(r)]);
  return t;
}

// Only rows that trimmer t owned before the click and no longer owns are given back their face
// colour and enabled. Faders held by other trimmers keep their state.
void FrmTrimmer::releaseFaders(const std::array<int, 4>& before, int t) {
  const std::array<int, 4> now = faderTrimmers();
  for (size_t r = 0; r < 4; ++r) {
    fk::Fader* f = screen_.faders[r];
    if (!f || before[r] != t || now[r] == t) continue;
    fk::setBackColor(f, fk::syscolor::ButtonFace);
    f->setEnabled(true);
  }
}

// ---- Activation -----------------------------------------------------------------------------

void FrmTrimmer::onActivate() {
  const auto& s = faderon::State();
  faderon::RestoreWindowPosition(this, s.TrimmerWindowPositionX, s.TrimmerWindowPositionY);

  // Layout: the trimmers and rows the platform does not offer are hidden.
  for (int t = variant_.offered + 1; t <= variant_.columns; ++t) {
    // These columns are built but not offered. With four columns and three offered, T4 and its
    // options' frame are hidden.
    HeaderLabel[t]->setVisible(false);
    PictTrimNotActive[t]->setVisible(false);
    for (int param : kTrimParams) PictTrimMap[100 * t + param]->setVisible(false);
    for (const auto& [k, option] : RadioTdir[t]) option->setVisible(false);
    RadioTdir[t][0]->parentWidget()->setVisible(false);  // the options' frame goes with them
  }
  const TrimmerWords w = variant_.words();
  for (int t = 1; t <= variant_.offered; ++t) {
    // An offered column that matches the words' hiddenColumn is hidden as well.
    const bool shown = t != w.hiddenColumn;
    HeaderLabel[t]->setVisible(shown);
    PictTrimNotActive[t]->setVisible(shown);
    for (int param : kTrimParams) PictTrimMap[100 * t + param]->setVisible(shown);
    for (const auto& [k, option] : RadioTdir[t]) option->setVisible(shown);
    RadioTdir[t][0]->parentWidget()->setVisible(shown);
  }
  if (!variant_.thresholdRow) {
    LblParameter[6]->setVisible(false);
    for (int t = 1; t <= variant_.columns; ++t) PictTrimMap[100 * t + kTrimThreshold]->setVisible(false);
  }
  const double lineEnd = variant_.lineEndPixels * kTwipsPerPixel;
  // Index 0 is padding, so lineY follows the 1-based keys of Line.
  const double lineY[4] = {0, 840, 2520, 3360};
  for (int i = 1; i <= 3; ++i) Line[i]->setPoints(0, lineY[i], lineEnd, lineY[i]);
  fk::setWidth(this, variant_.width);

  // Marks: the grid as decoded, or every trimmer unassigned before the first decode.
  if (!screen_.gridReady || !*screen_.gridReady) {
    // Before the first decode, or without a ready flag, the model starts with every trimmer
    // unassigned. The flag is then set, so later activations keep the model as it stands.
    model_.startUnassigned();
    if (screen_.gridReady) *screen_.gridReady = true;
  }
  draw_trimmer_marks();

  // Directions: as the record holds them (a choice not yet closed is dropped).
  for (int t = 1; t <= variant_.columns; ++t) RadioTdir[t][0]->setValueSilently(true);
  // All columns were first reset to forward without signals. Each offered trimmer with a direction
  // word then shows reverse when the word is 1, and its value goes into Trimmers(). A reverse
  // chosen but not closed is therefore lost.
  for (int n = 1; n <= variant_.offered; ++n) {
    if (!w.dir[n]) continue;
    if (*w.dir[n] == 1) RadioTdir[n][1]->setValueSilently(true);
    Trimmers().TrimmerDirections[n] = *w.dir[n];
  }
}

// ---- Clicks -----------------------------------------------------------------------------------

void FrmTrimmer::PictTrimMap_Click(int cell) {
  // The cell key is split as in marked(). A refused click changes nothing: for example a parameter
  // already marked in any column, or a cell in the hidden column.
  const int t = cell / 100;
  const int p = cell - 100 * t;
  // The ownership is taken before the click, so releaseFaders can tell which faders this trimmer
  // has lost.
  const std::array<int, 4> before = faderTrimmers();
  if (!model_.clickParameter(mapWords(), t, p)) return;
  Trimmers().TrimmerColour = kTrimmerColour[t];
  releaseFaders(before, t);
  drawColumn(t);
  if (fk::Canvas* pic = (*screen_.pictures)[t]) {
    pic->setVisible(true);
    // The picture's Tag holds the parameter now assigned to the trimmer.
    pic->setProperty("Tag", QString::number(p));
  }
  if (fk::Label* label = (*screen_.labels)[t]) label->setVisible(true);
  // The newly assigned fader takes the trimmer's colour and is locked against moves.
  if (fk::Fader* f = screen_.faders[static_cast<size_t>(trimRow(p))]) {
    fk::setBackColor(f, Trimmers().TrimmerColour);
    f->setEnabled(false);
  }
  // In simulation a variant with this flag unlocks every fader again, but the faders keep their
  // colours.
  if (variant_.simulationEnables && faderon::State().SimulationMode)
    for (fk::Fader* f : screen_.faders)
      if (f) f->setEnabled(true);
}

void FrmTrimmer::PictTrimNotActive_Click(int t) {
  if (t < 1 || t > variant_.columns) return;
  const std::array<int, 4> before = faderTrimmers();
  // The model's result is not checked, so freeing a trimmer that is already free still clears its
  // picture and label.
  model_.clickNotAssigned(mapWords(), t);
  if (fk::Canvas* pic = (*screen_.pictures)[t]) pic->setVisible(false);
  if (fk::Label* label = (*screen_.labels)[t]) label->setVisible(false);
  Trimmers().TrimmerColour = kTrimmerColour[t];
  drawColumn(t);
  releaseFaders(before, t);
}

// ---- Decode -----------------------------------------------------------------------------------

void FrmTrimmer::decode_trimmer_condition(bool updateFaders) {
  // The 1-based shared arrays are copied into the 0-based model. The decode may change them, for
  // example clamping a position of -4 to 0, and they are copied back.
  TrimmerValues& tv = Trimmers();
  for (size_t t = 1; t <= 4; ++t) {
    model_.positions[t - 1] = tv.TrimmerPositions[t];
    model_.directions[t - 1] = tv.TrimmerDirections[t];
  }
  const std::vector<TrimFaderValue> values = model_.decode(mapWords());
  for (size_t t = 1; t <= 4; ++t) {
    tv.TrimmerPositions[t] = model_.positions[t - 1];
    tv.TrimmerDirections[t] = model_.directions[t - 1];
  }

  // Every fader is released first. The loop below locks again only the faders that some trimmer
  // owns.
  for (fk::Fader* f : screen_.faders) {
    if (!f) continue;
    fk::setBackColor(f, fk::syscolor::ButtonFace);
    f->setEnabled(true);
  }
  // A variant that sets faders only on request skips the values unless updateFaders is true.
  if (!variant_.fadersOnRequest || updateFaders)
    for (const TrimFaderValue& v : values)
      if (fk::Fader* f = screen_.faders[static_cast<size_t>(trimRow(v.row))]) f->setValue(v.value);

  for (int t = 1; t <= variant_.columns; ++t) {
    const int param = model_.parameterOf(t);
    fk::Canvas* pic = (*screen_.pictures)[t];
    fk::Label* label = (*screen_.labels)[t];
    // A trimmer with no parameter gets an empty Tag.
    if (pic) pic->setProperty("Tag", param >= 0 ? QString::number(param) : QString());
    const bool shown = model_.indicatorShown(t);
    if (pic) pic->setVisible(shown);
    if (label) label->setVisible(shown);
    tv.TrimmerColour = kTrimmerColour[t];
    // The screen's picture gets the position clamped to 0..6.
    if (shown && screen_.showPicture) screen_.showPicture(t, clampPosition(model_.positions[static_cast<size_t>(t - 1)]));
    if (fk::Fader* f = param >= 0 ? screen_.faders[static_cast<size_t>(trimRow(param))] : nullptr) {
      fk::setBackColor(f, tv.TrimmerColour);
      f->setEnabled(false);
    }
    // This unlock runs inside the column loop, so it also undoes the lock from the same pass.
    if (variant_.simulationEnables && faderon::State().SimulationMode)
      for (fk::Fader* f : screen_.faders)
        if (f) f->setEnabled(true);
  }
}

// ---- Close ------------------------------------------------------------------------------------

void FrmTrimmer::CmdCloseWindow_Click() {
  auto& s = faderon::State();
  // The window position is rounded and stored, and the next activation restores it.
  s.TrimmerWindowPositionX = static_cast<int32_t>(std::lround(fk::left(this)));
  s.TrimmerWindowPositionY = static_cast<int32_t>(std::lround(fk::top(this)));
  const TrimmerWords w = variant_.words();
  // Option 1 selected writes 1 (reverse), otherwise 0, into both the record word and Trimmers().
  for (int n = 1; n <= variant_.offered; ++n) {
    if (!w.dir[n]) continue;
    *w.dir[n] = RadioTdir[n][1]->value() ? 1 : 0;
    Trimmers().TrimmerDirections[n] = *w.dir[n];
  }
  // The screen is redrawn when the variant always asks for it or when the last result was 0.
  if ((variant_.closeAlwaysRefreshes || s.LastResult == 0) && screen_.display_values) screen_.display_values();
  // The dialog is only hidden, so it stays loaded and keeps its model.
  hide();
}

}  // namespace screenkit
