#include "screenkit/fitting_screen.h"

#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/frm_selection.h"
#include "formkit/geometry.h"
#include "screenkit/screen_layout.h"
#include "screenkit/texts.h"
#include "formkit/menu.h"

#include <cmath>
#include <utility>

namespace screenkit {
namespace {

std::function<void()>& showSelectionHook() {
  static std::function<void()> hook;
  return hook;
}
std::function<void()>& exitProgramHook() {
  static std::function<void()> hook;
  return hook;
}

const char* const kProgramKeys[5] = {"prog1", "prog2", "prog3", "prog4", "AutoTelecoilPgm"};

}  // namespace

void setShowSelection(std::function<void()> show) { showSelectionHook() = std::move(show); }
void setExitProgram(std::function<void()> exit) { exitProgramHook() = std::move(exit); }

void fill_ramp_curve(SideCurves& curves) {
  for (auto& side : curves)
    for (int i = 0; i < kCurvePoints; ++i) side[i] = static_cast<float>(i) / 8.0f;
}

FittingScreen::FittingScreen(const QString& name, ScreenTexts texts)
    : fk::Form(name), texts_(std::move(texts)) {}

FittingScreen::~FittingScreen() = default;

void FittingScreen::setStatus(int panel, const QString& text) {
  if (StatusBar1) StatusBar1->setText(panel, text);
}

QString FittingScreen::status(int panel) const {
  return StatusBar1 ? StatusBar1->text(panel) : QString();
}

void FittingScreen::errorBox(const QString& text) {
  fk::msgBox(text, fk::MsgButtons::OK, fk::MsgIcon::None, text::kErrorTitle);
}

fk::ToolbarButton* FittingScreen::programButton(int16_t program) const {
  if (!Toolbar1 || program < 0 || program > 4) return nullptr;
  return Toolbar1->button(QString::fromLatin1(kProgramKeys[program]));
}

bool FittingScreen::refuseInSimulation() {
  if (!faderon::State().SimulationMode) return false;
  fk::msgBox(text::kSimulationRefusal, fk::MsgButtons::OK, fk::MsgIcon::None, QString());
  return true;
}

void FittingScreen::reportFailure(DeviceOp op, int16_t code) {
  const Failure f = describeFailure(op, code);
  setStatus(1, f.panel);
  errorBox(f.message);
}

int16_t FittingScreen::Read_HA() {
  auto& s = faderon::State();
  if (s.SimulationMode) {
    display_values();
    return 0;
  }
  setStatus(1, text::kReading);
  const int16_t side = static_cast<int16_t>(s.RLChannel);
  int16_t code = setDriverSide(side);
  s.LastResult = code;
  if (code == 0) {
    code = readAid(side, s.CurrentProgram);
    s.LastResult = code;
  }
  if (code != 0) {
    reportFailure(DeviceOp::Read, code);
    return code;
  }
  if (s.ActiveEar == 0) s.LeftRead = true;
  if (s.ActiveEar == 1) s.RightRead = true;
  display_values();
  setStatus(1, text::kReadOk);
  SuppressNotLoaded = true;
  s.LastResult = 0;
  return 0;
}

int16_t FittingScreen::Write_HA(int16_t pages) {
  auto& s = faderon::State();
  if (s.SimulationMode) return 0;
  setStatus(1, text::kLoading);
  const int16_t side = static_cast<int16_t>(s.RLChannel);
  // A record the driver refuses would leave the driver holding older settings: load nothing.
  int16_t code = handBeforeConfig(side);
  s.LastResult = code;
  if (code == 0) {
    code = handConfig(side);
    s.LastResult = code;
  }
  if (code == 0) {
    code = handParams(side);
    s.LastResult = code;
  }
  if (code == 0) {
    code = loadToAid(pages, 0);
    s.LastResult = code;
  }
  if (code != 0) {
    reportFailure(DeviceOp::Write, code);
    return code;
  }
  setStatus(1, text::kLoaded);
  return 0;
}

int16_t FittingScreen::Lock_HA() {
  auto& s = faderon::State();
  if (s.SimulationMode) return 0;
  setStatus(1, text::kStoring);
  int16_t code = lockAid();
  s.LastResult = code;
  if (code != 0) {
    reportFailure(DeviceOp::Lock, code);
    return code;
  }
  code = audioOn(s.CurrentProgram);
  s.LastResult = code;
  if (code != 0) {
    reportFailure(DeviceOp::AudioOn, code);
    return code;
  }
  setStatus(1, text::kLocked);
  return 0;
}

void FittingScreen::modeller(int16_t level) {
  auto& s = faderon::State();
  s.LastResult = 0;
  const int16_t side = s.ActiveEar == 1 ? 1 : 0;
  Curve curve{};
  int16_t code = handConfig(side);
  if (code == 0) code = handParams(side);
  if (code == 0) code = responseCurve(level, curve);
  s.LastResult = code;
  if (code != 0) {
    // One refresh runs the model many times; its failure is shown once.
    if (!refreshing_ || !modelErrorShown_) errorBox(modelErrorText(code));
    modelErrorShown_ = true;
    return;
  }
  ResponseCurves[side] = curve;
}

void FittingScreen::process_sldr_changes() {
  // Controls set from code (ScreenReady clear) neither redraw nor load.
  if (!ScreenReady) return;
  const bool outer = !refreshing_;
  if (outer) {
    refreshing_ = true;
    modelErrorShown_ = false;
  }
  modeller(InputLevel);
  drawGraphs();
  if (outer) refreshing_ = false;
  if (!SuppressNotLoaded) setStatus(1, text::kNotLoaded);
  SuppressNotLoaded = false;
  if (AutoWrite) Write_HA(-2);
}

void FittingScreen::display_values() {
  auto& s = faderon::State();
  const bool right = s.ActiveEar == 1;
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("left")) : nullptr) b->setValue(!right);
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("right")) : nullptr) b->setValue(right);
  setStatus(3, right ? text::kRightSide : text::kLeftSide);

  const ProgramSetup setup = programSetup(right ? 1 : 0);
  for (int16_t p = 0; p < 5; ++p)
    if (auto* b = programButton(p)) b->setValue(false);
  for (int16_t p = 0; p < 4; ++p)
    if (auto* b = programButton(p)) b->setVisible(false);
  if (auto* b = programButton(4)) b->setVisible(setup.autoTelecoil);
  if (setup.numberOfPrograms >= 0 && setup.numberOfPrograms <= 3)
    for (int16_t p = 0; p <= setup.numberOfPrograms; ++p)
      if (auto* b = programButton(p)) b->setVisible(true);
  if (auto* b = programButton(s.CurrentProgram)) b->setValue(true);

  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("multicurve")) : nullptr)
    b->setValue(MultiCurveMode);
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("50_80")) : nullptr)
    b->setValue(Show5080);

  showSettings();

  const bool kept = ScreenReady;
  ScreenReady = true;
  process_sldr_changes();
  afterDisplay();
  ScreenReady = kept;
}

void FittingScreen::switch_programs(int16_t program, bool showAlert) {
  auto& s = faderon::State();
  if (showAlert && programSetup(s.ActiveEar == 1 ? 1 : 0).staticSwitch)
    fk::msgBox(staticSwitchAlert(program), fk::MsgButtons::OK, fk::MsgIcon::None,
               text::kStaticAlertTitle);
  s.CurrentProgram = program;
  if (s.ActiveEar != 0)
    RightProgram = program;
  else
    LeftProgram = program;
  s.LastResult = setActiveProgram(program);
  setStatus(4, programPanelText(program));
  FillFields();
  display_values();
}

void FittingScreen::resetBothSides() {
  writeDefaultRecords();
  faderon::State().LeftRead = false;
  faderon::State().RightRead = false;
}

void FittingScreen::select_side(int16_t side, bool readUnread) {
  auto& s = faderon::State();
  const int16_t to = side == 1 ? 1 : 0;
  sideChanging(s.ActiveEar, to);
  s.ActiveEar = to;
  s.RLChannel = to;
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("left")) : nullptr) b->setValue(to == 0);
  if (auto* b = Toolbar1 ? Toolbar1->button(QStringLiteral("right")) : nullptr) b->setValue(to == 1);
  setStatus(3, to == 1 ? text::kRightSide : text::kLeftSide);
  s.LastResult = setDriverSide(to);
  showSideFrames(to);
  const bool read = to == 1 ? s.RightRead : s.LeftRead;
  const bool present = to == 1 ? s.RightPresent : s.LeftPresent;
  if (!read && present && readUnread)
    Read_HA();
  else
    display_values();
  setStatus(4, programPanelText(s.CurrentProgram));
  afterSideSelected();
}

bool FittingScreen::pressKey(const QString& key) { return Toolbar1 && Toolbar1->click(key); }

void FittingScreen::otherKey(const QString& key) {
  (void)key;
  fk::msgBox(text::kDisabled, fk::MsgButtons::OK, fk::MsgIcon::None, QString());
}

void FittingScreen::Toolbar1_ButtonClick(fk::ToolbarButton* button) {
  if (!button) return;
  fk::BusyPointer busy(this);
  auto& s = faderon::State();
  const QString key = button->key();
  auto curveRedraw = [this, &s] {
    modeller(InputLevel);
    if (s.LastResult == 0) draw_FR_graph(s.ActiveEar);
  };

  if (key == QLatin1String("exitsign")) {
    exit_all();
  } else if (key == QLatin1String("openprogram")) {
    setStatus(1, text::kOpening);
    ComDialSaveProgram.filter = text::kPgmFilter;
    ComDialSaveProgram.title = texts_.openTitle;
    ComDialSaveProgram.showOpen();
    ProgramFileName = ComDialSaveProgram.fileName;
    if (!ProgramFileName.isEmpty()) {
      readProgramFile(ProgramFileName.toStdString());
      setStatus(4, programPanelText(0));
    }
    FillFields();
    setStatus(1, QString());
  } else if (key == QLatin1String("saveprogram")) {
    setStatus(1, text::kSaving);
    ComDialSaveProgram.title = texts_.saveTitle;
    ComDialSaveProgram.filter = text::kPgmFilter;
    ComDialSaveProgram.showSave();
    ProgramFileName = ComDialSaveProgram.fileName;
    if (!ProgramFileName.isEmpty()) writeProgramFile(ProgramFileName.toStdString());
    setStatus(1, QString());
  } else if (key == QLatin1String("selection")) {
    returnToSelection();
  } else if (key == QLatin1String("lock")) {
    if (!refuseInSimulation()) Lock_HA();
  } else if (key == QLatin1String("load")) {
    if (!refuseInSimulation()) Write_HA(-1);
  } else if (key == QLatin1String("read")) {
    if (refuseInSimulation()) return;
    const int16_t code = Read_HA();
    FillFields();
    if (code == 0) {
      SuppressNotLoaded = true;
      display_values();
      SuppressNotLoaded = false;
    } else {
      AutoWrite = false;
    }
  } else if (key == QLatin1String("multicurve")) {
    if (MultiCurveMode) {
      button->setValue(false);
      MultiCurveMode = false;
      setStatus(2, text::kSingleCurve);
    } else {
      MultiCurveMode = true;
      button->setValue(true);
      setStatus(2, text::kMultiCurve);
      if (auto* b = Toolbar1->button(QStringLiteral("50_80"))) b->setValue(false);
      Show5080 = false;
      show_input_level_labels(true);
    }
    curveRedraw();
  } else if (key == QLatin1String("savecurve")) {
    modeller(InputLevel);
    const int side = s.ActiveEar == 1 ? 1 : 0;
    SavedCurves[side] = ResponseCurves[side];
    SavedInputLevel[side] = InputLevel;
    draw_FR_graph(s.ActiveEar);
  } else if (key == QLatin1String("50_80")) {
    if (Show5080) {
      Show5080 = false;
      button->setValue(false);
      show_input_level_labels(true);
      setStatus(2, MultiCurveMode ? text::kMultiCurve : text::kSingleCurve);
    } else {
      Show5080 = true;
      button->setValue(true);
      MultiCurveMode = false;
      if (auto* b = Toolbar1->button(QStringLiteral("multicurve"))) b->setValue(false);
      show_input_level_labels(false);
      setStatus(2, text::kCurve5080);
    }
    curveRedraw();
  } else if (key == QLatin1String("left")) {
    // The side shown keeps its program: only a real change swaps the kept programs.
    if (s.ActiveEar == 0) return;
    RightProgram = s.CurrentProgram;
    s.CurrentProgram = LeftProgram;
    select_side(0);
  } else if (key == QLatin1String("right")) {
    if (s.ActiveEar == 1) return;
    LeftProgram = s.CurrentProgram;
    s.CurrentProgram = RightProgram;
    select_side(1);
  } else if (key == QLatin1String("config_id")) {
    go_configID();
  } else if (key.startsWith(QLatin1String("prog")) && key.size() == 5 && key[4] >= QChar('1') &&
             key[4] <= QChar('4')) {
    switch_programs(static_cast<int16_t>(key[4].digitValue() - 1), true);
  } else if (key == QLatin1String("AutoTelecoilPgm")) {
    switch_programs(4, true);
    if (programSetup(s.ActiveEar == 1 ? 1 : 0).autoTelecoil) {
      if (auto* b = programButton(4)) b->setValue(true);
      for (int16_t p = 0; p < 4; ++p)
        if (auto* b = programButton(p)) b->setValue(false);
    }
  } else {
    otherKey(key);
  }
}

void FittingScreen::returnToSelection() { unload(fk::UnloadMode::Code); }

void FittingScreen::exit_all() {
  exiting_ = true;
  unload(fk::UnloadMode::Code);
  exiting_ = false;
  if (exitProgramHook()) {
    exitProgramHook()();
    return;
  }
  if (faderon::SelectionWindowLoaded()) faderon::SelectionWindow()->unload();
  fk::endProgram();
}

void FittingScreen::buildChrome(const std::vector<ToolDef>& tools,
                                const std::vector<MenuDef>& menus,
                                const std::vector<double>& panelWidths) {
  for (const auto& m : menus) {
    fk::MenuItem* top = addMenu(m.name + QStringLiteral("Top"), m.caption);
    int index = 0;
    for (const auto& item : m.items) {
      fk::MenuItem* mi = top->add(m.name, item.caption, index);
      if (m.name == QLatin1String("mnuhelp")) {
        mi->onClick = [this] { showAbout(); };
      } else if (item.button > 0) {
        const int button = item.button;
        mi->onClick = [this, button] {
          if (Toolbar1) Toolbar1_ButtonClick(Toolbar1->button(button));
        };
      }
      ++index;
    }
  }
  Toolbar1 = buildToolbar(this, tools);
  Toolbar1->onButtonClick = [this](fk::ToolbarButton* b) { Toolbar1_ButtonClick(b); };
  StatusBar1 = buildStatusBar(this, panelWidths);
}

void FittingScreen::showPresentSides() {
  const auto& s = faderon::State();
  auto* right = Toolbar1 ? Toolbar1->button(QStringLiteral("right")) : nullptr;
  auto* left = Toolbar1 ? Toolbar1->button(QStringLiteral("left")) : nullptr;
  if (right) right->setVisible(false);
  if (left) left->setVisible(false);
  if (left && s.LeftPresent) left->setVisible(true);
  if (right && s.RightPresent) right->setVisible(true);
}

void FittingScreen::onActivate() {
  // The edited program stays as shown: the program variables are reset when the screen loads.
  setCaption(QString::fromStdString(faderon::State().VersionText) + texts_.captionSuffix);
  showPresentSides();
}

void FittingScreen::onUnload(bool& cancel) {
  (void)cancel;
  auto& s = faderon::State();
  s.FaderonPositionX = static_cast<int32_t>(std::lround(fk::left(this)));
  s.FaderonPositionY = static_cast<int32_t>(std::lround(fk::top(this)));
  if (exiting_) return;
  if (showSelectionHook())
    showSelectionHook()();
  else
    faderon::ShowSelectionWindow();
}

}  // namespace screenkit
