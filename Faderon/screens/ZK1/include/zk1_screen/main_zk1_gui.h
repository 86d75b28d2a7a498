// Main_ZK1_GUI: the fitting screen of ZK1 aids on the screen kit, through the outside ZKdriver
// library: two compression channels, low and high cut, feedback notch, crossover, ten
// equaliser bands, overall gain, MPO, resonance boost (special mode only), the volume-control
// group, the trimmer indicators, the transducer lists and the two graphs.
//
// Files: layout.cpp builds every control (design state); screen.cpp the opening, the keys,
// About, the side switch and the hidden buttons; driver.cpp the driver calls behind the kit;
// controls.cpp the handlers and display; graphs.cpp the graphs and "Save FR Array".
#pragma once

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/graphs/io_graph.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace screenkit::transducers {
class Selector;
}

namespace zk1dialogs {
class FrmTrimmerMapping;
}

namespace zk1screen {

class Main_ZK1_GUI : public screenkit::FittingScreen {
 public:
  Main_ZK1_GUI();
  ~Main_ZK1_GUI() override;

  // ---- Graphs -----------------------------------------------------------------------------
  fk::Canvas* FR_Graph = nullptr;
  fk::Canvas* IO_Curve_Graph = nullptr;
  fk::Frame* FrameDisplayMode = nullptr;            // "Display Mode"
  fk::ControlArray<fk::OptionButton> OptGraphMode;  // 0 "Gain", 1 "Output"
  fk::Fader* InputLevelFaderon = nullptr;           // positions 0 to 14: 30 to 100 dB SPL
  fk::Label* LbLInputLevel = nullptr;               // hidden
  fk::Label* lblInputLevelCaption = nullptr;        // "Input Level - dB SPL"
  fk::ControlArray<fk::Label> lblInputScale;        // "30" to "100"
  fk::ControlArray<fk::OptionButton> OptLCIO;       // 1 "500 Hz", 2 "1000 Hz"
  fk::ControlArray<fk::OptionButton> OptHCIO;       // 1 "2000 Hz", 2 "4000 Hz"

  // ---- Program controls -------------------------------------------------------------------
  fk::ControlArray<fk::OptionButton> OptInputMUX;  // 0 to 3
  fk::Fader* SldrPAG = nullptr;
  fk::Fader* SldrHPFO = nullptr;
  fk::Fader* SldrHPFC = nullptr;
  fk::Label* lblLCFC = nullptr;
  fk::Fader* SldrLPFC = nullptr;
  fk::Label* lblHCFC = nullptr;
  fk::Fader* SldrFBN = nullptr;
  fk::Label* lblFN = nullptr;
  fk::Fader* SldrCrossover = nullptr;
  fk::Label* lblCrossover = nullptr;
  fk::Fader* SldrHCR = nullptr;
  fk::Fader* SldrHCTH = nullptr;
  fk::Label* lblHCCT = nullptr;
  fk::Fader* SldrHCEX = nullptr;
  fk::Label* lblHCET = nullptr;
  fk::ComboBox* CombHCTC = nullptr;
  fk::Fader* SldrLCR = nullptr;
  fk::Fader* SldrLCTH = nullptr;
  fk::Label* lblLCCT = nullptr;
  fk::Fader* SldrLCEX = nullptr;
  fk::Label* lblLCET = nullptr;
  fk::ComboBox* CombLCTC = nullptr;
  fk::ControlArray<fk::Canvas> pictHFmode;  // 0 "single", 1 "dual", 2 "trio"
  fk::ControlArray<fk::Canvas> pictLFmode;
  fk::ControlArray<fk::Fader> SldrEQ;  // 16 to 25
  fk::UpDown* udAdjAllEq = nullptr;
  fk::Fader* SldrMainGain = nullptr;
  fk::Label* lblMatrixGain = nullptr;
  fk::Fader* SldrMPO = nullptr;
  fk::Label* lblMPOLevel = nullptr;
  fk::ComboBox* CombMPOTC = nullptr;
  fk::Fader* SldrRP = nullptr;  // resonance boost: special mode only
  fk::Label* Label16 = nullptr;  // "Resonance Boost"
  fk::Label* lblRB = nullptr;
  fk::Frame* FrameTG = nullptr;  // the trimmer gain, shown while a trimmer holds it
  fk::Fader* SldrTG = nullptr;
  fk::ControlArray<fk::Label> LblFaderon;  // fader captions by mapping row

  // ---- Volume control, trimmers, transducers, other ---------------------------------------
  fk::Frame* FrameVCG = nullptr;
  fk::Fader* SldrVCG = nullptr;  // 0 to 31, shows VC_pos_4
  fk::Label* LabelVCGTop = nullptr;
  fk::Label* LabelVCGMiddle = nullptr;
  fk::Label* LabelVCGBottom = nullptr;
  fk::Label* LabelVCGSetting = nullptr;
  fk::ControlArray<fk::Canvas> trimmer;  // 1 to 4
  fk::ControlArray<fk::Label> LblTrim;   // 1 to 4
  fk::ComboBox* ComboMic = nullptr;
  fk::ComboBox* ComboReceiver = nullptr;
  fk::TextBox* txtSN = nullptr;
  fk::CheckBox* CheckboxAutowrite = nullptr;  // hidden, no part on this screen
  fk::CheckBox* CheckSimRead = nullptr;       // hidden
  fk::CommandButton* cmdCopy = nullptr;
  fk::CommandButton* cmdDetect = nullptr;       // hidden
  fk::CommandButton* cmdSTT = nullptr;          // hidden "Set to Test"
  fk::CommandButton* CmdSaveFRArray = nullptr;  // hidden "Save FR Array"
  fk::FileDialog CommonDialog1;

  // ---- Trimmer selection frame (hidden; nothing on the screen shows it) -------------------
  fk::Frame* frmTrimSelect = nullptr;
  fk::Label* LabelHighcut = nullptr;
  fk::Label* lblLowcut = nullptr;
  fk::Label* lblFeedback = nullptr;
  fk::Label* lblMPO = nullptr;
  fk::Label* lblAddP2 = nullptr;
  fk::Label* lblVCOption = nullptr;
  fk::Label* lblTelecoil = nullptr;
  fk::CommandButton* cmdAddHighcut = nullptr;
  fk::CommandButton* cmdAddLowcut = nullptr;
  fk::CommandButton* cmdAddFB = nullptr;
  fk::CommandButton* cmdAddMPO = nullptr;
  fk::CommandButton* cmdAddP2 = nullptr;
  fk::CommandButton* cmdRemoveVC = nullptr;
  fk::CommandButton* cmdTelecoil = nullptr;
  fk::Label* lblYellowMapping = nullptr;  // High Cut's trimmer
  fk::Label* lblGreenMapping = nullptr;   // Low Cut's
  fk::Label* lblWhiteMapping = nullptr;   // Feedback's
  fk::Label* lblBlackMapping = nullptr;   // MPO's
  fk::CommandButton* cmdKesmereAddP2 = nullptr;  // hidden "Add 2nd Program"

  // ---- Screen state -----------------------------------------------------------------------
  int16_t LCIOFrequency = 1;  // option of OptLCIO
  int16_t HCIOFrequency = 2;  // option of OptHCIO
  // The input/output curves last drawn (output, or gain in the gain display).
  std::array<float, screenkit::graphs::kIoLevels> LowIOCurve{};
  std::array<float, screenkit::graphs::kIoLevels> HighIOCurve{};
  // The volume setting last shown (dB).
  float VcSettingDb = 0.0f;
  // Each side's trimmer directions as last read from its aid or closed in the mapping dialog
  // (trimmer 1 first).
  std::array<std::array<int16_t, 4>, 2> TrimmerDirections{};
  // The mapping dialog shows the side's decoded mapping (else every trimmer "Not Assigned").
  bool TrimmerGridReady = false;

  // ---- Public procedures ------------------------------------------------------------------
  void FillFields() override;
  void draw_FR_graph(int16_t side) override;
  void draw_IO_graph();
  void show_resonance_boost();
  void load_receiver_tables();
  void load_mic_tables();
  void select_saved_receiver();
  void select_saved_mic();
  void ComboMic_Click();
  void ComboReceiver_Click();
  void cmdDetect_Click();
  void cmdSTT_Click();
  void CmdSaveFRArray_Click();
  bool outputMode() const;
  // The trimmer selection frame: numbers the mapped features (trimmer 2 left out with more
  // than one program) into the map words and labels; and its first state.
  void display_mappings();
  void TrimSelect_init();
  void cmdAddP2_Click();
  void cmdTelecoil_Click();
  void cmdRemoveVC_Click();
  void cmdKesmereAddP2_Click();
  // The user-control mapping dialog (loaded hidden with the screen), shown modeless.
  zk1dialogs::FrmTrimmerMapping* trimmerMapping();
  void go_trimmer();
  // The fader of a mapping row (LblFaderon's index); null for another row.
  fk::Fader* mappedFader(int row) const;
  // A mapped fader showing its trimmer's value: its label follows, nothing is stored.
  void showTrimmedValue(int row, int value);
  // The volume-control group from the side's VC_MAP and VC_pos_4.
  void showVolumeControl();

 protected:
  int16_t setDriverSide(int16_t side) override;
  int16_t readAid(int16_t side, int16_t program) override;
  ReadCorrections cutToShownRanges(int16_t side) override;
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
  void programFileShown() override {}
  void afterDeviceFailure(screenkit::DeviceOp op) override;

  void showSettings() override;
  void refreshFaderTexts() override {}
  void drawGraphs() override;
  void show_input_level_labels(bool show) override;
  void afterSideSelected() override;
  void showAbout() override;
  void go_configID() override;
  void otherKey(const QString& key) override;
  // The mapping decoded over the controls the records set.
  void afterFillFields() override;

  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

 private:
  void buildLayout();    // layout.cpp
  void buildTrimSelect();  // trim_select.cpp
  void wireControls();   // controls.cpp
  void init_settings();  // screen.cpp
  int side() const;
  int16_t program() const;
  // Element of parameter p (0 to 28) of the edited program on the active side.
  int16_t& param(int p);
  // Crossover value -> which I/O options are offered and chosen.
  void crossoverOptions(int value);

  bool filling_ = false;       // the record is being shown: handlers store nothing
  bool ioFromCrossover_ = false;  // the crossover's refresh follows: its options draw nothing
  std::shared_ptr<screenkit::transducers::Selector> micSelector_;
  std::shared_ptr<screenkit::transducers::Selector> recSelector_;
  QPointer<zk1dialogs::FrmTrimmerMapping> mapping_;
};

// The one instance; made afresh after it was unloaded.
Main_ZK1_GUI* Zk1Screen();
// Registers the screen for platform code 1 with the core's launchers.
void RegisterZk1Screen();
// Default records on both sides.
void Zk1ResetRecords();

}  // namespace zk1screen
