// The skeleton every fitting screen shares: one form showing one side and one program at a
// time, a keyed toolbar, four status panels, and the shared procedures that read, load and
// lock the aid, compute the model, switch sides and programs and dispatch the toolbar keys.
//
// A screen derives from FittingScreen, builds its controls, and supplies what is its own:
// the driver calls on its records (the Platform part below), how its records reach its
// controls (FillFields, showSettings), its graphs (drawGraphs) and its dialogs.
//
// Shared state (per screen): ScreenReady silences the model refresh while controls are set
// from code; SuppressNotLoaded keeps the outcome of a read through the refresh that follows;
// AutoWrite loads every change the fitter makes at once.
//
// A fitter's change is told where it enters (formkit/input.h): a refresh that the user's input
// on one of the screen's own controls runs (not a key: keys and menus run the program's steps).
// It always shows the not-loaded notice, or with auto-write on is loaded once when the input
// ends. Every other refresh is the program's own: it keeps the status as the one-shots above
// say, and loads nothing.
#pragma once

#include "formkit/controls.h"
#include "formkit/dialogs.h"
#include "formkit/form.h"
#include "formkit/toolbar.h"
#include "screenkit/graphs/channel_profile.h"
#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"
#include "screenkit/texts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace screenkit {

struct ToolDef;
struct MenuDef;

inline constexpr int kCurvePoints = 65;
using Curve = std::array<float, kCurvePoints>;
using SideCurves = std::array<Curve, 2>;

// Each side's curve as the ramp k / 8 (k = 0 to 64): what a graph shows before any model run.
void fill_ramp_curve(SideCurves& curves);

// The aid-wide settings that decide the program buttons and the program-switch alert.
struct ProgramSetup {
  int16_t numberOfPrograms = 0;  // 0 to 3: one to four programs
  bool autoTelecoil = false;     // the aid has the automatic-telecoil program (4)
  bool staticSwitch = false;     // the aid's program switch is static
};

// Texts and program-file procedures of a platform.
struct ScreenTexts {
  QString captionSuffix;  // after VersionText on activation, e.g. " - Veltra 8"
  QString openTitle;      // program-file dialogs
  QString saveTitle;
  // Failure boxes of reading ("Read Error #", a platform may say "Error #") and the panel
  // tail of a write failing with a code of its own.
  QString readBoxPrefix = QStringLiteral("Read Error #");
  QString writeOtherTail = QStringLiteral(" - No Program Written");
  // The refusals of the device keys in simulation.
  QString refuseRead = text::kSimulationRefusal;
  QString refuseLoad = text::kSimulationRefusal;
  QString refuseLock = text::kSimulationRefusal;
  // The outcome of a lock (without section words).
  QString lockedText = text::kLocked;
  // The failure boxes of reading, loading and locking: their title, the words after their
  // first line per operation, and whether a box is shown at all (the panel always is).
  QString failureTitle = text::kErrorTitle;
  FailureDetail readDetail = FailureDetail::Default;
  FailureDetail writeDetail = FailureDetail::Default;
  FailureDetail lockDetail = FailureDetail::Default;
  bool failureBox = true;
  // Per operation (with failureBox): a platform whose read or lock shows no box of its own.
  bool readFailureBox = true;
  bool lockFailureBox = true;
  // The first words of a write failure's box.
  QString writeBoxPrefix = QStringLiteral("Write Error #");
};

// The sections of an aid that reading, loading and locking work on.
enum class Section { Params, Config, Mda };
struct Sections {
  bool params = false;
  bool config = false;
  bool mda = false;
  bool has(Section s) const {
    return s == Section::Params ? params : s == Section::Config ? config : mda;
  }
};

// A word of a side's records that belongs to the aid, not to a fitting (microphone
// calibration, directional spacing, calibration input: measured at the factory or by
// Beamtrim): `record` indexes the platform's settingsRecords, offset and size are in bytes.
struct CalibrationWord {
  size_t record;
  size_t offset;
  size_t size;
};
#define SCREENKIT_CALIBRATION_WORD(record, Type, member) \
  screenkit::CalibrationWord { record, offsetof(Type, member), sizeof(Type::member) }
// The usual ones: Dir_Spacing, Mic_Cal and Cal_Input of the configuration record (record 0).
template <class Config>
std::span<const CalibrationWord> ConfigCalibrationWords() {
  static constexpr CalibrationWord kWords[] = {SCREENKIT_CALIBRATION_WORD(0, Config, Dir_Spacing),
                                               SCREENKIT_CALIBRATION_WORD(0, Config, Mic_Cal),
                                               SCREENKIT_CALIBRATION_WORD(0, Config, Cal_Input)};
  return kWords;
}

// A record as the bytes it occupies.
template <class R>
std::span<uint8_t> recordBytes(R& record) {
  return {reinterpret_cast<uint8_t*>(&record), sizeof record};
}

// How a platform's device procedures and refreshes behave where the screens differ.
struct ScreenRules {
  // Outcome texts name the sections ("Read OK: Programs, Config ", "Programs, Config  LOADED
  // into Hearing Aid"); otherwise the fixed program texts.
  bool sectionWords = false;
  // A handed record that the driver corrected and stored (results 90 and above) counts as
  // handed; it is loaded, shown again and the correction named.
  bool correctionsSucceed = false;
  // Write_HA hands the records to the driver also in simulation (nothing is loaded).
  bool handInSimulation = false;
  // The records are handed over in the order configuration, parameters (else parameters,
  // configuration, manufacturer data).
  bool configFirst = true;
  // select_side switches the aid to the side's program (which shows the side).
  bool switchOnSideSelect = false;
  // display_values leaves the screen ready for the user's changes.
  bool displayLeavesReady = false;
  // A redisplay (display_values) keeps SuppressNotLoaded for the refresh after it.
  bool displayKeepsReadOutcome = false;
  // A read marks the side (JustRead) instead of the screen-wide SuppressNotLoaded.
  bool perSideJustRead = false;
  Sections readKey{true, true, false};
  Sections loadKey{true, true, false};
  Sections lockKey{true, false, false};
  Sections autoWrite{true, true, false};
  // The side keys keep one edited program for both sides (else each side keeps its own).
  bool sharedProgram = false;
  // display_values takes an edited program outside 0 to 4 as program 1.
  bool programOutsideToFirst = false;
  // A read refused for its pass code shows its error box (else the panel and the result
  // only: the caller reports it).
  bool passCodeRefusalBox = true;
  // A failed read's box gives the panel text for codes 1, 2, 6 and 8 (else the code's text
  // for every code).
  bool readBoxPanelText = true;
  // display_values makes an edited program whose button is hidden (beyond the program
  // count, after a copy or a file) program 1, edited and active.
  bool hiddenProgramToFirst = false;
  // display_values always shows "prog1", and a program count outside 0 to 3 leaves the
  // program buttons as they are (else such a count shows none of "prog1" to "prog4").
  bool programButtonsKeptOutsideCount = false;
  // A failed model step is kept in LastResult only (no box).
  bool silentModelErrors = false;
  // The input/output graph is drawn also when a model run fails: the values from the failed
  // level on are 0 (else a failed first run leaves the graph as it was).
  bool ioGraphZeroAfterFailure = false;
  // The save key puts status panel 1 back as it was before (else leaves it empty).
  bool saveRestoresStatus = false;
  // The static-switch alert names the program shown before the switch (else the one switched
  // to).
  bool alertNamesShownProgram = false;
};

// The words of one section in an outcome text, by the sections asked for ("Programs, ",
// "Config and ", "MDA ").
QString sectionWord(DeviceOp op, Section section, const Sections& asked);

// ---- Writes to an aid the screen has not read ---------------------------------------------
// Such an aid holds settings the screen never showed; a write would replace them unseen.
// Each side's parameters and configuration count as seen on their own: read from the aid, or
// written to it from what the screen shows, since the last detection or opening of the screen.
// A side whose two sections are seen is read (LeftRead, RightRead).

enum class WriteAct { Load, Lock };
// What Write_HA and Lock_HA return when the user declined the write (nothing was sent).
inline constexpr int16_t kWriteDeclined = -1;
// The parameters and the configuration.
inline constexpr Sections kSettings{true, true, false};

// The side's aid is present (outside simulation) and a section of `sections` (parameters,
// configuration) is unseen on it.
bool SideUnread(int16_t side, const Sections& sections = kSettings);
// The question asked before such a write: "The right aid has not been read. Loading would
// replace its settings with those shown on the screen. Load anyway?"
QString unreadWriteQuestion(int16_t side, WriteAct act);
// The side every write goes to: the one handed to the driver (RLChannel), whatever side the
// screen shows.
int16_t WrittenSide();
// Before a write of `sections` to the written side: when one of them is unseen, the question
// (Yes / No, No the default). A lock makes all the aid holds permanent: it asks while either
// section is unseen. True when the write may go on.
bool ConfirmUnreadWrite(WriteAct act, const Sections& sections = kSettings);
// After a write of `sections` to the side succeeded: the aid holds what the screen shows of
// them, as after a read.
void MarkSideWritten(int16_t side, const Sections& sections = kSettings);
// The sections of a read that succeeded are seen.
void MarkSectionsRead(int16_t side, const Sections& sections);
// After a read or write of the side failed or was refused: the aid may hold anything (or be
// another aid); both sections are unseen.
void MarkSideUnread(int16_t side);
// Both sides unread (the records no longer stand for what the aids hold).
void MarkBothSidesUnread();

class FittingScreen : public fk::Form {
 public:
  FittingScreen(const QString& name, ScreenTexts texts);
  ~FittingScreen() override;

  // ---- Controls every screen has ----------------------------------------------------------
  fk::Toolbar* Toolbar1 = nullptr;
  fk::StatusBar* StatusBar1 = nullptr;
  fk::FileDialog ComDialSaveProgram;

  // ---- Screen state -----------------------------------------------------------------------
  bool ScreenReady = false;
  bool SuppressNotLoaded = false;
  bool AutoWrite = false;
  bool MultiCurveMode = false;
  bool Show5080 = false;
  int16_t InputLevel = 50;
  // Input level of each side's saved curve, so that each side's gain display is right.
  std::array<int16_t, 2> SavedInputLevel{};
  int16_t LeftProgram = 0;
  int16_t RightProgram = 0;
  // Per side: the next refresh of that side shows no not-loaded notice (set after a read).
  std::array<bool, 2> JustRead{};
  // Set while the configuration dialog refreshes the screen: no not-loaded notice.
  bool SavingFromConfigWindow = false;
  // The model step hands the records to the driver before it computes (cleared while graphs
  // compute further curves from records already handed over).
  bool ModelTransfer = true;
  QString ProgramFileName;
  SideCurves ResponseCurves{};
  SideCurves SavedCurves{};

  // ---- Shared procedures ------------------------------------------------------------------
  // Reads the sections of the current side (passCode: the manufacturer data area's); 0 on
  // success and in simulation, else the failing code. The side's records change only when
  // the whole read succeeded. Without section words, a read of the manufacturer data area
  // alone says "Read MDA OK" and shows the records again only when it read the parameters.
  int16_t Read_HA(const Sections& sections, int32_t passCode = 0);
  int16_t Read_HA() { return Read_HA(rules_.readKey); }
  // Hands the sections' records to the driver and loads them (pages -1 all, -2 changed)
  // into the aid. A refused record stops it before anything is loaded. Returns the outcome
  // (0 success; a correction in simulation, where nothing is loaded; kWriteDeclined when the
  // side is unread and the user declined).
  int16_t Write_HA(const Sections& sections, int16_t pages = -1);
  int16_t Write_HA(int16_t pages) { return Write_HA(rules_.loadKey, pages); }
  // Stores the sections loaded in the aid's memory and turns the audio on. Returns the
  // outcome (kWriteDeclined as Write_HA).
  int16_t Lock_HA(const Sections& sections);
  int16_t Lock_HA() { return Lock_HA(rules_.lockKey); }
  // Computes the active side's response at the input level (no device input or output).
  void modeller(int16_t level);
  // Side and program buttons (panel 4 naming the program shown), curve-mode buttons, the
  // screen's own settings, then one refresh (onRead: right after a read, so that refresh shows
  // no not-loaded notice).
  void display_values(bool onRead = false);
  // Makes `program` the edited one (alert for a static switch when asked; sendToAid switches
  // the aid to it).
  void switch_programs(int16_t program, bool showAlert, bool sendToAid = true);
  // Makes the side the edited one (each side keeps its program, exchanged only when the side
  // changes), shows its frames, selects it on the driver and reads it once, before anything
  // shows it, when it is present and unread (readConfig: with its configuration; readUnread
  // false: shows it only, the opening reads it afterwards).
  void select_side(int16_t side, bool readConfig = true, bool readUnread = true);
  // Sets every text that follows a fader of the shown side from the fader's value (after
  // FillFields, which display_values runs). A screen whose FillFields sets those texts itself
  // (its handlers storing nothing while it fills) replaces it.
  virtual void refreshFaderTexts();
  // Writes the default records into both sides; neither side counts as read any more.
  void resetBothSides();
  // The refresh after every control change: model, graphs, not-loaded notice, auto-write.
  void process_sldr_changes();
  // That refresh without the not-loaded notice, for what changes no setting of the aid (a
  // transducer table, a graph option): what keeps a read's outcome is kept as it was.
  void refreshWithoutNotice();
  // After a tool changed the side's records (a copy): a Load changes its aid now, so the side
  // shows as not loaded until a Load or a read, whatever kept a read's outcome through a refresh
  // before; then the screen shows its records again.
  void recordsChanged(int16_t side);
  // display_values as a refresh without the notice: what keeps a read's outcome is kept (a
  // screen shown again on its return or launch).
  void displayWithoutNotice();
  // Its last part alone, for a change that needs no new response: the not-loaded notice and
  // auto-write. A fitter's input (fitterInput) always shows the notice, and auto-write loads it
  // when the input ends; a read's or a load's outcome is kept only through the refreshes the
  // program makes.
  void markChanged();
  // The refresh running is a fitter's input that changes the side's records: the user's input
  // on one of the screen's own controls other than its keys, outside the refreshes that hold
  // the notice back, the screen's own steps a control runs (runProgramStep) and the
  // configuration window's save.
  bool fitterInput() const;
  // Runs one of the screen's own steps (select_side, a read, a program switch) from a control's
  // handler: it is the program's, as when the key that runs the step does, so the control's
  // input is no fitter's input for what the step changes (no notice of its own, no auto-write).
  void runProgramStep(const std::function<void()>& step);
  // The key dispatcher; the menus call it with the button of their index.
  void Toolbar1_ButtonClick(fk::ToolbarButton* button);
  // The graphs of the active side as the screen shows them: its curves, curve mode and input
  // level, the layout of the screen's scale, model runs through modeller (output: the side's
  // "Output" option is selected).
  graphs::FrGraphRequest frGraphRequest(bool output);
  graphs::IoGraphRequest ioGraphRequest(bool output);
  // Those graphs with a channel profile on one picture each; the colour key's lines (one per
  // channel from firstKey) take the profile's colours. Their further model runs only compute:
  // the records were handed over by the model step that preceded the drawing.
  void drawProfileFrGraph(const graphs::ChannelProfile& profile, fk::Canvas& picture, bool output,
                          fk::ControlArray<fk::LineShape>& key, int firstKey);
  void drawProfileIoGraph(const graphs::ChannelProfile& profile, fk::Canvas& picture, bool output);
  // The status of the side after its last read: its "Read OK" text, or the not-loaded notice
  // while a word that read corrected, or a tool changed since, has not been loaded (every
  // refresh of the side then shows that notice, whatever keeps it back otherwise).
  QString readOutcome(int16_t side) const;
  // Shows the refusal of a device operation in simulation; true when refused.
  bool refuseInSimulation(const QString& refusal = text::kSimulationRefusal);
  // Leaves the screen for the selection window (toolbar key "selection").
  void returnToSelection();
  // Unloads the screen and the selection window and ends the program.
  void exit_all();
  // Status panel text (panels from 1).
  void setStatus(int panel, const QString& text);
  QString status(int panel) const;
  // An "Error" box with one OK button.
  void errorBox(const QString& text);

  // File menu "Save Response": appends the active side's curve as shown (the model run at the
  // level of the main curve into a scratch curve; gain when output is false) to a file the
  // user names, one value a line; a file that cannot be written is reported.
  void saveResponse(bool output);

  // Before an unread aid is written: its settings read, and each calibration word the fitter
  // did not change since the side's last read taken into the side's records (which keep
  // everything else as shown), those handed to the driver again (through the write guard when
  // a word the fitter chose must go), so that the write leaves the aid's calibration as it was
  // but for the fitter's choices, and the screen shows what the aid will hold. The read shows
  // nothing of its own. 0 when the platform has no calibration words; else the failing code,
  // the records as they were.
  int16_t takeAidCalibration(int16_t side);
  // After a write of `sections` to the side succeeded: marked written (MarkSideWritten), and
  // each calibration word of the records written is the aid's now, none a choice still to go.
  // A choice in a record not written still waits for its load: the side shows as not loaded.
  void sideWritten(int16_t side, const Sections& sections = kSettings);
  // Which of the side's calibration words are the fitter's choices. A dialog that gives its
  // record back after a write that did not reach the aid gives these back with it: the write's
  // read of the aid's calibration counted the aid's words as given meanwhile, and a word given
  // back must not look chosen when the fitter did not choose it.
  struct CalibrationChoices {
    int16_t side = 0;
    std::vector<uint8_t> base;
  };
  CalibrationChoices calibrationChoices(int16_t side) const {
    return {side == 1 ? int16_t{1} : int16_t{0}, calibrationBase_[side == 1 ? 1 : 0]};
  }
  void giveBackCalibrationChoices(const CalibrationChoices& choices) {
    calibrationBase_[choices.side == 1 ? 1 : 0] = choices.base;
  }
  // The side's calibration words (calibrationWords) as the bytes they occupy in its records,
  // for tools that change a side's records but leave the aid's own words as they are.
  std::vector<std::span<uint8_t>> calibrationBytes(int16_t side) {
    const std::vector<std::span<uint8_t>> records = settingsRecords(side);
    std::vector<std::span<uint8_t>> out;
    for (const CalibrationWord& w : calibrationWords()) out.push_back(records[w.record].subspan(w.offset, w.size));
    return out;
  }

  // The five program buttons ("prog1" to "prog4", "AutoTelecoilPgm").
  fk::ToolbarButton* programButton(int16_t program) const;
  // The screen's "Single Tones" button, which the tone checker enables and captions; null
  // when the screen has none.
  virtual fk::CommandButton* singleToneButton() const { return nullptr; }

 protected:
  // ---- What the platform does (driver calls on the side's records) ------------------------
  virtual int16_t setDriverSide(int16_t side) = 0;
  // Reads the aid on the driver's current side into the side's records, which change only
  // when every step succeeds; the audio is on for the program afterwards.
  virtual int16_t readAid(int16_t side, int16_t program) {
    (void)side;
    (void)program;
    return 0;
  }
  // Reading by section: beginRead starts a read of the side, each section is read into the
  // platform's temporaries (a refused
  // pass code sets passCodeRefused); finishRead ends a read whose sections all succeeded
  // and commitRead takes the temporaries into the side's records. By default the
  // parameter section reads the whole aid with readAid.
  virtual void beginRead(int16_t side) { (void)side; }
  virtual int16_t readSection(Section section, int16_t side, int32_t passCode,
                              bool& passCodeRefused);
  virtual int16_t finishRead(int16_t side) {
    (void)side;
    return 0;
  }
  virtual void commitRead(int16_t side) { (void)side; }
  // After a read of the side's settings, before they are shown: every value the aid held that
  // the screen cannot show (nor a program file hold) brought into range, and each one named,
  // one a line; Read_HA tells the user in its "Settings Corrected" box. `loadDue`: a Load would
  // change one of them on the aid (else the aid keeps them itself). None by default.
  struct ReadCorrections {
    QString named;
    bool loadDue = false;
  };
  virtual ReadCorrections cutToShownRanges(int16_t side) {
    (void)side;
    return {};
  }
  virtual int16_t handConfig(int16_t side) = 0;  // Set_config of the side's record
  virtual int16_t handParams(int16_t side) = 0;  // Set_params
  // Hands one section's record to the driver (default: handConfig, handParams; 0 else).
  virtual int16_t handSection(Section section, int16_t side);
  // The settings a read of `asked` takes from the aid, and those a load of `asked` puts into
  // it. By default the parameter read reads the whole aid, and a load of either section loads
  // the driver's whole image, which the model step keeps equal to both records shown.
  virtual Sections sectionsRead(const Sections& asked) const;
  virtual Sections sectionsLoaded(const Sections& asked) const;
  // What the driver found in the records it corrected during a write (one finding a line);
  // empty when it names none.
  virtual QString correctionFindings() { return QString(); }
  // What the model step hands over before it computes (default: configuration, then
  // parameters, stopping at a refusal).
  virtual int16_t handModel(int16_t side);
  // Run by the model step before it hands the records over (e.g. values the platform always
  // forces into its records).
  virtual void beforeModel(int16_t side) { (void)side; }
  // The device layer's re-detect and load sequence (lockFlag -1: lock too).
  virtual int16_t loadToAid(int16_t pages, int16_t lockFlag) = 0;
  // Loads the sections (default: loadToAid of the pages, no lock).
  virtual int16_t loadSections(const Sections& sections, int16_t pages) {
    (void)sections;
    return loadToAid(pages, 0);
  }
  virtual int16_t lockAid() = 0;
  // Stores one section in the aid's memory (default: the parameters with lockAid).
  virtual int16_t lockSection(Section section) {
    return section == Section::Params ? lockAid() : 0;
  }
  virtual int16_t audioOn(int16_t program) = 0;
  virtual int16_t setActiveProgram(int16_t program) = 0;
  // The side's response on the 65-point grid.
  virtual int16_t responseCurve(int16_t level, Curve& out) = 0;
  virtual ProgramSetup programSetup(int16_t side) const = 0;
  // The words of the side's records that belong to the aid (none by default), and the side's
  // records that a read of its settings replaces, as bytes (what a word's `record` indexes):
  // the configuration record first, then those that go with the parameters.
  virtual std::span<const CalibrationWord> calibrationWords() const { return {}; }
  virtual std::vector<std::span<uint8_t>> settingsRecords(int16_t side) {
    (void)side;
    return {};
  }
  // The word of the side's records whose write-guard value lets the driver take the calibration
  // words (size 0: the driver takes them as any other word).
  virtual CalibrationWord calibrationGuardWord() const { return {0, 0, 0}; }
  // While takeAidCalibration reads the aid: the read shows nothing (no box, no refresh of the
  // controls); only the calibration words it brings are used.
  bool readingCalibration() const { return readingCalibration_; }
  // The side's calibration words as its records now hold them are none of the fitter's choices
  // (a read, a program file or defaults put them there).
  void calibrationSettled(int16_t side);
  // The default records of both sides.
  virtual void writeDefaultRecords() {}
  // The platform's program-file reader and writer (full path).
  virtual void readProgramFile(const std::string& path) = 0;
  virtual void writeProgramFile(const std::string& path) = 0;

  // ---- What the screen shows ---------------------------------------------------------------
  virtual void FillFields() {}
  // display_values' own part between the buttons and the refresh (volume control, boxes,
  // captions).
  virtual void showSettings() {}
  // display_values' step after the records are on the controls, before the refresh (e.g. the
  // trimmer mapping shown over them).
  virtual void afterFillFields() {}
  // After the refresh of display_values (e.g. the details frame made visible).
  virtual void afterDisplay() {}
  // Redraws the response graph of the active side and the other graphs.
  virtual void drawGraphs() {}
  virtual void draw_FR_graph(int16_t side) { (void)side; }
  virtual void show_input_level_labels(bool show) { (void)show; }
  // The side's frames shown, the other side's hidden.
  virtual void showSideFrames(int16_t side) { (void)side; }
  // Before the side changes (e.g. keeping a per-side channel index).
  virtual void sideChanging(int16_t from, int16_t to) {
    (void)from;
    (void)to;
  }
  // After the side changed and was read or shown (e.g. transducers handed over again).
  virtual void afterSideSelected() {}
  virtual void go_configID() {}
  virtual void showAbout() {}
  // The About box of a screen without extra lines: in simulation it says so; otherwise
  // detect reads the identity (into the scratch record, never the side's own: the re-detect
  // before a load compares against that) and gives its firmware version, and the audio is
  // turned on again after a good detection (reportAudioOn: its failure gets the error box
  // before the About box, as a failed detection does).
  void showFirmwareAbout(const std::function<int16_t(int16_t& major, int16_t& minor)>& detect,
                         const std::function<int16_t()>& audioOn, bool reportAudioOn = false);
  // Keys the kit does not know.
  virtual void otherKey(const QString& key);
  // switch_programs asked for the static-switch alert of a switch to `program` (default:
  // shown at once; a platform may defer it).
  virtual void staticSwitchDue(int16_t program);
  // After the keys "prog1" to "prog4" switched the program.
  virtual void programKeyDone() {}
  // After a failed read, load or lock has set its panel text and before its box (e.g. the
  // driver asked for its last interface error).
  virtual void afterDeviceFailure(DeviceOp op) { (void)op; }
  // After the open-program key (also when no file was chosen): the records shown again.
  virtual void programFileShown() { FillFields(); }

  // Form events handled for every screen: the caption and side buttons on activation, the
  // position stored and the selection window shown on unload.
  void onActivate() override;
  void onUnload(bool& cancel) override;

  // Buttons "left" and "right" shown by presence.
  void showPresentSides();
  // Builds Toolbar1 (its clicks go to Toolbar1_ButtonClick), the menus (an item presses the
  // toolbar button of its index; "mnuhelp" shows the About box) and StatusBar1.
  void buildChrome(const std::vector<ToolDef>& tools, const std::vector<MenuDef>& menus,
                   const std::vector<double>& panelWidths);

  ScreenTexts texts_;
  ScreenRules rules_;
  // Set after an opening read: the next refresh keeps the status bar when it only shows the
  // records again (display_values); a change the fitter makes first shows the not-loaded notice.
  bool keepOutcomeOnDisplay_ = false;
  // The sections of the read in progress.
  Sections readingSections_;

 private:
  // Write_HA after the question (unread: every page, the aid's calibration kept).
  int16_t writeSections(const Sections& sections, int16_t pages, bool unread = false);
  // Read_HA's device steps: the driver's side, each section, the end of the read, and the
  // records committed when every step succeeded.
  int16_t readSections(int16_t side, const Sections& sections, int32_t passCode, bool& passCodeRefused,
                       QString& parts);
  void reportFailure(DeviceOp op, int16_t code, const QString& detailAfter = QString(),
                     const QString& lockedText = QString());
  // The side's calibration words as bytes, word after word.
  std::vector<uint8_t> calibrationValues(int16_t side);
  // After the side's records took what they could from a program file (its calibration words
  // `before` as they were): each word that changed counts as none of the fitter's choices.
  void calibrationTakenFrom(int16_t side, const std::vector<uint8_t>& before);
  fk::FileDialog responseDialog_;  // Save Response's file dialog
  // Per side: its calibration words as the last read or successful write left them (or a
  // file, or defaults); a word that differs is the fitter's choice. Empty until the side's
  // first read is tried.
  std::array<std::vector<uint8_t>, 2> calibrationBase_{};
  bool readingCalibration_ = false;
  // Per side: a Load changes its aid, whatever a refresh would show (a correction of its last
  // read, or a tool's change; see readOutcome), and that read's "Read OK" text.
  std::array<bool, 2> loadDue_{};
  std::array<QString, 2> readOk_{};
  // The end of a fitter's input that changed the side: the notice, whatever its handlers
  // showed since, or auto-write's load.
  void fitterInputDone(int side);
  // Loads the changed pages of the written side (an unread side asked about once).
  void autoWrite();
  bool exiting_ = false;
  bool displaying_ = false;
  // Depth of refreshes without the not-loaded notice (refreshWithoutNotice): they neither show
  // it nor use up what keeps a read's outcome.
  int noticeHeld_ = 0;
  int programStep_ = 0;  // depth of runProgramStep
  bool refreshing_ = false;       // within process_sldr_changes
  bool modelErrorShown_ = false;  // its model failure was shown
  // Per side: auto-write declined for the unread side; it stays off until a read or a load.
  std::array<bool, 2> autoWriteDeclined_{};
};

// Where a screen goes when it closes, and how the program ends after it. By default the
// selection window is shown again, and the exit unloads it (storing its position, saving the
// settings, closing the drivers) and ends the program. Tests may replace them; an empty
// function restores the default.
void setShowSelection(std::function<void()> show);
void setExitProgram(std::function<void()> exit);

}  // namespace screenkit
