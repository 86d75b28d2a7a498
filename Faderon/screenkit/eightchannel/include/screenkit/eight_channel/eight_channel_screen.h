// EightChannelScreen: the fitting screen of the eight-channel platforms (Veltra8, Ferrin and
// its Tamsel variant). Their parameter records share one layout, 43 parameters of five
// programs each (element = program + 5 x parameter), and their screens the same controls:
// the details frame (preamplifiers, input, noise reduction, feedback canceller, transducers),
// per side an equaliser frame (twelve bands, overall gain, volume control, graph options,
// input level, response graph) and a compression frame (eight channels of threshold, ratio
// and MPO, the compression mode, the input/output graph).
//
// A platform derives from it and supplies its records, its driver calls and what differs:
// the volume control display, the input list, the About box, the configuration dialog.
//
// Files: layout.cpp builds every control (design state); screen.cpp the opening steps;
// display.cpp FillFields and the side frames; compression.cpp the compression channel
// controls; controls.cpp the equaliser, gain, input and feature controls; graphs.cpp the
// response and input/output graphs; transducers.cpp the microphone and receiver lists.
#pragma once

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "screenkit/fitting_screen.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace screenkit::transducers {
class Selector;
}

namespace screenkit {

// Parameter indexes of the eight-channel record (element = program + 5 x index).
enum EightChannelParam : int {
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
inline constexpr int kEightChannelParams = 43;

class EightChannelScreen : public FittingScreen {
 public:
  EightChannelScreen(const QString& name, ScreenTexts texts);
  ~EightChannelScreen() override;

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
  std::array<uint32_t, 8> CurveColours{};

  // One element of a side's parameter record.
  int16_t& paramElement(int side, int param, int program);

  // ---- Public procedures -------------------------------------------------------------------
  void FillFields() override;
  // The kit's fader texts, then the captions of the current channel (each fader's handler
  // captions its own channel).
  void refreshFaderTexts() override;
  virtual void Display_VC_Settings() = 0;
  void display_Gain_adjuster(int16_t side, int16_t eqLeft, int16_t compLeft, int16_t detailsLeft);
  // A fixed parameter set for the edited program, handed to the driver and loaded into the
  // aid (the load never in simulation).
  void LoadDefault();
  // Captions the current channel, computes the model and redraws the graphs (after a dialog
  // of the screen closed).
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
  // The curves of the chosen transducers (model folders: the model read last).
  Curve chosenMicCurve() const;
  Curve chosenRecCurve() const;

  // Equaliser, gain, input and feature controls.
  void show_preamp_frames(int16_t inputCode);

  fk::CommandButton* singleToneButton() const override { return cmdSingleTone; }

 protected:
  // ---- What the platform adds --------------------------------------------------------------
  // The side's parameter record as 43 x 5 words.
  virtual int16_t* paramWords(int side) = 0;
  // Hands a transducer curve to the driver for its current side.
  virtual int16_t setMicResponse(const Curve& curve) = 0;
  virtual int16_t setRecResponse(const Curve& curve) = 0;
  // The setting that remembers the side's microphone or receiver choice.
  virtual std::string& rememberedMic() = 0;
  virtual std::string& rememberedRec() = 0;
  // Loads the changed pages into the aid (LoadDefault outside simulation).
  virtual int16_t loadChangedPages() = 0;
  // The input list's entries, and the input code of an entry and back (default: the
  // fourteen codes, entry = code).
  virtual QStringList inputList() const;
  virtual int16_t input_index_to_code(int16_t index) const { return index; }
  virtual int16_t input_code_to_index(int16_t code) const { return code; }
  // Just before the opening reads the aid (or, in simulation, draws).
  virtual void beforeOpeningRead() {}

  void onLoad() override;
  void onActivate() override;

  void showSettings() override;
  void afterDisplay() override;
  void drawGraphs() override;
  void showSideFrames(int16_t side) override;
  void sideChanging(int16_t from, int16_t to) override;
  void afterSideSelected() override;

  // Fills the input list and shows "MIC1" (the opening, and a platform whose list changes).
  void fillInputList();

 private:
  void buildLayout();      // layout.cpp
  void init_settings();
  void wireCompression();  // compression.cpp
  void wireControls();     // controls.cpp
  void wireGraphs();       // graphs.cpp
  void wireTransducers();  // transducers.cpp
  std::shared_ptr<transducers::Selector> micSelector_;
  std::shared_ptr<transducers::Selector> recSelector_;
};

}  // namespace screenkit
