// The program controls of the twin screen: every fader, option, list and box with its
// handler, what the records show on them (FillFields), the threshold labels, the adjust-all
// up-downs, the volume-control group, and the platform's driver calls behind the kit.
#include "faderon/state.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/graphs/eq_bands.h"
#include "screenkit/graphs/scale.h"
#include "screenkit/tool_dialogs.h"
#include "screenkit/value_texts.h"
#include "screenkit/volume_control.h"
#include "zk3_screen/main_zk3_gui.h"
#include "zk3_screen/twin_platform.h"

#include <algorithm>
#include <vector>

namespace zk3screen {
namespace {

using faderon::State;

// input_mux of the input options (index = option) and of the directional options.
constexpr int16_t kInputOf[4] = {1, 4, 0, 2};
constexpr int16_t kDirectionalFirst = 4;

}  // namespace

int Main_ZK3_GUI::side() const { return State().ActiveEar == 1 ? 1 : 0; }

int16_t Main_ZK3_GUI::program() const {
  const int16_t p = State().CurrentProgram;
  return p >= 0 && p <= 3 ? p : 0;
}

int16_t& Main_ZK3_GUI::param(int p) { return platform_.device->param(side(), p, program()); }

bool Main_ZK3_GUI::outputMode() const { return OptGraphMode[1] && OptGraphMode[1]->value(); }

void Main_ZK3_GUI::wireControls() {
  // A fader's label follows its value; the value is stored (and the model refreshed) only
  // when the user moved it, not while the record is shown.
  const auto store = [this](int p, fk::Fader* f, std::function<void()> label = {}) {
    return [this, p, f, label] {
      if (label) label();
      if (filling_) return;
      param(p) = static_cast<int16_t>(f->value());
      process_sldr_changes();
    };
  };

  for (int i = 0; i < 4; ++i) {
    OptInputMUX[i]->onClick = [this, i] {
      if (filling_) return;
      param(kInputMux) = kInputOf[i];
      FraDirectMode->setVisible(i == 1);
      if (i == 1)
        for (int d = 0; d < 3; ++d) OptDirMode[d]->setValueSilently(d == 0);
      process_sldr_changes();
    };
  }
  for (int d = 0; d < 3; ++d) {
    OptDirMode[d]->onClick = [this, d] {
      if (filling_) return;
      param(kInputMux) = static_cast<int16_t>(kDirectionalFirst + d);
      process_sldr_changes();
    };
  }
  // The preamplifier also hands the whole parameter record to the driver.
  SldrPAG->onChange = [this] {
    if (filling_) return;
    param(kPreampGain) = static_cast<int16_t>(SldrPAG->value());
    State().LastResult = platform_.device->setParams(side());
    process_sldr_changes();
  };
  fk::Fader* ratios[4] = {vsldCR1, vsldCR2, vsldCR3, vsldCR4};
  for (int c = 0; c < 4; ++c) ratios[c]->onChange = store(kRatioA + c, ratios[c]);
  // A threshold is stored whenever the user changes it (drag, keys, wheel), and on press and
  // release as well.
  for (int c = 0; c < 4; ++c) {
    fk::Fader* f = hsldTK[c];
    f->onChange = [this, c] {
      if (filling_) {
        lblTK[c]->setCaption(screenkit::zk::thresholdText(hsldTK[c]->value()));
        return;
      }
      show_TK_label(c);
    };
    f->onPress = [this, c] { show_TK_label(c); };
    f->onRelease = [this, c] { show_TK_label(c); };
  }
  comboCompMode->onClick = [this] {
    if (filling_ || comboCompMode->listIndex() < 0) return;
    param(kTimeConstant) = static_cast<int16_t>(comboCompMode->listIndex());
    markChanged();
  };
  hsldEXP->onChange = store(kParamEleven, hsldEXP, [this] {
    const int v = hsldEXP->value();
    if (v >= 0 && v < platform_.paramElevenTexts.size()) lblExpTK->setCaption(platform_.paramElevenTexts[v]);
    lblExpTK->repaint();
  });
  for (int b = 1; b <= 12; ++b) {
    fk::Fader* f = vsldEQ[b];
    f->onChange = [this, f, b] {
      if (!ScreenReady || filling_) return;
      param(kBeq1 + b - 1) = static_cast<int16_t>(f->value());
      process_sldr_changes();
    };
  }
  SldrMainGain->onChange = store(kMatrixGain, SldrMainGain, [this] {
    lblMatrixGain->setCaption(screenkit::fourch::matrix_gain_text(SldrMainGain->value()));
    lblMatrixGain->repaint();
  });
  SldrMPO->onChange = store(kMpoLevel, SldrMPO, [this] {
    lblMPOFaderon->setCaption(screenkit::zk::mpoText(SldrMPO->value()));
    lblMPOFaderon->repaint();
  });
  chkFBEnable->onClick = [this] {
    if (filling_) return;
    param(kFbc) = chkFBEnable->value() != 0 ? 1 : 0;
    markChanged();
  };
  for (int i = 0; i < 2; ++i) {
    OptVCMode[i]->onClick = [this, i] {
      if (filling_) return;
      platform_.device->vcMap(side()) = static_cast<int16_t>(i);
      display_values();
    };
  }
  // The ZK3 volume fader (usable in simulation only); ZK2's only shows the record.
  if (platform_.rockerVc) {
    SldrVCG->onChange = [this] {
      if (filling_) return;
      platform_.device->vcPos(side()) = static_cast<int16_t>(SldrVCG->value());
      process_sldr_changes();
      Display_VC_Settings(false);
    };
  }
  CheckboxAutowrite->onClick = [this] { AutoWrite = CheckboxAutowrite->value() != 0; };
  // A correction of the graph alone: no setting of the aid changes.
  chkOpenEar->onClick = [this] { refreshWithoutNotice(); };

  udAdjAllEq->onChange = [this] {
    std::vector<fk::Fader*> group;
    for (int b = 1; b <= 12; ++b) group.push_back(vsldEQ[b]);
    adjustAll(udAdjAllEq, group, kBeq1, screenkit::fourch::eq_row_step(udAdjAllEq->value()), false);
  };
  udAdjAllCompRatio->onChange = [this] {
    adjustAll(udAdjAllCompRatio, {vsldCR1, vsldCR2, vsldCR3, vsldCR4}, kRatioA,
              screenkit::fourch::ratio_row_step(udAdjAllCompRatio->value()), false);
  };
  udAdjAllTk->onChange = [this] {
    adjustAll(udAdjAllTk, {hsldTK[0], hsldTK[1], hsldTK[2], hsldTK[3]}, kThresholdA,
              udAdjAllTk->value() > 0 ? 1 : -1, true);
  };

  for (int i = 0; i < 2; ++i) {
    OptGraphMode[i]->onClick = [this] {
      modeller(InputLevel);
      draw_FR_graph(State().ActiveEar);
      draw_IO_graph();
    };
  }
  InputLevelFaderon->onChange = [this] {
    InputLevel = screenkit::graphs::inputLevelOfFader(InputLevelFaderon->value());
    LbLInputLevel->setCaption(QStringLiteral("Input = ") + QString::number(InputLevel));
    modeller(InputLevel);
    draw_FR_graph(State().ActiveEar);
  };

  cmdCopy->onClick = [this] {
    screenkit::openToolDialog(screenkit::ToolDialog::Copy, this);
    Form_Paint();
  };
  cmdDetect->onClick = [this] { cmdDetect_Click(); };
  cmdSTT->onClick = [this] { cmdSTT_Click(); };
  CmdSaveFRArray->onClick = [this] { CmdSaveFRArray_Click(); };
}

// One click: every fader of the group one step (each stops at its end), every field from its
// fader, the up-down back at 0, then one refresh.
void Main_ZK3_GUI::adjustAll(fk::UpDown* ud, const std::vector<fk::Fader*>& group, int first, int step,
                             bool thresholds) {
  if (!ScreenReady || filling_) return;
  ScreenReady = false;
  for (fk::Fader* f : group) f->setValue(f->value() + step);
  for (size_t i = 0; i < group.size(); ++i) param(first + static_cast<int>(i)) = static_cast<int16_t>(group[i]->value());
  ud->setValueSilently(0);
  ScreenReady = true;
  if (thresholds)
    for (int c = 0; c < 4; ++c) lblTK[c]->setCaption(screenkit::zk::thresholdText(hsldTK[c]->value()));
  process_sldr_changes();
}

void Main_ZK3_GUI::show_TK_label(int channel) {
  if (channel < 0 || channel > 3) return;
  param(kThresholdA + channel) = static_cast<int16_t>(hsldTK[channel]->value());
  lblTK[channel]->setCaption(screenkit::zk::thresholdText(hsldTK[channel]->value()));
  process_sldr_changes();
}

void Main_ZK3_GUI::show_all_TK_labels() {
  for (int c = 0; c < 4; ++c) show_TK_label(c);
}

void Main_ZK3_GUI::label_EQ_bands() {
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setToolTip(screenkit::graphs::eqBandTooltip(b));
}

void Main_ZK3_GUI::showInput(int16_t mux) {
  for (int i = 0; i < 4; ++i) OptInputMUX[i]->setValueSilently(false);
  for (int d = 0; d < 3; ++d) OptDirMode[d]->setValueSilently(false);
  FraDirectMode->setVisible(false);
  switch (mux) {
    case 0: OptInputMUX[2]->setValueSilently(true); break;
    case 1:
    case 3: OptInputMUX[0]->setValueSilently(true); break;
    case 2: OptInputMUX[3]->setValueSilently(true); break;
    case 4:
    case 5:
    case 6:
      OptInputMUX[1]->setValueSilently(true);
      OptDirMode[mux - kDirectionalFirst]->setValueSilently(true);
      FraDirectMode->setVisible(true);
      break;
    default: break;  // no option for an unknown input
  }
}

// Every control and label from the edited program of the active side. A value outside a
// control's range shows clamped and stays in the record; an input of 3 is shown as the
// omnidirectional microphone, whose option stores 1.
void Main_ZK3_GUI::FillFields() {
  filling_ = true;
  const int16_t mux = param(kInputMux);
  showInput(mux);
  if (mux == 3) param(kInputMux) = 1;
  const auto set = [](fk::Fader* f, int v) {
    f->setValueSilently(v);
    if (f->onChange) f->onChange();  // its label, nothing stored
  };
  set(SldrPAG, param(kPreampGain));
  set(SldrMainGain, param(kMatrixGain));
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setValueSilently(param(kBeq1 + b - 1));
  for (int c = 0; c < 4; ++c) set(hsldTK[c], param(kThresholdA + c));
  fk::Fader* ratios[4] = {vsldCR1, vsldCR2, vsldCR3, vsldCR4};
  for (int c = 0; c < 4; ++c) set(ratios[c], param(kRatioA + c));
  set(SldrMPO, param(kMpoLevel));
  set(hsldEXP, param(kParamEleven));
  if (comboCompMode->listCount() > 0)
    comboCompMode->setListIndexSilently(std::clamp<int>(param(kTimeConstant), 0, comboCompMode->listCount() - 1));
  chkFBEnable->setValueSilently(param(kFbc) != 0 ? 1 : 0);
  filling_ = false;
}

// The volume group: the fader at the record's position, then the group by the map word.
void Main_ZK3_GUI::showSettings() { Display_VC_Settings(true); }

void Main_ZK3_GUI::Display_VC_Settings(bool moveFader) {
  const TwinDevice& d = *platform_.device;
  const int e = side();
  const bool wasFilling = filling_;
  filling_ = true;
  const int16_t map = d.vcMap(e);
  const bool present = platform_.rockerVc ? map != 0 : map != 0 && map != 2;
  const bool rocker = platform_.rockerVc && State().RockerVC;
  const screenkit::VolumeControlKind* kind =
      platform_.rockerVc ? screenkit::zk3VcKind(rocker) : screenkit::zk1VcKind(1);
  const bool linear = platform_.rockerVc ? present : map == 1;
  OptVCMode[0]->setValueSilently(!linear);
  OptVCMode[1]->setValueSilently(linear);
  // ZK2's map word 2 leaves the group as it was.
  if (platform_.rockerVc || map != 2) FrameVCG->setVisible(present);
  if (present) {
    OptVCMode[1]->setCaption(rocker ? QStringLiteral("Rocker") : QStringLiteral("Linear"));
    LabelVCGBottom->setCaption(QString::fromLatin1(kind->bottomText));
    LabelVCGMiddle->setCaption(QString::fromLatin1(kind->middleText));
    const int position = moveFader ? d.vcPos(e) : SldrVCG->value();
    const int v = screenkit::applyVcKind(*SldrVCG, *kind, position);
    VcSettingDb = kind->settingDb(v);
  } else if (moveFader) {
    SldrVCG->setValueSilently(d.vcPos(e));
  }
  LabelVCGSetting->setCaption(kind->settingText(VcSettingDb));
  filling_ = wasFilling;
}

// The ZK3 volume fader moves only in simulation, where nothing reaches an aid.
void Main_ZK3_GUI::enable_VC_fader() {
  if (!platform_.rockerVc) return;
  if (!State().SimulationMode) {
    SldrVCG->setEnabled(false);
    return;
  }
  SldrVCG->setEnabled(true);
  Display_VC_Settings(true);
}

// ---- The platform's driver calls behind the kit -----------------------------------------------

int16_t Main_ZK3_GUI::setDriverSide(int16_t side) { return platform_.device->setSide(side); }

// Detection (its result only kept), then the whole aid; the aid's active program becomes the
// edited one.
int16_t Main_ZK3_GUI::readAid(int16_t side, int16_t program) {
  State().LastResult = platform_.device->detect(side);
  const int16_t code = platform_.device->read(side, program);
  if (code == 0) State().CurrentProgram = program;
  return code;
}

int16_t Main_ZK3_GUI::handConfig(int16_t side) { return platform_.device->setConfig(side); }
std::span<const screenkit::CalibrationWord> Main_ZK3_GUI::calibrationWords() const {
  return platform_.device->calibrationWords();
}
screenkit::CalibrationWord Main_ZK3_GUI::calibrationGuardWord() const {
  return platform_.device->calibrationGuardWord();
}
std::vector<std::span<uint8_t>> Main_ZK3_GUI::settingsRecords(int16_t side) {
  return platform_.device->settingsRecords(side);
}
int16_t Main_ZK3_GUI::handParams(int16_t side) { return platform_.device->setParams(side); }
int16_t Main_ZK3_GUI::loadToAid(int16_t pages, int16_t lockFlag) { return platform_.device->loadToAid(pages, lockFlag); }
int16_t Main_ZK3_GUI::lockAid() { return platform_.device->lock(); }
int16_t Main_ZK3_GUI::audioOn(int16_t program) {
  (void)program;
  return platform_.device->audioOn();
}
int16_t Main_ZK3_GUI::setActiveProgram(int16_t program) { return platform_.device->setActiveProgram(program); }

void Main_ZK3_GUI::afterDeviceFailure(screenkit::DeviceOp op) {
  (void)op;
  (void)platform_.device->lastInterfaceError();
}

screenkit::ProgramSetup Main_ZK3_GUI::programSetup(int16_t side) const {
  return {platform_.device->numberOfPrograms(side), false, platform_.device->programSwitchMode(side) != 0};
}

void Main_ZK3_GUI::writeDefaultRecords() { platform_.device->writeDefaults(); }

// The readers hand the records to the driver and show them again through the redraw hook.
void Main_ZK3_GUI::readProgramFile(const std::string& path) { platform_.device->readProgramFile(path); }
void Main_ZK3_GUI::writeProgramFile(const std::string& path) { platform_.device->writeProgramFile(path); }

}  // namespace zk3screen
