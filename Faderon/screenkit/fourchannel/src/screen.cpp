// The opening, activation and closing of the four-channel screens, and what they take from
// the platform's settings.
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "formkit/geometry.h"
#include "screenkit/four_channel/four_channel_screen.h"
#include "screenkit/four_channel/trimmer_dialog.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/texts.h"
#include "screenkit/trimmer_pictures.h"
#include "screenkit/value_texts.h"

#include <map>

namespace screenkit {
namespace {

using faderon::State;

// The multi-curve buffers outlive the window, per screen.
struct KeptCurves {
  // Each field is copied into the screen on every load and copied back from the screen on every
  // unload, so a screen's multi-curve buffers and input levels survive closing and reopening its
  // window.
  SideCurves curves{};
  std::array<int16_t, 2> levels{};
};
// Entries are keyed by the screen's object name. The map's operator[] creates a zero-initialised
// entry the first time a name is seen, so the first opening of a screen loads zeroed curves and
// levels.
KeptCurves& Kept(const QString& screen) {
  static std::map<QString, KeptCurves> kept;
  return kept[screen];
}

}  // namespace

// An empty input list falls back to the four-channel input items. wireTransducers creates the
// selectors that init_settings uses through load_receiver_tables and load_mic_tables, so it has to
// run before the first onLoad.
FourChannelScreen::FourChannelScreen(const QString& name, ScreenTexts texts, FourChannelNames names,
                                     FourChannelVariant variant)
    : FittingScreen(name, std::move(texts)), names_(std::move(names)), variant_(std::move(variant)) {
  if (variant_.inputs.isEmpty()) variant_.inputs = fourch::inputSelectItems();
  texts_.captionSuffix = QStringLiteral(" - ") + names_.programmerTitle;
  texts_.lockedText = QStringLiteral("Program Locked into EEPROM");
  rules_.displayLeavesReady = true;
  rules_.sharedProgram = true;
  rules_.programOutsideToFirst = true;
  rules_.readKey = {true, false, false};  // the read key reads the parameters only
  buildLayout();
  wireControls();
  wireTransducers();
}

FourChannelScreen::~FourChannelScreen() { delete trimmer_.data(); }

// An opening reads the aid once: the side is shown first, then read.
void FourChannelScreen::onLoad() {
  auto& s = State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  fill_ramp_curve(ResponseCurves);
  // On a first opening these hold zeroes, because Kept creates an empty entry.
  SavedCurves = Kept(objectName()).curves;
  SavedInputLevel = Kept(objectName()).levels;
  AutoWrite = false;
  s.CurrentProgram = 0;
  LeftProgram = RightProgram = 0;
  TrimmerGridReady = false;
  // The flag is checked only after v, so load() is reached only when a variant exists and
  // trimmerDialog() does not return null.
  if (const TrimmerVariant* v = trimmerVariant(); v && v->loadWithScreen) trimmerDialog()->load();
  comboCompMode->clear();
  for (const QString& m : compressionModeItems()) comboCompMode->addItem(m);
  if (s.SimulationMode) resetBothSides();
  init_settings();
  // Every trimmer picture is reset to position 0 before its visibility is decided below.
  for (int t = 1; t <= kTrimmers; ++t) showTrimmer(t, 0);
  // The trimmers the aid does not have never show; the decode shows and hides the others.
  const TrimmerVariant* variant = trimmerVariant();
  // Without a variant the loop starts at 1 and hides every trimmer. With a two-column variant it
  // hides trimmers 3 to kTrimmers.
  for (int t = variant ? variant->columns + 1 : 1; t <= kTrimmers; ++t) {
    if (trimmer[t]) trimmer[t]->setVisible(false);
    if (LblTrim[t]) LblTrim[t]->setVisible(false);
  }
  MultiCurveMode = false;
  InputLevel = 50;
  InputLevelFader->setValue(4);

  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  fk::setWidth(this, 15720);
  fk::setHeight(this, 11220);
  show();
  OptGraphMode[1]->setValue(true);
  setStatus(2, text::kSingleCurve);
  setStatus(4, programPanelText(0));
  for (int16_t p = 0; p < 5; ++p) programButton(p)->setVisible(false);
  Toolbar1->button(QStringLiteral("trimmer"))->setVisible(true);
  showPresentSides();
  fill_cal_list();
  label_EQ_bands();
  select_side(s.ActiveEar, true, false);
  // In simulation the values are drawn from the model and SldrVCG stays usable. Otherwise SldrVCG
  // is disabled and the aid is read.
  if (s.SimulationMode) {
    SldrVCG->setEnabled(true);
    Form_Paint();
    display_values();
  } else {
    SldrVCG->setEnabled(false);
    Read_HA();
  }
  switch_programs(s.CurrentProgram, false, true);
  // ScreenReady was cleared by init_settings and is set again only here. Handlers that check it,
  // such as the transducer selections, therefore treat the whole load as not ready.
  ScreenReady = true;
}

void FourChannelScreen::init_settings() {
  AutoWrite = false;
  ScreenReady = false;
  Show5080 = false;
  // ActiveEar 1 means right. Any other value shows the left side.
  const bool right = State().ActiveEar == 1;
  Toolbar1->button(QStringLiteral("left"))->setValue(!right);
  Toolbar1->button(QStringLiteral("right"))->setValue(right);
  // The tables are loaded before the saved choices are selected in them.
  load_receiver_tables();
  load_mic_tables();
  select_saved_receiver();
  select_saved_mic();
}

void FourChannelScreen::onActivate() {
  FittingScreen::onActivate();
  // The title is written on every activation, so the shared state holds the title of the screen
  // activated last.
  State().ProgrammerTitle = names_.programmerTitle.toStdString();
}

void FourChannelScreen::onUnload(bool& cancel) {
  // The dialog is unloaded first. The curves are then kept, and the base unload gets the caller's
  // cancel flag last.
  if (trimmer_ && trimmer_->isLoaded()) trimmer_->unload();
  Kept(objectName()).curves = SavedCurves;
  Kept(objectName()).levels = SavedInputLevel;
  FittingScreen::onUnload(cancel);
}

void FourChannelScreen::Form_Paint() {
  modeller(InputLevel);
  drawGraphs();
}

// The canvas gets the picture for this trimmer and position, and the number is also kept in its
// "Picture" property. A missing canvas is ignored.
void FourChannelScreen::showTrimmer(int t, int position) {
  fk::Canvas* c = trimmer[t];
  if (!c) return;
  const int number = trimmerPictureNumber(t, position);
  c->setPicture(trimmerPicture(number));
  c->setProperty("Picture", number);
}

void FourChannelScreen::go_configID() { FittingScreen::otherKey(QStringLiteral("config_id")); }

// The dialog is created lazily and created again when it is absent or disposed. It looks faders up
// by trimRow(parameter), so the four faders must be listed in kTrimParams order: High Cut, Low
// Cut, threshold, MPO.
FrmTrimmer* FourChannelScreen::trimmerDialog() {
  const TrimmerVariant* v = trimmerVariant();
  if (!v) return nullptr;
  if (!trimmer_ || trimmer_->isDisposed()) {
    TrimmerScreen ts;
    ts.form = this;
    ts.faders = {SldrHigh_Cut, SldrLow_Cut, hsldTK1, SldrMPO};
    ts.pictures = &trimmer;
    ts.labels = &LblTrim;
    ts.gridReady = &TrimmerGridReady;
    ts.display_values = [this] { display_values(); };
    ts.showPicture = [this](int t, int position) { showTrimmer(t, position); };
    trimmer_ = new FrmTrimmer(*v, std::move(ts));
    trimmer_->setDeleteOnUnload(true);
  }
  return trimmer_.data();
}

void FourChannelScreen::otherKey(const QString& key) {
  // The trimmer key opens the dialog only when a variant exists. Otherwise it goes to the base
  // handler like any other key.
  if (key == QLatin1String("trimmer") && trimmerVariant()) {
    trimmerDialog()->show();
    return;
  }
  FittingScreen::otherKey(key);
}

// The decode sets mapped faders: their values go into the records as the trimmers say, with no
// refresh of its own (display_values refreshes next).
void FourChannelScreen::afterFillFields() {
  // This is set even without a variant, so a dialog activated later draws the decoded grid instead
  // of resetting every trimmer to unassigned.
  TrimmerGridReady = true;
  if (!trimmerVariant()) return;
  const bool ready = ScreenReady;
  // While the decode moves faders, handlers that check ScreenReady see it as false. The earlier
  // value is put back afterwards.
  ScreenReady = false;
  decodingTrimmers_ = true;
  trimmerDialog()->decode_trimmer_condition(true);
  decodingTrimmers_ = false;
  ScreenReady = ready;
}

ProgramSetup FourChannelScreen::programSetup(int16_t side) const {
  // Side 1 reads the right-hand record and any other side reads index 0. A missing field gives 0
  // programs.
  const int16_t* count = fieldOf(FourChannelSetting::NumberOfPrograms, side == 1 ? 1 : 0);
  return {count ? *count : int16_t{0}, false, false};
}

}  // namespace screenkit
