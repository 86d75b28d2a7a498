// Main_Quorl_GUI: one fitting screen for Quorl, QuorlNR, QuorlDP8 and Kelvade 150 on the screen
// kit. What differs between the four platforms is the row of the platform table
// (quorl_platform.h) of the active side; the screen itself never branches on the platform.
//
// Files: layout.cpp builds every control; screen.cpp the opening, activation, driver hooks,
// program files and About box; display.cpp shows the records and stores what the controls
// change; graphs.cpp the graphs and the transducer lists.
#pragma once

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "quorl_screen/quorl_platform.h"
#include "screenkit/fitting_screen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace screenkit {
class FrmTrimmer;
}
namespace screenkit::transducers {
class Selector;
}

namespace quorlscreen {

class Main_Quorl_GUI : public screenkit::FittingScreen {
 public:
  Main_Quorl_GUI();
  ~Main_Quorl_GUI() override;

  // ---- Toolbar frame ------------------------------------------------------------------------
  fk::CommandButton* cmdCopy = nullptr;

  // ---- Graphs -------------------------------------------------------------------------------
  fk::Canvas* FR_Graph = nullptr;
  fk::Canvas* IO_Curve_Graph = nullptr;
  fk::ControlArray<fk::OptionButton> OptGraphMode;  // 0 "Gain", 1 "Output"
  fk::Fader* InputLevelFader = nullptr;
  fk::ControlArray<fk::Label> Label;  // Label33 ("Input Level - dB SPL"), Label34 to Label41
  fk::ControlArray<fk::LineShape> Line;  // Line23, Line24: the channels' colour key

  // ---- Program controls -------------------------------------------------------------------
  fk::Frame* framePAG1 = nullptr;
  fk::Fader* SldrPAG1 = nullptr;
  fk::Frame* FramePAG2 = nullptr;
  fk::Fader* SldrPAG2 = nullptr;
  fk::Frame* Frame5 = nullptr;                      // "Input Select"
  fk::ControlArray<fk::OptionButton> OptInputMUX;  // 0 to 5
  fk::Fader* SldrLow_Cut = nullptr;
  fk::Label* lblLow_Cut = nullptr;
  fk::Fader* SldrHigh_Cut = nullptr;
  fk::Label* lblHigh_Cut = nullptr;
  fk::Fader* hsldTK1 = nullptr;  // threshold
  fk::Label* lblKT = nullptr;
  fk::Label* LabelHCEX = nullptr;  // "Noise Reduction"
  fk::Fader* hsldEXP = nullptr;
  fk::Label* lblExpTK = nullptr;
  fk::ComboBox* comboCompMode = nullptr;
  fk::CheckBox* chkFBEnable = nullptr;  // "Enable AFC"
  fk::CheckBox* ckExpansion = nullptr;
  fk::Label* Label_FBNotch = nullptr;
  fk::ComboBox* comboFBNotch = nullptr;
  fk::ControlArray<fk::Fader> vsldEQ;  // 1 to 12
  fk::UpDown* udAdjAllEq = nullptr;
  fk::Fader* SldrMainGain = nullptr;
  fk::Label* lblMatrixGain = nullptr;
  fk::Fader* vsldCR1 = nullptr;
  fk::Fader* vsldCR2 = nullptr;
  fk::Fader* SldrMPO = nullptr;
  fk::Label* lblMPO = nullptr;

  // ---- Volume control -------------------------------------------------------------------------
  fk::Frame* fraVCMode = nullptr;                // "VC Map"
  fk::ControlArray<fk::OptionButton> OptVCMode;  // 0 "VC Off", 1 "VC On"
  fk::Frame* FrameVCG = nullptr;
  fk::Fader* SldrVCG = nullptr;
  fk::Label* LabelVCGTop = nullptr;
  fk::Label* LabelVCGBottom = nullptr;
  fk::Label* Label50 = nullptr;
  fk::Label* LabelVCGSetting = nullptr;

  // ---- Trimmers, pictures, transducers, other -----------------------------------------------
  fk::Frame* frameQuorlTrimmers = nullptr;
  fk::ControlArray<fk::Canvas> trimmer;  // 1 to 3
  fk::ControlArray<fk::Label> LblTrim;   // 1 to 3: "trimmer 1" to "trimmer 3"
  fk::Frame* frameTrimmer4 = nullptr;    // "Trimmer 4 DP8", never shown
  fk::ComboBox* cbTrimmer4Map = nullptr;
  fk::ControlArray<fk::OptionButton> optT4_Rotation;  // 0 "Forward", 1 "Reverse"
  fk::Label* lblT4_Pos = nullptr;
  fk::Canvas* PicQuorl = nullptr;
  fk::Canvas* PicQuorlNR = nullptr;
  fk::Canvas* PicKlvd = nullptr;
  fk::Canvas* Picture2 = nullptr;
  fk::ComboBox* ComboMic = nullptr;
  fk::ComboBox* ComboReceiver = nullptr;
  fk::CheckBox* CheckboxAutowrite = nullptr;  // "disable auto-write", outside the window

  // ---- Screen state ---------------------------------------------------------------------------
  bool TrimmerGridReady = false;
  // The volume-control setting in dB last worked out.
  float VCSettingDb = 0.0f;

  // ---- Public procedures --------------------------------------------------------------------
  // The platform of the active side (its row of the table).
  const QuorlFamilyPlatform& platform() const { return active_platform(); }
  void FillFields() override;
  // The volume-control frame from the live record (updateFader: the fader takes VC_pos).
  void Display_VC_Settings(bool updateFader);
  // In simulation the fader moves and the Quorl and QuorlNR drivers learn the control's kind;
  // outside it the fader only shows the stored position.
  void apply_VC_mode();
  void show_noise_reduction_label();
  // The preamplifier frames that an input uses (inputs outside 0 to 5 change nothing).
  void show_preamp_frames(int16_t input);
  void label_EQ_bands();
  void draw_FR_graph(int16_t side) override;
  void draw_IO_graph();
  // Model step and both graphs.
  void Form_Paint();
  void show_input_level_labels(bool show) override;
  bool outputMode() const;
  void ComboMic_Click();
  void ComboReceiver_Click();
  // FrmTrimmerQuorl, loaded hidden with the screen and unloaded with it.
  screenkit::FrmTrimmer* trimmerDialog();
  // Trimmer t (1 to 3) shown at a position (0 to 6).
  void showTrimmer(int t, int position);

 protected:
  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

  int16_t setDriverSide(int16_t side) override;
  int16_t readAid(int16_t side, int16_t program) override;
  int16_t handConfig(int16_t side) override;
  int16_t handParams(int16_t side) override;
  void beforeModel(int16_t side) override;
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
  void refreshFaderTexts() override {}
  void drawGraphs() override;
  void afterSideSelected() override;
  void afterFillFields() override;
  void go_configID() override;
  void otherKey(const QString& key) override;

 private:
  void buildLayout();  // layout.cpp
  void wireControls();  // display.cpp
  void wireTransducers();  // graphs.cpp
  void load_tables();
  void showPlatformControls();
  int side() const;
  int16_t program() const;
  // The active side's word of a parameter for the edited program (a scratch word where the
  // platform has none).
  int16_t& param(Param p);
  // The live configuration word (scratch where the record has none).
  int16_t& setting(Field f);
  // A configuration word the screen writes into the live record and, on QuorlNR 2.x, into
  // the first record as well.
  void setBothRecords(Field f, int16_t value);
  void adjustAllBands();

  bool filling_ = false;
  int16_t scratch_ = 0;
  std::shared_ptr<screenkit::transducers::Selector> micSelector_;
  std::shared_ptr<screenkit::transducers::Selector> recSelector_;
  std::string dp8Mic_, dp8Rec_;  // the QuorlNR names as QuorlDP8 reads them
  screenkit::FrmTrimmer* trimmer_ = nullptr;
};

// The one instance; made afresh after it was unloaded.
Main_Quorl_GUI* QuorlScreen();
// Registers the screen for platform codes 5, 7, 8 and 9 with the core's launchers.
void RegisterQuorlScreen();

}  // namespace quorlscreen
