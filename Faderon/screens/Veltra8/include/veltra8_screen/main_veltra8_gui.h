// Main_Veltra8_GUI: the fitting screen of Veltra8 aids. The shared procedures (reading,
// loading, locking, display and program switching, side selection, the toolbar keys) come
// from the screen kit; this class holds the Veltra8 controls, what the Veltra8 records show
// on them, and the Veltra8 driver calls.
//
// Files: layout.cpp builds every control (design state); screen.cpp the lifecycle and the
// driver calls; display.cpp FillFields, the volume control and side frames; compression.cpp
// the compression channel controls; controls.cpp the equaliser, gain, input and feature
// controls; graphs.cpp the response and input/output graphs; transducers.cpp the microphone
// and receiver lists; dialogs.cpp the configuration dialog key.
#pragma once

#include "faderon_records/driver_records.h"
#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "screenkit/fitting_screen.h"

#include <array>
#include <cstdint>
#include <memory>

namespace screenkit::transducers {
class Selector;
}

namespace veltra8screen {

// Parameter indexes of the Veltra8 record (element = program + 5 x index).
enum Param : int {
  kInputMux = 0,
  kPreampGain0 = 1,
  kPreampGain1 = 2,
  kC1Ratio = 3,
  kC1TK = 11,
  kC1MPO = 19,
  kBEQ1 = 27,
  kMatrixGain = 39,
  kNoiseReduction = 40,
  kFBCEnable = 41,
  kTimeConstants = 42,
};

// One element of a side's parameter record.
int16_t& ParamElement(int side, int param, int program);

// Default records of both sides (simulation).
void veltra8ResetParams();

class Main_Veltra8_GUI : public screenkit::FittingScreen {
 public:
  Main_Veltra8_GUI();
  ~Main_Veltra8_GUI() override;

  // ---- Details frame ---------------------------------------------------------------------
  fk::Frame* FrameDetails = nullptr;
  fk::Frame* framePAG1 = nullptr;
  fk::Frame* FramePAG2 = nullptr;
  fk::Fader* SldrPAG1 = nullptr;
  fk::Fader* SldrPAG2 = nullptr;
  fk::CheckBox* chkFBEnable = nullptr;
  fk::ComboBox* cbInput = nullptr;
  fk::Fader* hsldNoiseRed = nullptr;
  fk::Label* lblExpTK = nullptr;
  fk::Frame* frameTransducers = nullptr;
  fk::ComboBox* ComboMic = nullptr;
  fk::ComboBox* ComboReceiver = nullptr;

  // ---- Equaliser frames (index = side) ---------------------------------------------------
  fk::ControlArray<fk::Frame> frameEgualizer;
  fk::ControlArray<fk::Fader> vsldEQ;  // 1 to 12 left, 13 to 24 right
  fk::ControlArray<fk::UpDown> udAdjAllEq;
  fk::ControlArray<fk::Fader> SldrMainGain;
  fk::ControlArray<fk::Label> lblMatrixGain;
  fk::ControlArray<fk::CommandButton> cmdMute;
  fk::ControlArray<fk::CommandButton> cmdAudioOn;
  fk::ControlArray<fk::Frame> FrameVCG;
  fk::ControlArray<fk::Fader> SldrVCG;
  fk::ControlArray<fk::Label> LabelVCGTop;
  fk::ControlArray<fk::Label> LabelVCGMiddle;
  fk::ControlArray<fk::Label> LabelVCGBottom;
  fk::ControlArray<fk::Label> LabelVCGSetting;
  fk::ControlArray<fk::Frame> Frame2;  // "Display Mode"
  fk::ControlArray<fk::OptionButton> OptGraphGain;
  fk::ControlArray<fk::OptionButton> OptGraphOutput;
  fk::ControlArray<fk::Fader> InputLevelFaderon;
  // The scale labels Label34 ("30") to Label41 ("100") of both sides, held here by 8 x side + k.
  fk::ControlArray<fk::Label> lblInputLevelScale;
  fk::ControlArray<fk::Label> Label33;  // "Input Level - dB SPL"
  fk::ControlArray<fk::Canvas> FR_Graph;

  // ---- Compression frames (per channel: index = 2 x channel + side) ---------------------
  fk::ControlArray<fk::Frame> frmCompression;
  fk::ControlArray<fk::ComboBox> comboCompMode;
  fk::ControlArray<fk::Fader> hsldTK;
  fk::ControlArray<fk::Fader> vsldCR;
  fk::ControlArray<fk::Fader> SldrMPO;
  fk::ControlArray<fk::Label> lblTK;
  fk::ControlArray<fk::Label> lblCR;
  fk::ControlArray<fk::Label> lblMPO;
  fk::ControlArray<fk::Label> lblMaxComp;
  fk::ControlArray<fk::Label> lblMinComp;
  fk::ControlArray<fk::Label> lblMaxMPO;
  fk::ControlArray<fk::Label> lblMinMPO;
  fk::ControlArray<fk::Label> CompressionRatio;
  fk::ControlArray<fk::Label> MPOValue;
  fk::ControlArray<fk::Label> ThresholdValue;
  fk::ControlArray<fk::Label> lblThreshold;
  fk::ControlArray<fk::UpDown> udAdjAllTk;
  fk::ControlArray<fk::UpDown> udAdjAllMpo;
  fk::ControlArray<fk::UpDown> udAdjAllCompRatio;
  fk::ControlArray<fk::Canvas> IO_Curve_Graph;

  // ---- Other -------------------------------------------------------------------------------
  fk::Label* LbLInputLevel = nullptr;
  fk::CommandButton* cmdTones = nullptr;
  fk::CommandButton* cmdCopy = nullptr;
  fk::CommandButton* cmdDatalogging = nullptr;
  fk::CommandButton* cmdSingleTone = nullptr;
  fk::CommandButton* cmdAutofit = nullptr;
  fk::CheckBox* CheckSimRead = nullptr;
  fk::CheckBox* CheckboxAutowrite = nullptr;

  // ---- Form state --------------------------------------------------------------------------
  int16_t CurrentCompressionChannel = 0;
  int16_t LeftCompressionChannel = 0;
  int16_t RightCompressionChannel = 1;
  bool VCFaderBusy = false;
  std::array<uint32_t, 8> CurveColours{};

  // ---- Public procedures -------------------------------------------------------------------
  void FillFields() override;
  void Display_VC_Settings();
  void display_Gain_adjuster(int16_t side, int16_t eqLeft, int16_t compLeft, int16_t detailsLeft);
  // A fixed parameter set for the edited program, handed to the driver and loaded into the
  // aid (the load never in simulation).
  void LoadDefault();
  // Computes the model and redraws the graphs (after a dialog of the screen closed).
  void repaintModel();
  void load_receiver_tables();
  void load_mic_tables();

  // Compression channel controls.
  void layout_ratio_labels();
  void show_channel_captions(int16_t i);
  void show_ratio_value(int16_t i);
  void show_threshold_value(int16_t i);
  void show_mpo_value(int16_t i);
  void show_ratio_labels();
  void show_threshold_labels();
  void show_mpo_labels();

  // Graphs.
  void draw_FR_graph(int16_t side) override;
  void draw_IO_graph();
  void label_EQ_bands();
  void show_input_level_labels(bool show) override;

  // Transducers.
  void select_saved_receiver();
  void select_saved_mic();
  void PopulateMicModels();
  void PopulateRecModels();
  void ComboMic_Click();
  void ComboReceiver_Click();

  // Equaliser, gain, input and feature controls.
  void show_preamp_frames(int16_t inputCode);

  fk::CommandButton* singleToneButton() const override { return cmdSingleTone; }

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
  void readProgramFile(const std::string& path) override;
  void writeProgramFile(const std::string& path) override;

  void showSettings() override;
  void afterDisplay() override;
  void drawGraphs() override;
  void showSideFrames(int16_t side) override;
  void sideChanging(int16_t from, int16_t to) override;
  void afterSideSelected() override;
  void go_configID() override;
  void showAbout() override;

 private:
  void buildLayout();      // layout.cpp
  void init_settings();
  void wireCompression();  // compression.cpp
  void wireControls();     // controls.cpp
  void wireGraphs();       // graphs.cpp
  void wireTransducers();  // transducers.cpp
  std::shared_ptr<screenkit::transducers::Selector> micSelector_;
  std::shared_ptr<screenkit::transducers::Selector> recSelector_;
  void vcFaderChanged(int side);
};

// The one instance; made afresh after it was unloaded.
Main_Veltra8_GUI* Veltra8Screen();
// Registers the screen for platform code 14 with the core's launchers.
void RegisterVeltra8Screen();

}  // namespace veltra8screen
