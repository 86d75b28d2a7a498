// EightChannelScreen: construction, the opening steps, activation, and the fixed parameter
// set of LoadDefault.
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "formkit/geometry.h"
#include "screenkit/eight_channel/control_texts.h"
#include "screenkit/eight_channel/eight_channel_screen.h"
#include "screenkit/texts.h"
#include "screenkit/transducers/selector.h"

namespace screenkit {
namespace {

using faderon::State;

}  // namespace

EightChannelScreen::EightChannelScreen(const QString& name, ScreenTexts texts)
    : FittingScreen(name, std::move(texts)) {
  buildLayout();
  wireCompression();
  wireControls();
  wireGraphs();
  wireTransducers();
}

EightChannelScreen::~EightChannelScreen() = default;

int16_t& EightChannelScreen::paramElement(int side, int param, int program) {
  return paramWords(side == 1 ? 1 : 0)[program + 5 * param];
}

QStringList EightChannelScreen::inputList() const { return inputItems(); }

void EightChannelScreen::fillInputList() {
  cbInput->clear();
  for (const QString& item : inputList()) cbInput->addItem(item);
  cbInput->setText(QStringLiteral("MIC1"));
}

void EightChannelScreen::onLoad() {
  auto& s = State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  fill_ramp_curve(ResponseCurves);
  s.CurrentProgram = 0;
  LeftProgram = 0;
  RightProgram = 0;
  AutoWrite = false;
  ScreenReady = false;
  CurveColours = {0xC0FFFF, 0xFFFF, 0xC0FFC0, 0xFF00, 0xFFC0FF, 0xFF00FF, 0x80C0FF, 0x80FF};
  for (int side = 0; side < 2; ++side) {
    comboCompMode[side]->clear();
    for (const QString& m : compressionModeItems()) comboCompMode[side]->addItem(m);
  }
  for (int side = 0; side < 2; ++side) comboCompMode[side]->setListIndex(6);
  fillInputList();
  layout_ratio_labels();
  cmdSingleTone->setVisible(false);
  cmdAutofit->setVisible(false);
  init_settings();
  if (s.SimulationMode) resetBothSides();
  MultiCurveMode = false;
  InputLevel = 50;
  LbLInputLevel->setCaption(QStringLiteral("Input Level = %1 dB SPL").arg(InputLevel));
  for (int side = 0; side < 2; ++side) InputLevelFaderon[side]->setValue((InputLevel - 30) / 5);
  OptGraphOutput[0]->setValue(true);
  OptGraphOutput[1]->setValue(true);

  fk::setHeight(this, 11265);
  fk::setWidth(this, 15310);
  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  show();

  setStatus(2, text::kSingleCurve);
  setStatus(4, programPanelText(0));
  showPresentSides();
  label_EQ_bands();
  // The side is shown here and read once, below.
  select_side(s.ActiveEar, true, false);
  beforeOpeningRead();
  QString readFailure;
  if (!s.SimulationMode) {
    if (Read_HA() != 0) readFailure = status(1);
    ScreenReady = false;
    FillFields();
  } else {
    draw_FR_graph(s.ActiveEar);
    Display_VC_Settings();
    draw_IO_graph();
  }
  switch_programs(s.CurrentProgram, true);
  show_ratio_value(CurrentCompressionChannel);
  show_ratio_labels();
  show_threshold_value(CurrentCompressionChannel);
  show_threshold_labels();
  // The read's outcome, whatever the refreshes since showed: a failure, or what a Load would
  // take to the aid.
  setStatus(1, readFailure.isEmpty() ? readOutcome(s.ActiveEar) : readFailure);
  // The launcher's or a program key's refresh keeps it; the fitter's first change does not.
  keepOutcomeOnDisplay_ = true;
  ScreenReady = true;
}

void EightChannelScreen::init_settings() {
  auto& s = State();
  AutoWrite = false;
  ScreenReady = false;
  Show5080 = false;
  CheckboxAutowrite->setVisible(false);
  CheckSimRead->setVisible(false);
  if (!s.SimulationMode) {
    CheckboxAutowrite->setValueSilently(0);
    CheckSimRead->setValueSilently(0);
    AutoWrite = false;
  }
  Toolbar1->button(QStringLiteral("left"))->setValue(s.ActiveEar == 0);
  Toolbar1->button(QStringLiteral("right"))->setValue(s.ActiveEar != 0);
  if (s.UseSelectorList) {
    load_receiver_tables();
    load_mic_tables();
    select_saved_receiver();
    select_saved_mic();
  } else {
    PopulateMicModels();
    PopulateRecModels();
  }
  RightCompressionChannel = 1;
  LeftCompressionChannel = 0;
  CurrentCompressionChannel = s.ActiveEar == 0 ? 0 : 1;
}

void EightChannelScreen::onActivate() {
  if (State().ScreenTwipsPerPixelX == 12) {
    fk::setTop(FrameDetails, 40);
    fk::setTop(frameEgualizer[0], 40);
    fk::setTop(frameEgualizer[1], 40);
    fk::setTop(frmCompression[0], 280);
    fk::setTop(frmCompression[1], 280);
  }
  FittingScreen::onActivate();
  AutoWrite = CheckboxAutowrite->value() == 1;
}

void EightChannelScreen::LoadDefault() {
  auto& s = State();
  // The side edited is the one written and asked about. An unread aid would lose the programs
  // it holds: asked first; declined, nothing changes.
  const int16_t written = WrittenSide();
  const int side = written;
  const bool unread = SideUnread(written);
  if (unread && !ConfirmUnreadWrite(WriteAct::Load)) return;
  // The aid's calibration is read first: its image in the driver is unknown.
  if (unread && !s.SimulationMode) {
    s.LastResult = takeAidCalibration(written);
    if (s.LastResult != 0) return;
  }
  const int p = s.CurrentProgram;
  paramElement(side, kInputMux, p) = 0;
  paramElement(side, kPreampGain0, p) = 4;
  paramElement(side, kPreampGain1, p) = 4;
  for (int ch = 0; ch < 8; ++ch) {
    paramElement(side, kC1Ratio + ch, p) = 0;
    paramElement(side, kC1MPO + ch, p) = 2;
  }
  static const int16_t kBands[12] = {12, 15, 18, 18, 18, 18, 18, 18, 18, 18, 15, 14};
  for (int b = 0; b < 12; ++b) paramElement(side, kBEQ1 + b, p) = kBands[b];
  paramElement(side, kMatrixGain, p) = 27;
  paramElement(side, kFBCEnable, p) = 1;
  paramElement(side, kTimeConstants, p) = 7;
  s.LastResult = handParams(static_cast<int16_t>(side));
  // Nothing is loaded into an aid in simulation, as read, load and lock are refused there.
  if (s.SimulationMode) return;
  // Agreed, the unread aid gets every page: its own image is unknown.
  s.LastResult = unread ? loadToAid(-1, 0) : loadChangedPages();
  if (s.LastResult == 0)
    sideWritten(written);
  else
    MarkSideUnread(written);
}

}  // namespace screenkit
