// Main_Veltra6_GUI: the fitting screen of Veltra6 aids, in the Classic or the High/Low
// parameter view (the preference useHighLowParadigm). The shared procedures (reading,
// loading and locking by section, display, program and side switching, the toolbar keys)
// come from the screen kit; this class holds the Veltra6 controls, what the records show on
// them, the driver calls of each section and the two view layouts.
//
// Files: layout.cpp builds every control (design state); screen.cpp the lifecycle, the
// driver calls and the About box; display.cpp FillFields, the volume control and the side
// frames; views.cpp the view copies; transducers.cpp the microphone and receiver lists;
// controls.cpp the equaliser, gain, input and tool buttons; compression.cpp the compression,
// expansion and time-constant controls; highlow.cpp the High/Low panel; graphs.cpp the graphs.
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

namespace veltra6screen {

// Defaults of both sides' Classic parameters, configuration and manufacturer data area (the
// High/Low records are left alone).
void Veltra6ResetParams();

class Main_Veltra6_GUI : public screenkit::FittingScreen {
 public:
  Main_Veltra6_GUI();
  ~Main_Veltra6_GUI() override;

  // ---- Details frame ---------------------------------------------------------------------
  fk::Frame* FrameDetails = nullptr;
  fk::Frame* framePAG1 = nullptr;  // "Preamplifier 1"
  fk::Frame* FramePAG2 = nullptr;  // "Preamplifier 2"
  fk::Fader* SldrPAG1 = nullptr;
  fk::Fader* SldrPAG2 = nullptr;
  fk::CheckBox* chkFBEnable = nullptr;
  fk::ComboBox* cbInput = nullptr;
  fk::Fader* hsldNoiseRed = nullptr;
  fk::Label* lblNoiseRed = nullptr;
  fk::Frame* frameTransducers = nullptr;
  fk::ComboBox* ComboMic = nullptr;
  fk::ComboBox* ComboReceiver = nullptr;
  fk::ComboBox* cmboHighLowValuesDisplayType = nullptr;
  fk::CheckBox* ckbxLowGain50orLinear = nullptr;  // "Linear Reference"

  // ---- Per side (index = side) ---------------------------------------------------------
  fk::ControlArray<fk::Frame> frameEgualizer;
  fk::ControlArray<fk::Fader> vsldEQ;  // 1 to 12 left, 13 to 24 right
  fk::ControlArray<fk::UpDown> udAdjAllEq;
  fk::ControlArray<fk::Fader> SldrMainGain;
  fk::ControlArray<fk::Label> lblMatrixGain;
  fk::ControlArray<fk::Frame> FrameVCG;
  fk::ControlArray<fk::Fader> SldrVCG;
  fk::ControlArray<fk::Label> LabelVCGTop;
  fk::ControlArray<fk::Label> LabelVCGMiddle;
  fk::ControlArray<fk::Label> LabelVCGBottom;
  fk::ControlArray<fk::Label> LabelVCGSetting;
  fk::ControlArray<fk::Frame> FrameDisplayMode;
  fk::ControlArray<fk::OptionButton> OptGraphGain;
  fk::ControlArray<fk::OptionButton> OptGraphOutput;
  fk::ControlArray<fk::Fader> InputLevelFader;
  fk::ControlArray<fk::Label> Label33;             // "Input Level - dB SPL"
  fk::ControlArray<fk::Label> lblInputLevelScale;  // Label34 to Label41 ("30" to "100"), 8 x side + k
  fk::ControlArray<fk::Canvas> FR_Graph;
  fk::ControlArray<fk::Frame> frmCompression;
  fk::ControlArray<fk::Frame> frmTimeConstants;
  fk::ControlArray<fk::Frame> frmHighLowControls;
  fk::ControlArray<fk::Canvas> IO_Curve_Graph;
  fk::ControlArray<fk::Fader> ExpRatio;
  fk::ControlArray<fk::Fader> ExpAttack;
  fk::ControlArray<fk::Fader> ExpRelease;
  fk::ControlArray<fk::Fader> MpoAttack;
  fk::ControlArray<fk::Fader> MpoRelease;
  fk::ControlArray<fk::Label> CompressionRatio;
  fk::ControlArray<fk::Label> MPOValue;
  fk::ControlArray<fk::Label> lblThreshold;
  fk::ControlArray<fk::Label> lblExpThreshold;
  fk::ControlArray<fk::UpDown> udAdjAllCompRatio;
  fk::ControlArray<fk::UpDown> udAdjAllTk;
  fk::ControlArray<fk::UpDown> udAdjAllMpo;
  fk::ControlArray<fk::UpDown> udAdjAllExpTk;  // 0 left, 2 right
  fk::ControlArray<fk::Label> lblMinComp;  // the ratio faders' ends
  fk::ControlArray<fk::Label> lblMaxComp;
  fk::ControlArray<fk::Label> lblMinMPO;  // the MPO faders' ends
  fk::ControlArray<fk::Label> lblMaxMPO;
  fk::ControlArray<fk::Label> lblExpRatio;
  fk::ControlArray<fk::Label> lblMpoAttack;
  fk::ControlArray<fk::Label> lblMpoRelease;
  fk::ControlArray<fk::Label> lblExpAttack;
  fk::ControlArray<fk::Label> lblExpRelease;
  // High/Low panel (frmHighLowControls of the side)
  fk::ControlArray<fk::UpDown> udAdjAllHighGain;
  fk::ControlArray<fk::UpDown> udAdjAllLowGain;
  fk::ControlArray<fk::CommandButton> cmdHighLowHelp;  // "?"
  fk::ControlArray<fk::Label> lblHighValue;            // "<- Value"
  fk::ControlArray<fk::Label> lblLowValue;
  fk::ControlArray<fk::Label> lblLowGain;  // " Linear Gain" / " 50 dB Gain"

  // ---- Per channel (index = 2 x (channel - 1) + side) -----------------------------------
  fk::ControlArray<fk::ComboBox> comboCompMode;
  fk::ControlArray<fk::Fader> vsldCR;
  fk::ControlArray<fk::Fader> hsldTK;
  fk::ControlArray<fk::Fader> hsldExpTK;
  fk::ControlArray<fk::Fader> SldrMPO;
  fk::ControlArray<fk::Fader> sldrHighGain;
  fk::ControlArray<fk::Fader> sldrLowGain;
  fk::ControlArray<fk::Label> lblHighGainValue;
  fk::ControlArray<fk::Label> lblLowGainValue;
  fk::ControlArray<fk::Label> lblCR;
  fk::ControlArray<fk::Label> lblTK;
  fk::ControlArray<fk::Label> lblMPO;
  fk::ControlArray<fk::Label> lblExpTK;
  fk::ControlArray<fk::Label> lblHighGainMin;  // the channel's ratio

  // ---- Equaliser scale of the views ----------------------------------------------------
  fk::Label* Label7 = nullptr;   // "0 dB "
  fk::Label* Label8 = nullptr;
  fk::Label* Label9 = nullptr;
  fk::Label* Label10 = nullptr;
  fk::Label* Label15 = nullptr;  // "Adjust All"
  fk::Label* Label43 = nullptr;  // "-32 dB"
  fk::Label* Label53 = nullptr;  // "-40 dB"
  fk::ControlArray<fk::LineShape> Line;  // Line17 to Line22 by number
  fk::Label* picRL = nullptr;

  // ---- Other -----------------------------------------------------------------------------
  fk::TabStrip* tsComp = nullptr;
  fk::CommandButton* cmdGetIt = nullptr;
  fk::CommandButton* cmdSingleTone = nullptr;
  fk::CommandButton* cmdAutofit = nullptr;
  fk::CommandButton* cmdTuneIt = nullptr;  // "Tune"
  fk::CommandButton* cmdCopy = nullptr;
  fk::CommandButton* cmdTones = nullptr;  // "Set Tones"
  fk::CheckBox* CheckboxAutowrite = nullptr;  // "disable auto-write", hidden

  fk::CommandButton* singleToneButton() const override { return cmdSingleTone; }

  // ---- Form state --------------------------------------------------------------------------
  int16_t CurrentCompressionChannel = 0;
  int16_t LeftChannelKept = 0;
  int16_t RightChannelKept = 1;
  bool FormLoading = false;
  float VCSettingDb = 0.0f;  // the volume-control setting last shown

  // ---- Public procedures -------------------------------------------------------------------
  void FillFields() override;
  void Display_VC_Settings();
  void display_Gain_adjuster(int16_t side, int16_t eqLeft, int16_t compLeft, int16_t detailsLeft);
  // Volume-control arithmetic of the active side's configuration (vcMode: its VC_Mode).
  int16_t vc_number_of_steps(int16_t vcMode) const;
  double vc_step_db(int16_t vcMode) const;
  double vc_range_db(int16_t vcMode) const;
  // Model step and graphs again (after a dialog of the screen closed).
  void Form_Paint();
  void load_receiver_tables();
  void load_mic_tables();
  void select_saved_receiver();
  void select_saved_mic();
  void PopulateMicModels();
  void PopulateRecModels();
  void ComboMic_Click();
  void ComboReceiver_Click();
  void show_channel_captions(int16_t i);
  void show_input_level_labels(bool show) override;
  void draw_FR_graph(int16_t side) override;
  void draw_IO_graph();
  // One legend tag outlined in black: kinds 2 ("50") and 3 ("80") on the active side's
  // response graph, 0, 1 and 4 to 7 on both input/output graphs; other kinds draw nothing.
  void draw_curve_legend(int16_t x, int16_t y, int16_t kind);
  // Refreshes the High/Low panel of the active side (its ranges and values).
  void show_highlow_ranges();
  // The driver's High/Low record of the side read back, then show_highlow_ranges.
  void refresh_highlow_view();
  void label_EQ_bands();
  // Keeps the expansion threshold of index below its channel's compression threshold, stores
  // and shows it and refreshes (warn: tell the user when it had to be lowered).
  void check_exp_threshold(int16_t index, int step, bool warn);
  void show_ratio_value(int16_t i);
  void show_ratio_label(int16_t i);
  void show_mpo_value(int16_t i);
  void show_mpo_label(int16_t i);
  void show_threshold_value(int16_t i);
  void show_threshold_label(int16_t i);
  void show_exp_threshold_value(int16_t i);
  void show_exp_threshold_label(int16_t i);
  void show_all_exp_threshold_labels();
  void show_preamp_frames(int16_t inputMux);

 protected:
  void onLoad() override;
  void onActivate() override;

  int16_t setDriverSide(int16_t side) override;
  void beginRead(int16_t side) override;
  int16_t readSection(screenkit::Section section, int16_t side, int32_t passCode,
                      bool& passCodeRefused) override;
  int16_t finishRead(int16_t side) override;
  void commitRead(int16_t side) override;
  int16_t handConfig(int16_t side) override;
  std::span<const screenkit::CalibrationWord> calibrationWords() const override;
  std::vector<std::span<uint8_t>> settingsRecords(int16_t side) override;
  int16_t handParams(int16_t side) override;
  int16_t handSection(screenkit::Section section, int16_t side) override;
  // Each section is read and loaded on its own.
  screenkit::Sections sectionsRead(const screenkit::Sections& asked) const override { return asked; }
  screenkit::Sections sectionsLoaded(const screenkit::Sections& asked) const override { return asked; }
  int16_t handModel(int16_t side) override;
  int16_t loadToAid(int16_t pages, int16_t lockFlag) override;
  int16_t loadSections(const screenkit::Sections& sections, int16_t pages) override;
  int16_t lockAid() override;
  int16_t lockSection(screenkit::Section section) override;
  int16_t audioOn(int16_t program) override;
  int16_t setActiveProgram(int16_t program) override;
  int16_t responseCurve(int16_t level, screenkit::Curve& out) override;
  screenkit::ProgramSetup programSetup(int16_t side) const override;
  void readProgramFile(const std::string& path) override;
  void writeProgramFile(const std::string& path) override;
  void programFileShown() override;

  void showSettings() override;
  // FillFields sets every fader's texts itself: a handler run again would store a value the
  // fader clamped.
  void refreshFaderTexts() override {}
  void afterDisplay() override;
  void drawGraphs() override;
  void showSideFrames(int16_t side) override;
  void sideChanging(int16_t from, int16_t to) override;
  void afterSideSelected() override;
  void go_configID() override;
  void showAbout() override;

 private:
  void buildLayout();  // layout.cpp
  void layoutView();   // the equaliser and its scale for the view
  void init_settings();
  void layout_ratio_labels();
  void wireTransducers();  // transducers.cpp
  void wireControls();     // controls.cpp
  void wireCompression();  // compression.cpp
  void wireHighLow();      // highlow.cpp
  // The edited side's and program's record values, for the handlers.
  Veltra6_ParamsClassic& classicOf(int side);
  // The response at a level into a scratch curve (the side's curve stays as it is); its
  // failure is shown as the model step shows it.
  bool scratchModel(int16_t level, screenkit::Curve& out);

  // A read's records until every section succeeded.
  struct ReadRecords {
    Veltra6_ParamsClassic classic{};
    Veltra6_ParamsHighLowGain highLow{};
    Veltra6_Config config{};
    int16_t autoSave = 0;
    Veltra6_MDA mda{};
    int16_t program = 0;
    bool params = false, configRead = false, mdaRead = false;
  };
  ReadRecords reading_;
  // Set while FillFields puts the record on the controls: their handlers store nothing (a
  // value beyond a control's range is never written back clamped) and move no channel.
  bool filling_ = false;
  std::shared_ptr<screenkit::transducers::Selector> micSelector_;
  std::shared_ptr<screenkit::transducers::Selector> recSelector_;
};

// The one instance; made afresh after it was unloaded.
Main_Veltra6_GUI* Veltra6Screen();
// Registers the screen for platform code 12 with the core's launchers.
void RegisterVeltra6Screen();

}  // namespace veltra6screen
