// Main_ZK3_GUI and Main_ZK2_GUI: the twin fitting screens of ZK3 aids (through the outside
// LumeqZK3 library) and ZK2 aids (through ZKdriver), one class on the screen kit with a
// platform table (TwinPlatform) that holds what differs: driver calls and records, captions,
// window size, the noise-reduction or expansion fader, the volume-control kinds, the failure
// boxes, the open-ear correction and the deferred boxes of the ZK2 screen.
//
// Four compression channels A to D with ratio and threshold, compression mode, noise
// reduction (ZK3) or expansion (ZK2), input and directional options, preamplifier, twelve
// equaliser bands, overall gain, MPO, feedback rejection, the volume-control group, the
// transducer lists and the two graphs with the kit's four-channel profile.
//
// Files: layout.cpp builds every control (design state); screen.cpp the opening, activation,
// keys, About, the side switch and the hidden buttons; driver.cpp the two platform tables
// and the driver calls behind the kit; controls.cpp the handlers and display; graphs.cpp the
// graphs, the open-ear correction and "Save FR Array".
//
// The configuration dialogs attach through setConfigDialog: the key "config_id" runs the
// dialog set for the screen's platform code (ZK3: then enable_VC_fader); with none set it
// answers "This function is disabled".
#pragma once

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/graphs/io_graph.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace screenkit::transducers {
class Selector;
}

namespace zk3screen {

class Main_ZK3_GUI;
struct TwinPlatform;

// The ZK2 screen is the same class with the ZK2 table.
using Main_ZK2_GUI = Main_ZK3_GUI;

// The 27 parameters of a program (element 4 x p + program of the side's record).
enum TwinParam : int {
  kInputMux = 0,
  kPreampGain = 1,
  kRatioA = 2,      // to kRatioA + 3
  kThresholdA = 6,  // to kThresholdA + 3
  kTimeConstant = 10,
  kParamEleven = 11,  // ZK3 Noise_Reduction, ZK2 Expansion
  kBeq1 = 12,         // to kBeq1 + 11
  kMatrixGain = 24,
  kMpoLevel = 25,
  kFbc = 26,
};
inline constexpr int kTwinParams = 27;

class Main_ZK3_GUI : public screenkit::FittingScreen {
 public:
  explicit Main_ZK3_GUI(const TwinPlatform& platform);
  ~Main_ZK3_GUI() override;

  const TwinPlatform& platform() const { return platform_; }
  // 3 for the ZK3 screen, 2 for the ZK2 screen.
  int16_t platformCode() const;

  // ---- Graphs -----------------------------------------------------------------------------
  fk::Canvas* FR_Graph = nullptr;
  fk::Canvas* IO_Curve_Graph = nullptr;
  fk::Frame* FrameDisplayMode = nullptr;            // "Display Mode"
  fk::ControlArray<fk::OptionButton> OptGraphMode;  // 0 "Gain", 1 "Output"
  fk::Fader* InputLevelFaderon = nullptr;           // positions 0 to 14: 30 to 100 dB SPL
  fk::Label* LbLInputLevel = nullptr;
  fk::Label* lblInputLevelCaption = nullptr;        // "Input Level - dB SPL"
  fk::ControlArray<fk::Label> lblInputScale;        // "30" to "100"
  fk::ControlArray<fk::LineShape> Line;             // Line23 to Line26: channels A to D
  fk::ControlArray<fk::Label> lblChannelKey;        // "Ch A" to "Ch D"

  // ---- Program controls -------------------------------------------------------------------
  fk::Frame* FrameInput = nullptr;
  fk::ControlArray<fk::OptionButton> OptInputMUX;  // 0 "Omni Mic", 1 "Dir Mic", 2 "Telecoil", 3 "Direct Audio"
  fk::Frame* FraDirectMode = nullptr;
  fk::ControlArray<fk::OptionButton> OptDirMode;  // 0 "Cardiod", 1 "SuperCardioid", 2 "HyperCardioid"
  fk::Fader* SldrPAG = nullptr;                   // 0 to 3: 18 to 27 dB
  fk::Fader* vsldCR1 = nullptr;
  fk::Fader* vsldCR2 = nullptr;
  fk::Fader* vsldCR3 = nullptr;
  fk::Fader* vsldCR4 = nullptr;
  fk::UpDown* udAdjAllCompRatio = nullptr;
  fk::ControlArray<fk::Fader> hsldTK;  // 0 to 3: channels A to D
  fk::ControlArray<fk::Label> lblTK;
  fk::UpDown* udAdjAllTk = nullptr;
  fk::ComboBox* comboCompMode = nullptr;
  fk::Fader* hsldEXP = nullptr;  // noise reduction (ZK3) or expansion (ZK2)
  fk::Label* lblEXPCaption = nullptr;
  fk::Label* lblExpTK = nullptr;
  fk::ControlArray<fk::Fader> vsldEQ;  // 1 to 12
  fk::UpDown* udAdjAllEq = nullptr;
  fk::Fader* SldrMainGain = nullptr;
  fk::Label* lblMatrixGain = nullptr;
  fk::Fader* SldrMPO = nullptr;
  fk::Label* lblMPOFaderon = nullptr;
  fk::CheckBox* chkFBEnable = nullptr;  // "Enable FB Rejection"
  fk::CheckBox* chkOpenEar = nullptr;   // "Apply Open ear Correction" (ZK2 only)

  // ---- Volume control, transducers, other -------------------------------------------------
  fk::Frame* fraVCMode = nullptr;                // "VC Map"
  fk::ControlArray<fk::OptionButton> OptVCMode;  // 0 "No VC", 1 "Linear" (ZK3: or "Rocker")
  fk::Frame* FrameVCG = nullptr;
  fk::Fader* SldrVCG = nullptr;  // 0 to 31 (rocker 0 to 14)
  fk::Label* LabelVCGTop = nullptr;
  fk::Label* LabelVCGMiddle = nullptr;
  fk::Label* LabelVCGBottom = nullptr;
  fk::Label* LabelVCGSetting = nullptr;
  fk::Frame* Frame4 = nullptr;  // the transducer lists
  fk::ComboBox* ComboMic = nullptr;
  fk::ComboBox* ComboReceiver = nullptr;
  fk::CheckBox* CheckboxAutowrite = nullptr;  // hidden "disable auto-write": ticked turns auto-write on
  fk::CheckBox* CheckSimRead = nullptr;       // hidden
  fk::CommandButton* cmdCopy = nullptr;
  fk::CommandButton* cmdDetect = nullptr;       // hidden
  fk::CommandButton* cmdSTT = nullptr;          // hidden "Set to Test"
  fk::CommandButton* CmdSaveFRArray = nullptr;  // hidden "Save FR Array" (ZK2 only)
  fk::FileDialog CommonDialog1;

  // ---- Screen state -----------------------------------------------------------------------
  // ZK2: the static-switch alert is due (shown after the key or the activation that caused it).
  bool SwitchAlertPending = false;
  // ZK2: the failed read of the opening, shown by the first activation (0 none).
  int16_t OpeningReadError = 0;
  // The volume setting last shown (dB).
  float VcSettingDb = 0.0f;
  // The input/output curves of channels A to D last drawn (output, or gain in the gain view).
  std::array<std::array<float, screenkit::graphs::kIoLevels>, 4> IoCurves{};

  // ---- Public procedures ------------------------------------------------------------------
  void FillFields() override;
  void draw_FR_graph(int16_t side) override;
  void draw_IO_graph();
  void Form_Paint();
  void Display_VC_Settings(bool moveFader);
  void enable_VC_fader();
  void show_TK_label(int channel);
  void show_all_TK_labels();
  void label_EQ_bands();
  void static_switch_alert();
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
  // The element of parameter p of the edited program on the active side.
  int16_t& param(int p);

  // Configuration dialog of a platform code (3 or 2), shown modal by the key "config_id";
  // an empty function removes it.
  static void setConfigDialog(int16_t platformCode, std::function<void(Main_ZK3_GUI&)> show);

 protected:
  int16_t setDriverSide(int16_t side) override;
  int16_t readAid(int16_t side, int16_t program) override;
  ReadCorrections cutToShownRanges(int16_t side) override;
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
  void programFileShown() override {}
  void afterDeviceFailure(screenkit::DeviceOp op) override;
  void staticSwitchDue(int16_t program) override;
  void programKeyDone() override;

  void showSettings() override;
  void refreshFaderTexts() override {}
  void drawGraphs() override;
  void show_input_level_labels(bool show) override;
  void afterSideSelected() override;
  void showAbout() override;
  void go_configID() override;
  void otherKey(const QString& key) override;

  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

 private:
  void buildLayout();    // layout.cpp
  void wireControls();   // controls.cpp
  void init_settings();  // screen.cpp
  int side() const;
  int16_t program() const;
  // One adjust-all click on a group of faders (fields from `first`).
  void adjustAll(fk::UpDown* ud, const std::vector<fk::Fader*>& group, int first, int step, bool thresholds);
  // Shows input_mux on the input and directional options (none for an unknown value).
  void showInput(int16_t mux);

  const TwinPlatform& platform_;
  bool filling_ = false;  // the record is being shown: handlers store nothing
  bool opening_ = false;  // within the load steps
  std::shared_ptr<screenkit::transducers::Selector> micSelector_;
  std::shared_ptr<screenkit::transducers::Selector> recSelector_;
};

// The one instance of each screen; made afresh after it was unloaded.
Main_ZK3_GUI* Zk3Screen();
Main_ZK2_GUI* Zk2Screen();
// Registers the screens for platform codes 3 and 2 with the core's launchers.
void RegisterZk3Screen();
void RegisterZk2Screen();

}  // namespace zk3screen
