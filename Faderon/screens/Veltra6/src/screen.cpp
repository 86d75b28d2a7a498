// Main_Veltra6_GUI: lifecycle, the Veltra6 driver calls of each section behind the shared
// procedures, the program files, the default records and the About box.
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/window_positions.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "programfiles/defaults.h"
#include "programfiles/program_files.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/texts.h"
#include "screenkit/value_texts.h"
#include "veltra6_dialogs/frm_veltra6_config.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"
#include "veltra6_screen/veltra6_texts.h"
#include "veltra6_screen/views.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>

namespace veltra6screen {
namespace {

using faderon::Records;
using faderon::State;
using screenkit::Section;

// One form slot, a function-local static created on the first call; Veltra6Screen and the
// registered callbacks all reach the screen through it.
fk::FormSlot<Main_Veltra6_GUI>& Slot() {
  static fk::FormSlot<Main_Veltra6_GUI> slot;
  return slot;
}

// The warning of a read whose parameters the driver converted from the other view.
QString convertedWarning(bool highLow) {
  // The texts swap with the view: with highLow true the message reads written from Classic and
  // converted to High-Low, and it asks to switch to classic mode and read again.
  const QString from = highLow ? QStringLiteral("Classic") : QStringLiteral("High-Low");
  const QString to = highLow ? QStringLiteral("High-Low") : QStringLiteral("Classic");
  const QString other = highLow ? QStringLiteral("classic") : QStringLiteral("High-Low");
  return "Warning: Parameters in device were written from " + from +
         " mode. When read into Faderon the parameters have been converted to " + to +
         " mode to display here. This results in some differences in the reponse." +
         " If you need the original settings, switch to " + other + " mode and read again.";
}

// Side 1 stays 1 and any other value, including negative ones, maps to 0, so record indexes stay
// within the two sides.
int sideOf(int16_t side) { return side == 1 ? 1 : 0; }

}  // namespace

// Puts default parameters, configuration and MDA into the records of both sides; the MDA default
// also takes the side index.
void Veltra6ResetParams() {
  auto& r = Records();
  programfiles::DefaultParams_Veltra6(r.Veltra6Params[0]);
  programfiles::DefaultParams_Veltra6(r.Veltra6Params[1]);
  programfiles::DefaultConfig_Veltra6(r.Veltra6Config[0]);
  programfiles::DefaultConfig_Veltra6(r.Veltra6Config[1]);
  programfiles::DefaultMDA_Veltra6(r.Veltra6MDA[0], 0);
  programfiles::DefaultMDA_Veltra6(r.Veltra6MDA[1], 1);
}

Main_Veltra6_GUI* Veltra6Screen() { return Slot().get(); }

void RegisterVeltra6Screen() {
  // Each callback looks the screen up again when it is called: one returns the form, one displays
  // the values and one fills the fields.
  faderon::RegisterScreen(12, {[]() -> fk::Form* { return Veltra6Screen(); },
                               [] { Veltra6Screen()->display_values(); },
                               [] { Veltra6Screen()->FillFields(); }});
  RegisterVeltra6MdaHost();
}

Main_Veltra6_GUI::Main_Veltra6_GUI()
    : screenkit::FittingScreen(QStringLiteral("Main_Veltra6_GUI"),
                               {QString(), QStringLiteral("Select an Veltra6 Program file"),
                                QStringLiteral("Save an Veltra6 Program"), QStringLiteral("Error #"),
                                QStringLiteral(" - Data Not Written"),
                                QStringLiteral("Read function is disabled while in Simulation Mode"),
                                QStringLiteral("Load function is disabled while in Simulation Mode"),
                                QStringLiteral("Lock function is disabled while in Simulation Mode")}) {
  rules_.sectionWords = true;
  rules_.correctionsSucceed = true;
  rules_.handInSimulation = true;
  rules_.configFirst = false;
  rules_.switchOnSideSelect = true;
  rules_.displayLeavesReady = true;
  rules_.perSideJustRead = true;
  rules_.readKey = {true, true, false};
  rules_.loadKey = {true, true, false};
  rules_.lockKey = {true, true, true};
  rules_.autoWrite = {true, false, false};
  // buildLayout creates every control, tsComp among them, so it runs before the wiring calls and
  // the tab handler below.
  buildLayout();
  wireTransducers();
  wireControls();
  wireCompression();
  wireHighLow();
  // The tabs select the side shown again, as its side key does.
  tsComp->onClick = [this] { runProgramStep([this] { select_side(State().ActiveEar, false); }); };
}

Main_Veltra6_GUI::~Main_Veltra6_GUI() = default;

void Main_Veltra6_GUI::onLoad() {
  auto& s = State();
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  // FormLoading stays raised and ScreenReady lowered for the whole set-up; both are set back only
  // at the end, just before the first paint.
  FormLoading = true;
  screenkit::fill_ramp_curve(ResponseCurves);
  AutoWrite = false;
  SavingFromConfigWindow = false;
  ScreenReady = false;
  ModelTransfer = true;
  JustRead = {false, false};
  // Every opening reads the active side again.
  screenkit::MarkBothSidesUnread();

  const auto& colours = screenkit::graphs::sixChannelColours();
  for (int i = 0; i < 12; ++i) {
    comboCompMode[i]->clear();
    for (const QString& m : screenkit::compressionModeItems()) comboCompMode[i]->addItem(m);
  }
  // Keys 0 and 1 are channel 1 of side 0 and side 1, since channel keys interleave the sides; both
  // start on list entry 6 once the lists are filled.
  comboCompMode[0]->setListIndex(6);
  comboCompMode[1]->setListIndex(6);
  for (int i = 0; i < 12; ++i) {
    // Colours go by channel: key i takes colour i / 2, so keys 4 and 5 (channel 3 of each side)
    // share colour 2.
    const fk::VbColor c = colours[static_cast<size_t>(i / 2)];
    for (fk::Fader* f : {vsldCR[i], SldrMPO[i], hsldTK[i], hsldExpTK[i], sldrHighGain[i], sldrLowGain[i]})
      fk::setBackColor(f, c);
    // Low gain gets its range of -10 to 0 again, with ends (0, -10).
    sldrLowGain[i]->setMin(-10);
    sldrLowGain[i]->setMax(0);
    sldrLowGain[i]->setEnds(0, -10);
    sldrLowGain[i]->setPositions(10);
    // Bold; three digits side by side at the channels' 360-twip pitch take a type below 10 points.
    for (fk::Label* l : {lblHighGainValue[i], lblLowGainValue[i]}) fk::setFont(l, l->font().family(), 7.5, true);
  }
  // layoutView runs after the fader set-up above, so the equaliser takes the view's height and
  // range before the colours below are set.
  layoutView();
  // Keys 1 to 12 and 13 to 24 repeat the same colours: key 15 gives ((15 - 1) % 12) / 2 = 1, as
  // key 3 does, so bands pair up on six colours.
  for (int i = 1; i <= 24; ++i) fk::setBackColor(vsldEQ[i], colours[static_cast<size_t>(((i - 1) % 12) / 2)]);
  cbInput->clear();
  for (const QString& in : inputItems()) cbInput->addItem(in);
  cbInput->setListIndex(1);
  cmdGetIt->setVisible(false);
  cmdSingleTone->setVisible(false);
  cmdAutofit->setVisible(false);
  init_settings();
  // In simulation mode the screen starts from default records; init_settings has already reset the
  // program numbers to 0 before select_side and switch_programs run.
  if (s.SimulationMode) Veltra6ResetParams();
  select_side(s.ActiveEar, true);
  switch_programs(s.CurrentProgram, false, true);
  MultiCurveMode = false;
  InputLevel = 50;
  // InputLevel 50 gives (50 - 30) / 5 = 4, the step under the "50" scale label.
  for (int side = 0; side < 2; ++side) InputLevelFader[side]->setValue((InputLevel - 30) / 5);
  OptGraphOutput[0]->setValue(true);
  OptGraphOutput[1]->setValue(true);

  faderon::RestoreWindowPosition(this, s.FaderonPositionX, s.FaderonPositionY);
  // The size is set again after the saved position has been restored.
  fk::setHeight(this, 11655);
  fk::setWidth(this, 15705);
  show();
  setStatus(2, screenkit::text::kSingleCurve);
  setStatus(4, screenkit::programPanelText(0));
  showPresentSides();
  layout_ratio_labels();
  label_EQ_bands();
  // After both sides were marked unread, only the active side counts as just read.
  JustRead[sideOf(s.ActiveEar)] = true;
  ScreenReady = true;
  FormLoading = false;
  Form_Paint();
}

void Main_Veltra6_GUI::init_settings() {
  auto& s = State();
  // The threshold faders of all twelve channel keys get a maximum of 15.
  for (int i = 0; i < 12; ++i) {
    for (fk::Fader* f : {hsldTK[i], hsldExpTK[i]}) {
      f->setMax(15);
      f->setPositions(6);
    }
  }
  for (int side = 0; side < 2; ++side) {
    ExpRatio[side]->setMax(3);
    ExpRatio[side]->setPositions(4);
    for (fk::Fader* f : {ExpAttack[side], ExpRelease[side]}) {
      f->setMax(7);
      f->setPositions(8);
    }
    for (fk::Fader* f : {MpoAttack[side], MpoRelease[side]}) {
      f->setMax(3);
      f->setPositions(4);
    }
  }
  AutoWrite = false;
  ScreenReady = false;
  Show5080 = s.useHighLowParadigm;
  CheckboxAutowrite->setVisible(false);
  // Outside simulation the auto-write box is cleared without raising its event, and auto-write
  // stays off.
  if (!s.SimulationMode) {
    CheckboxAutowrite->setValueSilently(0);
    AutoWrite = false;
  }
  // ActiveEar 0 presses the left key; any other value presses the right one.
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
  cmboHighLowValuesDisplayType->clear();
  for (const QString& t : highLowDisplayTypes()) cmboHighLowValuesDisplayType->addItem(t);
  const int16_t shown = s.HLgainValuesShowType;
  // A stored display type outside 0 to 2 falls back to entry 0, so both 3 and -1 show entry 0.
  cmboHighLowValuesDisplayType->setListIndex(shown >= 0 && shown <= 2 ? shown : 0);
  ckbxLowGain50orLinear->setValue(s.bLowGainValuesAtLinearThresh ? 1 : 0);
  LeftChannelKept = 0;
  RightChannelKept = 1;
  // The compression channel starts at the active side's parity, 0 for side 0 and 1 otherwise,
  // since channel keys interleave.
  CurrentCompressionChannel = s.ActiveEar == 0 ? 0 : 1;
  // Program numbers start at 0 on every init, whatever was stored.
  s.CurrentProgram = 0;
  LeftProgram = 0;
  RightProgram = 0;
}

void Main_Veltra6_GUI::layout_ratio_labels() {
  for (int i = 0; i < 12; ++i) {
    for (auto [l, f] : {std::pair{lblCR[i], vsldCR[i]}, std::pair{lblMPO[i], SldrMPO[i]}}) {
      l->setAlign(fk::Align::Center);
      fk::setWidth(l, 450);
      // Each label is centred under its fader, 450 wide: ratio fader 0 at 100, 400 wide, has its
      // centre at 300, so its label starts at 75, and the MPO fader at 3520 gives 3495.
      fk::setLeft(l, std::nearbyint(fk::left(f) + fk::width(f) / 2) - 225);
    }
  }
  // The range texts name the ends of the row of faders left of them.
  for (int side = 0; side < 2; ++side) {
    // Key 10 + side is the last channel of that side, the fader the range labels stand right of.
    for (auto [top, bottom, f] : {std::tuple{lblMinComp[side], lblMaxComp[side], vsldCR[10 + side]},
                                  std::tuple{lblMinMPO[side], lblMaxMPO[side], SldrMPO[10 + side]}}) {
      fk::tieToEnd(top, f, f->startValue());
      fk::tieToEnd(bottom, f, f->endValue());
    }
  }
}

void Main_Veltra6_GUI::onActivate() {
  auto& s = State();
  // At 12 twips per pixel the details and both equaliser frames move up to 40; at any other value
  // they keep their layout positions.
  if (s.ScreenTwipsPerPixelX == 12) {
    fk::setTop(FrameDetails, 40);
    fk::setTop(frameEgualizer[0], 40);
    fk::setTop(frameEgualizer[1], 40);
  }
  // Auto-write follows the checkbox, which is read again on every activation.
  AutoWrite = CheckboxAutowrite->value() == 1;
  showPresentSides();
}

void Main_Veltra6_GUI::Form_Paint() {
  // The model is computed for the current input level before the graphs are drawn.
  modeller(InputLevel);
  draw_FR_graph(State().ActiveEar);
  draw_IO_graph();
}

void Main_Veltra6_GUI::go_configID() {
  // The compression channel is saved before the dialog and put back after the repaint.
  const int16_t channel = CurrentCompressionChannel;
  ShowVeltra6Config(this);
  Form_Paint();
  CurrentCompressionChannel = channel;
}

// ---- Driver calls -------------------------------------------------------------------------

int16_t Main_Veltra6_GUI::setDriverSide(int16_t side) { return Driver().Set_RL_channel(side); }

void Main_Veltra6_GUI::beginRead(int16_t side) {
  const auto& r = Records();
  const int s = sideOf(side);
  // reading_ starts from the side's stored records, so a section the read does not fetch keeps its
  // stored values; commitRead copies back only what the flags mark.
  reading_ = ReadRecords{};
  reading_.classic = r.Veltra6Params[s];
  reading_.highLow = r.Veltra6HighLowParams[s];
}

int16_t Main_Veltra6_GUI::readSection(Section section, int16_t side, int32_t passCode,
                                      bool& passCodeRefused) {
  (void)side;
  const auto& d = Driver();
  const bool highLow = State().useHighLowParadigm;
  int16_t code = 0;
  switch (section) {
    case Section::Params:
      // A ReadParams code other than 0 or 89 ends the section; a code of 89 from the fetch counts
      // as success once the warning has been handled.
      code = d.ReadParams();
      if (code != 0 && code != 89) return code;
      if (highLow) {
        code = d.Get_paramsHighLowGain(1, &reading_.highLow);
        // Only parameters really fetched reach the Classic copy.
        if (code == 0 || code == 89) CopyHighLowToClassic(reading_.highLow, reading_.classic, true, 0);
      } else {
        code = d.Get_paramsClassic(1, &reading_.classic);
      }
      if (code == 89) {
        // A read for the aid's calibration shows nothing of the parameters it fetched.
        if (!readingCalibration())
          fk::msgBox(convertedWarning(highLow), fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Warning"));
        code = 0;
      }
      reading_.params = code == 0;
      return code;
    case Section::Config:
      code = d.ReadConfig();
      // Each step runs only if the one before returned 0, so configRead is set only when the read,
      // the fetch and the auto-save flag all succeed.
      if (code == 0) code = d.Get_config(1, &reading_.config);
      if (code == 0) code = d.Get_Auto_Save_Flag(&reading_.autoSave);
      reading_.configRead = code == 0;
      return code;
    case Section::Mda:
      code = d.ReadMDA();
      if (code == 0) {
        // The pass code is narrowed to 16 bits, and any non-zero fetch code sets passCodeRefused.
        code = d.Get_MDA(static_cast<int16_t>(passCode), 1, &reading_.mda);
        if (code != 0) passCodeRefused = true;
      }
      reading_.mdaRead = code == 0;
      return code;
  }
  return 0;
}

int16_t Main_Veltra6_GUI::finishRead(int16_t side) {
  (void)side;
  // Audio comes back on the current program before the active program is fetched; on failure the
  // fetch is skipped.
  int16_t code = Driver().Audio_on(State().CurrentProgram);
  if (code == 0) code = Driver().Get_active_program(&reading_.program);
  return code;
}

void Main_Veltra6_GUI::commitRead(int16_t side) {
  auto& r = Records();
  auto& s = State();
  const int i = sideOf(side);
  // High/Low parameters are stored only in that view, while the Classic copy is stored in both
  // views.
  if (reading_.params) {
    r.Veltra6Params[i] = reading_.classic;
    if (s.useHighLowParadigm) r.Veltra6HighLowParams[i] = reading_.highLow;
  }
  if (reading_.configRead) {
    r.Veltra6Config[i] = reading_.config;
    r.AutoSaveFlag[i] = reading_.autoSave;
  }
  if (reading_.mdaRead) r.Veltra6MDA[i] = reading_.mda;
  // A program outside 0 to 4 becomes 0; for example, a fetched 7 starts the screen on program 1.
  s.CurrentProgram = reading_.program >= 0 && reading_.program <= 4 ? reading_.program : 0;
  if (reading_.params && s.useHighLowParadigm && !readingCalibration()) show_highlow_ranges();
  // Clearing reading_ leaves no flag set for the next read.
  reading_ = ReadRecords{};
}

std::span<const screenkit::CalibrationWord> Main_Veltra6_GUI::calibrationWords() const {
  return screenkit::ConfigCalibrationWords<Veltra6_Config>();
}

std::vector<std::span<uint8_t>> Main_Veltra6_GUI::settingsRecords(int16_t side) {
  // Returns four byte views over the side's stored records: configuration, Classic parameters,
  // High/Low parameters and the auto-save flag.
  const int s = side == 1 ? 1 : 0;
  return {screenkit::recordBytes(Records().Veltra6Config[s]),
          screenkit::recordBytes(Records().Veltra6Params[s]),
          screenkit::recordBytes(Records().Veltra6HighLowParams[s]),
          screenkit::recordBytes(Records().AutoSaveFlag[s])};
}

int16_t Main_Veltra6_GUI::handConfig(int16_t side) {
  return Driver().Set_config(1, &Records().Veltra6Config[sideOf(side)]);
}

int16_t Main_Veltra6_GUI::handParams(int16_t side) {
  auto& r = Records();
  const int i = sideOf(side);
  if (State().useHighLowParadigm) {
    copy_classic_to_highlow(static_cast<int16_t>(i), false);
    const int16_t code = Driver().Set_paramsHighLowGain(1, &r.Veltra6HighLowParams[i]);
    // What the driver corrected is what the screen shows.
    if (code >= 90) copy_highlow_to_classic(static_cast<int16_t>(i), false);
    return code;
  }
  return Driver().Set_paramsClassic(1, &r.Veltra6Params[i]);
}

int16_t Main_Veltra6_GUI::handSection(Section section, int16_t side) {
  auto& r = Records();
  const int i = sideOf(side);
  switch (section) {
    case Section::Params: return handParams(side);
    case Section::Config: {
      int16_t code = handConfig(side);
      // The auto-save flag goes with a configuration taken as it was, on the plus variant.
      if (code == 0 && State().PlusVariant[static_cast<size_t>(i)])
        code = Driver().Set_Auto_Save_Flag(r.AutoSaveFlag[i]);
      return code;
    }
    case Section::Mda: return Driver().Set_MDA(1, &r.Veltra6MDA[i]);
  }
  return 0;
}

int16_t Main_Veltra6_GUI::handModel(int16_t side) {
  auto& r = Records();
  auto& s = State();
  const int i = sideOf(side);
  int16_t code = Driver().Set_config(1, &r.Veltra6Config[i]);
  // Set_config's code decides what follows: 0 or any code above 89 lets the parameters go, while 1
  // to 89 skips them.
  if (s.useHighLowParadigm) {
    copy_classic_to_highlow(static_cast<int16_t>(i), false);
    // As in the Classic view, a configuration the driver corrected still lets the parameters
    // go; only what was handed over is read back (an edit not sent is never overwritten).
    if (code == 0 || code > 89) {
      code = Driver().Set_paramsHighLowGain(1, &r.Veltra6HighLowParams[i]);
      // The Get's code replaces the Set's, so in this view LastResult holds the read-back code.
      code = Driver().Get_paramsHighLowGain(1, &r.Veltra6HighLowParams[i]);
      copy_highlow_to_classic(static_cast<int16_t>(i), false);
    }
    show_highlow_ranges();
  } else if (code == 0 || code > 89) {
    code = Driver().Set_paramsClassic(1, &r.Veltra6Params[i]);
  }
  // The hand-over's results are kept, not shown: the response is computed in any case.
  s.LastResult = code;
  // Always returns 0, so a failed hand-over does not stop the caller; the driver's code is kept
  // only in LastResult.
  return 0;
}

int16_t Main_Veltra6_GUI::loadToAid(int16_t pages, int16_t lockFlag) {
  (void)pages;
  // Passes -1 for parameters and configuration and 0 for the MDA, with the given lock flag.
  return faderon::LoadToAid_Veltra6(-1, -1, 0, lockFlag);
}

int16_t Main_Veltra6_GUI::loadSections(const screenkit::Sections& sections, int16_t pages) {
  (void)pages;
  // Each chosen section passes -1 and each other section 0, with a lock flag of 0.
  return faderon::LoadToAid_Veltra6(sections.params ? -1 : 0, sections.config ? -1 : 0,
                                    sections.mda ? -1 : 0, 0);
}

int16_t Main_Veltra6_GUI::lockAid() { return Driver().LockParams(); }

int16_t Main_Veltra6_GUI::lockSection(Section section) {
  switch (section) {
    case Section::Params: return Driver().LockParams();
    case Section::Config: return Driver().LockConfig();
    case Section::Mda: return Driver().LockMDA();
  }
  return 0;
}

int16_t Main_Veltra6_GUI::audioOn(int16_t program) { return Driver().Audio_on(program); }

int16_t Main_Veltra6_GUI::setActiveProgram(int16_t program) {
  return Driver().Set_active_program(program);
}

int16_t Main_Veltra6_GUI::responseCurve(int16_t level, screenkit::Curve& out) {
  Veltra6_Response r{};
  const int16_t code = Driver().Get_FR_array(level, &r);
  // The curve bytes are copied whatever code the driver returned, so out must hold at least sizeof
  // r.element bytes.
  std::memcpy(out.data(), r.element, sizeof r.element);
  return code;
}

screenkit::ProgramSetup Main_Veltra6_GUI::programSetup(int16_t side) const {
  const auto& c = Records().Veltra6Config[sideOf(side)];
  // Returns the program count and the auto-telecoil setting from the side's configuration; the
  // last value is always false here.
  return {c.number_of_programs, c.Auto_Telecoil_Enable != 0, false};
}

// ---- Program files ------------------------------------------------------------------------

void Main_Veltra6_GUI::readProgramFile(const std::string& path) {
  // Any result other than Done leaves the screen as it was.
  if (programfiles::ReadPgm_Veltra6(path, 0) != programfiles::PgmResult::Done) return;
  auto& s = State();
  // In the High/Low view, the file's High/Low parameters for the active side refresh its Classic
  // copy first.
  if (s.useHighLowParadigm) copy_highlow_to_classic(s.ActiveEar, true);
  // A file holds all five programs: the screen starts again on program 1.
  switch_programs(0, false, true);
}

void Main_Veltra6_GUI::writeProgramFile(const std::string& path) {
  // Writes format 2 in the High/Low view and 1 in Classic.
  programfiles::WritePgm_Veltra6(path, State().useHighLowParadigm ? 2 : 1);
}

void Main_Veltra6_GUI::programFileShown() { display_values(false); }

// ---- About --------------------------------------------------------------------------------

void Main_Veltra6_GUI::showAbout() {
  // The first callback runs Detect into a scratch identity record and takes the version from it
  // whatever code Detect returns; the second turns audio back on with the current program.
  showFirmwareAbout(
      [](int16_t& major, int16_t& minor) {
        auto& scratch = Records().Veltra6Detect[faderon::kScratchIdentity];
        const int16_t code = Driver().Detect(&scratch);
        major = scratch.AlgVer_Major;
        minor = scratch.AlgVer_Minor;
        return code;
      },
      [] { return Driver().Audio_on(State().CurrentProgram); });
}

}  // namespace veltra6screen
