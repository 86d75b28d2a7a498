// Main_Klvd450_GUI: the fitting screen of Kelvade450 aids. The shared procedures (reading,
// loading and locking, the model step, display, program and side switching, the toolbar keys,
// the response file) come from the screen kit; this class holds the Kelvade450 controls, what
// the records show on them, their handlers, the driver calls and the four-channel graphs.
//
// Files: layout.cpp builds every control (design state); screen.cpp the lifecycle, the driver
// calls, the program files and the About box; controls.cpp the handlers, FillFields and the
// volume control; graphs.cpp the graphs; transducers.cpp the microphone and receiver lists.
#pragma once

#include "faderon_records/driver_records.h"
#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "screenkit/fitting_screen.h"

#include <cstdint>
#include <memory>

namespace screenkit::transducers {
class Selector;
}

namespace kelvade450screen {

// Default parameters and configuration on both sides.
void Klvd450ResetParams();

class Main_Klvd450_GUI : public screenkit::FittingScreen {
 public:
  Main_Klvd450_GUI();
  ~Main_Klvd450_GUI() override;

  // ---- Toolbar frame ------------------------------------------------------------------------
  fk::Frame* frmKlvdName = nullptr;
  fk::Label* lblAmpName = nullptr;  // "Kelvade 450"
  fk::CommandButton* cmdCopy = nullptr;

  // ---- Graphs -------------------------------------------------------------------------------
  fk::Canvas* FR_Graph = nullptr;
  fk::Canvas* IO_Curve_Graph = nullptr;
  fk::Frame* Frame2 = nullptr;  // "Display Mode"
  fk::ControlArray<fk::OptionButton> OptGraphMode;  // 0 "Gain", 1 "Output"
  fk::Fader* InputLevelFader = nullptr;
  fk::ControlArray<fk::Label> Label;  // Label33 ("Input Level - dB SPL"), Label34 to Label41
  fk::Label* Lbl50dB = nullptr;
  fk::Label* Lbl80dB = nullptr;
  fk::ControlArray<fk::LineShape> Line;  // Line23 to Line26: the channels' colour key
  fk::ControlArray<fk::Label> lblChannelKey;  // "Ch A" to "Ch D"

  // ---- Program controls -------------------------------------------------------------------
  fk::ControlArray<fk::Fader> vsldEQ;  // 1 to 12
  fk::UpDown* udAdjAllEq = nullptr;
  fk::ControlArray<fk::Fader> vsldCR;  // 0 to 3
  fk::UpDown* udAdjAllCompRatio = nullptr;
  fk::Fader* hsldTK1 = nullptr;
  fk::Label* lblKT = nullptr;
  fk::Fader* SldrMainGain = nullptr;
  fk::Label* lblMatrixGain = nullptr;
  fk::Fader* SldrMPO = nullptr;
  fk::Label* lblMPO = nullptr;
  fk::Fader* hsldNoiseRed = nullptr;
  fk::Label* lblNoiseRedLevel = nullptr;
  fk::Frame* Frame1 = nullptr;
  fk::Fader* SldrLow_Cut = nullptr;
  fk::Label* lblLow_Cut = nullptr;
  fk::Fader* SldrHigh_Cut = nullptr;
  fk::Label* lblHigh_Cut = nullptr;
  fk::Frame* framePAG1 = nullptr;  // "Preamplifier 1"
  fk::Fader* SldrPAG1 = nullptr;
  fk::Frame* FramePAG2 = nullptr;  // "Preamplifier 2"
  fk::Fader* SldrPAG2 = nullptr;
  fk::Frame* Frame5 = nullptr;  // "Input Select"
  fk::ControlArray<fk::OptionButton> OptInputMUX;  // 0 to 5
  fk::ComboBox* comboCompMode = nullptr;
  fk::Frame* fraVCMode = nullptr;  // "VC Map"
  fk::ControlArray<fk::OptionButton> OptVCMode;  // 0 "VC Off", 1 "VC On"
  fk::Frame* FrameVCG = nullptr;
  fk::Fader* SldrVCG = nullptr;
  fk::Label* LabelVCGTop = nullptr;
  fk::Label* LabelVCGBottom = nullptr;
  fk::Label* LabelVCGSetting = nullptr;
  fk::CheckBox* chkFBEnable = nullptr;
  fk::CheckBox* ckMicExpansionEnable = nullptr;
  fk::Frame* frmMicCal = nullptr;  // "2 Input Calibration"
  fk::ControlArray<fk::OptionButton> optMicFrontRear;  // 0 front, 1 rear
  fk::ComboBox* cbCalValue = nullptr;

  // ---- Transducers, trimmers, other ---------------------------------------------------------
  fk::Frame* Frame3 = nullptr;
  fk::ComboBox* ComboMic = nullptr;
  fk::ComboBox* ComboReceiver = nullptr;
  fk::ControlArray<fk::Canvas> trimmer;  // 1 to 4
  fk::ControlArray<fk::Label> LblTrim;   // 1 to 4
  fk::CommandButton* cmdDetect = nullptr;  // hidden; does nothing

  // ---- Screen state ---------------------------------------------------------------------------
  // The trimmer dialog's grid holds the side's mapping (set by display_values).
  bool TrimmerGridReady = false;

  // ---- Public procedures --------------------------------------------------------------------
  void FillFields() override;
  // The volume-control frame from the side's configuration (updateControl: the fader is set
  // to VC_Pos first).
  void Display_VC_Settings(bool updateControl);
  void load_receiver_tables();
  void load_mic_tables();
  void select_saved_receiver();
  void select_saved_mic();
  void ComboMic_Click();
  void ComboReceiver_Click();
  void fill_cal_list();
  void label_EQ_bands();
  void show_noise_reduction_label();
  void show_preamp_frames(int16_t input);
  void draw_FR_graph(int16_t side) override;
  void draw_IO_graph();
  // Model step and both graphs again (after a dialog of the screen closed).
  void Form_Paint();
  void show_input_level_labels(bool show) override;
  // Shows trimmer t (1 to 4) at a position (0 to 6).
  void showTrimmer(int t, int position);
  // Graph mode of the output option.
  bool outputMode() const;

 protected:
  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

  int16_t setDriverSide(int16_t side) override;
  int16_t readAid(int16_t side, int16_t program) override;
  int16_t handConfig(int16_t side) override;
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

  void showSettings() override;
  // FillFields sets every label itself; its handlers store nothing while it fills.
  void refreshFaderTexts() override {}
  void drawGraphs() override;
  void afterSideSelected() override;
  void go_configID() override;
  void showAbout() override;

 private:
  void buildLayout();  // layout.cpp
  void init_settings();
  void wireControls();     // controls.cpp
  void wireTransducers();  // transducers.cpp
  kelvade450::Kelvade450_Params& params();
  kelvade450::Kelvade450_Config& config();
  int16_t program() const;
  // One adjust-all click on a row of faders.
  void adjustAll(fk::UpDown* ud, fk::ControlArray<fk::Fader>& row, int first, int last, int step);

  bool filling_ = false;
  std::shared_ptr<screenkit::transducers::Selector> micSelector_;
  std::shared_ptr<screenkit::transducers::Selector> recSelector_;
};

// The one instance; made afresh after it was unloaded.
Main_Klvd450_GUI* Klvd450Screen();
// Registers the screen for platform code 11 with the core's launchers.
void RegisterKlvd450Screen();

}  // namespace kelvade450screen
