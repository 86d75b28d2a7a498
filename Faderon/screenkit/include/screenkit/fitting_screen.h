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
// AutoWrite loads every change at once.
#pragma once

#include "formkit/controls.h"
#include "formkit/dialogs.h"
#include "formkit/form.h"
#include "formkit/toolbar.h"
#include "screenkit/texts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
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
};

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
  QString ProgramFileName;
  SideCurves ResponseCurves{};
  SideCurves SavedCurves{};

  // ---- Shared procedures ------------------------------------------------------------------
  // Reads the current side; 0 on success and in simulation, else the failing code. The
  // side's records change only when the whole read succeeded.
  int16_t Read_HA();
  // Hands the records to the driver and loads the pages (-1 all, -2 changed) into the aid.
  // A refused record stops it before anything is loaded. Returns the outcome (0 success).
  int16_t Write_HA(int16_t pages);
  // Stores what was loaded in the aid's memory and turns the audio on. Returns the outcome.
  int16_t Lock_HA();
  // Computes the active side's response at the input level (no device input or output).
  void modeller(int16_t level);
  // Side and program buttons, curve-mode buttons, the screen's own settings, then one refresh.
  void display_values();
  // Makes `program` the edited one (alert for a static switch when asked).
  void switch_programs(int16_t program, bool showAlert);
  // Shows the side's frames, selects it on the driver and reads it once when present and unread
  // (readUnread false: shows it only; the opening reads it afterwards).
  void select_side(int16_t side, bool readUnread = true);
  // Writes the default records into both sides; neither side counts as read any more.
  void resetBothSides();
  // The refresh after every control change: model, graphs, not-loaded notice, auto-write.
  void process_sldr_changes();
  // The key dispatcher; the menus call it with the button of their index.
  void Toolbar1_ButtonClick(fk::ToolbarButton* button);
  // Presses the toolbar button of that key as the user does.
  bool pressKey(const QString& key);
  // Shows the refusal of a device operation in simulation; true when refused.
  bool refuseInSimulation();
  // Leaves the screen for the selection window (toolbar key "selection").
  void returnToSelection();
  // Unloads the screen and the selection window and ends the program.
  void exit_all();
  // Status panel text (panels from 1).
  void setStatus(int panel, const QString& text);
  QString status(int panel) const;
  // An "Error" box with one OK button.
  void errorBox(const QString& text);

  // The five program buttons ("prog1" to "prog4", "AutoTelecoilPgm").
  fk::ToolbarButton* programButton(int16_t program) const;

 protected:
  // ---- What the platform does (driver calls on the side's records) ------------------------
  virtual int16_t setDriverSide(int16_t side) = 0;
  // Reads the aid on the driver's current side into the side's records, which change only
  // when every step succeeds; the audio is on for the program afterwards.
  virtual int16_t readAid(int16_t side, int16_t program) = 0;
  // What the platform hands over before the configuration when loading (e.g. start-up values).
  virtual int16_t handBeforeConfig(int16_t side) {
    (void)side;
    return 0;
  }
  virtual int16_t handConfig(int16_t side) = 0;  // Set_config of the side's record
  virtual int16_t handParams(int16_t side) = 0;  // Set_params
  // The device layer's re-detect and load sequence (lockFlag -1: lock too).
  virtual int16_t loadToAid(int16_t pages, int16_t lockFlag) = 0;
  virtual int16_t lockAid() = 0;
  virtual int16_t audioOn(int16_t program) = 0;
  virtual int16_t setActiveProgram(int16_t program) = 0;
  // The side's response on the 65-point grid.
  virtual int16_t responseCurve(int16_t level, Curve& out) = 0;
  virtual ProgramSetup programSetup(int16_t side) const = 0;
  // The default records of both sides.
  virtual void writeDefaultRecords() = 0;
  // The platform's program-file reader and writer (full path).
  virtual void readProgramFile(const std::string& path) = 0;
  virtual void writeProgramFile(const std::string& path) = 0;

  // ---- What the screen shows ---------------------------------------------------------------
  virtual void FillFields() {}
  // display_values' own part between the buttons and the refresh (volume control, boxes,
  // captions).
  virtual void showSettings() {}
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
  // Keys the kit does not know.
  virtual void otherKey(const QString& key);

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

 private:
  void reportFailure(DeviceOp op, int16_t code);
  bool exiting_ = false;
  bool refreshing_ = false;       // within process_sldr_changes
  bool modelErrorShown_ = false;  // its model failure was shown
};

// Where a screen goes when it closes, and how the program ends after it. By default the
// selection window is shown again, and the exit unloads it (storing its position, saving the
// settings, closing the drivers) and ends the program. Tests may replace them; an empty
// function restores the default.
void setShowSelection(std::function<void()> show);
void setExitProgram(std::function<void()> exit);

}  // namespace screenkit
