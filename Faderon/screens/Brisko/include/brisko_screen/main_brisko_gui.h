// Main_Brisko_GUI: the fitting screen of Brisko aids on the screen kit. The kit reads, loads,
// locks, switches sides and programs and refreshes; the screen adds its controls (sixteen
// inputs, four thresholds and ratios with their adjust-all up-downs, twelve bands, preamp,
// overall gain, MPO, noise reduction, compression mode, feedback, volume-control map), the
// four-channel graphs and the transducer lists.
//
// Files: layout.cpp builds every control; screen.cpp the opening, activation, driver hooks,
// program files and About box; controls.cpp shows the records and stores what the controls
// change; graphs.cpp the graphs and the transducer lists.
//
// The configuration dialog lives in its own library: it registers how it is shown with
// SetBriskoConfigDialog, and the key "config_id" opens it modal, then shows the volume
// control again.
#pragma once

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "screenkit/fitting_screen.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace screenkit::transducers {
class Selector;
}

namespace briskoscreen {

// Value texts of the screen's labels.
// Threshold position v: 45 + 5 v followed by "dB".
QString threshold_text(int v);
// MPO position: 0 "Off", 1 "MAX Undistorted", 2 "-2dB" .. 10 "-18dB", any other "-20dB".
QString mpo_text(int v);

class Main_Brisko_GUI : public screenkit::FittingScreen {
 public:
  Main_Brisko_GUI();
  ~Main_Brisko_GUI() override;

  // ---- Toolbar, hidden boxes ------------------------------------------------------------------
  fk::CommandButton* cmdCopy = nullptr;
  fk::CheckBox* CheckboxAutowrite = nullptr;  // "disable auto-write", outside the window
  fk::CheckBox* CheckSimRead = nullptr;       // "Simulated read", never shown

  // ---- Graphs -------------------------------------------------------------------------------
  fk::Canvas* FR_Graph = nullptr;
  fk::Canvas* IO_Curve_Graph = nullptr;
  fk::Frame* Frame2 = nullptr;                       // "Display Mode"
  fk::ControlArray<fk::OptionButton> OptGraphMode;  // 0 "Gain", 1 "Output"
  fk::Fader* InputLevelFaderon = nullptr;           // 0 to 14: 30 to 100 dB SPL
  fk::Label* LbLInputLevel = nullptr;               // outside the window
  fk::ControlArray<fk::Label> Label;  // Label33 ("Input Level - dB SPL"), Label34 to Label41
  fk::ControlArray<fk::LineShape> Line;       // Line23 to Line26: the channels' colour key
  fk::ControlArray<fk::Label> lblChannelKey;  // "Ch A" to "Ch D"

  // ---- Program controls -------------------------------------------------------------------
  fk::Frame* Frame5 = nullptr;                      // "Input Select"
  fk::ControlArray<fk::OptionButton> OptInputMUX;  // 0 to 15 (15 hidden)
  fk::Frame* FraDirectMode = nullptr;               // never shown
  fk::ControlArray<fk::OptionButton> OptDirMode;   // 0 to 2
  fk::Fader* SldrPAG = nullptr;
  fk::ControlArray<fk::Fader> vsldEQ;  // 1 to 12, 20 at the top
  fk::UpDown* udAdjAllEq = nullptr;
  fk::Fader* SldrMainGain = nullptr;
  fk::Label* lblMatrixGain = nullptr;
  fk::ControlArray<fk::Fader> vsldCR;  // 0 to 3
  fk::UpDown* udAdjAllCompRatio = nullptr;
  fk::Fader* SldrMPO = nullptr;
  fk::Label* lblMPOFaderon = nullptr;
  fk::ControlArray<fk::Fader> hsldTK;  // 0 to 3
  fk::ControlArray<fk::Label> lblTK;   // 0 to 3
  fk::UpDown* udAdjAllTk = nullptr;
  fk::Fader* hsldEXP = nullptr;
  fk::Label* lblExpTK = nullptr;
  fk::CheckBox* chkFBEnable = nullptr;
  fk::ComboBox* comboCompMode = nullptr;

  // ---- Volume control -------------------------------------------------------------------------
  fk::Frame* fraVCMode = nullptr;                // "VC Map"
  fk::ControlArray<fk::OptionButton> OptVCMode;  // 0 "No VC", 1 "Linear"
  fk::Frame* FrameVCG = nullptr;
  fk::Fader* SldrVCG = nullptr;  // shows VC_pos; the aid's control sets it
  fk::Label* LabelVCGTop = nullptr;
  fk::Label* LabelVCGMiddle = nullptr;
  fk::Label* LabelVCGBottom = nullptr;
  fk::Label* LabelVCGSetting = nullptr;

  // ---- Transducers ----------------------------------------------------------------------------
  fk::Frame* Frame1 = nullptr;  // "Set these for correct graph data!"
  fk::ComboBox* ComboMic = nullptr;
  fk::ComboBox* ComboReceiver = nullptr;

  // ---- Screen state ---------------------------------------------------------------------------
  // The volume-control setting in dB last worked out.
  float VCSetting = 0.0f;

  // ---- Public procedures --------------------------------------------------------------------
  void FillFields() override;
  // The volume-control frame, labels and setting from the active side's configuration.
  void Display_VC_Settings();
  // The value labels of the gain, MPO, noise-reduction and threshold faders.
  void Display_Other_Settings();
  // After an input-select change: not-loaded notice (the read's protection kept), the
  // graphs, auto-write.
  void process_input_change();
  void show_TK_label(int channel);
  void show_all_TK_labels();
  void show_noise_reduction_label();
  void show_MPO_label();
  void label_EQ_bands();
  void draw_FR_graph(int16_t side) override;
  void draw_IO_graph();
  // Model step and both graphs.
  void Form_Paint();
  void show_input_level_labels(bool show) override;
  bool outputMode() const;
  void load_receiver_tables();
  void load_mic_tables();
  void select_saved_receiver();
  void select_saved_mic();
  void ComboMic_Click();
  void ComboReceiver_Click();

 protected:
  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

  int16_t setDriverSide(int16_t side) override;
  int16_t readAid(int16_t side, int16_t program) override;
  int16_t handConfig(int16_t side) override;
  std::span<const screenkit::CalibrationWord> calibrationWords() const override;
  screenkit::CalibrationWord calibrationGuardWord() const override;
  std::vector<std::span<uint8_t>> settingsRecords(int16_t side) override;
  int16_t handParams(int16_t side) override;
  int16_t loadToAid(int16_t pages, int16_t lockFlag) override;
  int16_t lockAid() override;
  int16_t audioOn(int16_t program) override;
  int16_t setActiveProgram(int16_t program) override;
  int16_t responseCurve(int16_t level, screenkit::Curve& out) override;
  screenkit::ProgramSetup programSetup(int16_t side) const override;
  void writeDefaultRecords() override;
  void readProgramFile(const std::string& path) override;
  void writeProgramFile(const std::string& path) override;
  void showAbout() override;
  void showSettings() override;
  void refreshFaderTexts() override {}
  void drawGraphs() override;
  void afterSideSelected() override;
  void go_configID() override;

 private:
  void buildLayout();      // layout.cpp
  void wireControls();     // controls.cpp
  void wireTransducers();  // graphs.cpp
  void init_settings();
  int side() const;
  int16_t program() const;
  // The active side's parameter word of the edited program (p in the record's field order).
  int16_t& param(int p);
  // One adjust-all step of a row of faders (each kept inside its range), stored from the
  // faders into the parameters from firstParam on.
  void adjustAll(fk::UpDown* ud, fk::ControlArray<fk::Fader>& row, int first, int last, int firstParam,
                 int step);

  bool filling_ = false;
  bool opening_ = false;             // the opening shows the side before it reads it
  std::shared_ptr<screenkit::transducers::Selector> micSelector_;
  std::shared_ptr<screenkit::transducers::Selector> recSelector_;
};

// The one instance; made afresh after it was unloaded.
Main_Brisko_GUI* BriskoScreen();
// Registers the screen for platform code 4 with the core's launchers.
void RegisterBriskoScreen();
// How the configuration dialog is shown (modal, the screen its owner); nullptr: none, the
// key "config_id" then says that the function is disabled.
void SetBriskoConfigDialog(std::function<void(Main_Brisko_GUI* owner)> show);

}  // namespace briskoscreen
