// FourChannelScreen: the fitting screen of the four-channel platforms (Kelvade450, later
// Veltra4): preamplifiers, input select, low and high cut, threshold, noise reduction, twelve
// equaliser bands, four compression ratios (channels A to D), overall gain, MPO, volume
// control, feedback and calibration controls, four trimmer pictures, the transducer lists, the
// response and input/output graphs with the four-channel profile.
//
// A platform derives from it and supplies its data: where each setting lives in its records
// (fieldOf), its driver calls (the FittingScreen platform part), its default records,
// program files and About box.
//
// Files: layout.cpp builds every control (design state); screen.cpp the opening steps;
// controls.cpp the handlers, FillFields and the volume control; graphs.cpp the graphs;
// transducers.cpp the microphone and receiver lists.
#pragma once

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/transducers/table_file.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

namespace screenkit::transducers {
class Selector;
}

namespace screenkit {

class FrmTrimmer;
struct TrimmerVariant;

// The settings of a four-channel screen. Per program: input select, preamplifier gains, the
// ratios of channels A to D, threshold, low and high cut, noise reduction, bands 1 to 12,
// overall gain, MPO, feedback management, calibration input and value.
enum FourChannelParam : int {
  kFcInputMux = 0,
  kFcPreampGain0 = 1,
  kFcPreampGain1 = 2,
  kFcRatioA = 3,  // to kFcRatioA + 3
  kFcThreshold = 7,
  kFcLowCut = 8,
  kFcHighCut = 9,
  kFcNoiseReduction = 10,
  kFcBand1 = 11,  // to kFcBand1 + 11
  kFcMatrixGain = 23,
  kFcMpoLevel = 24,
  kFcFbcEnable = 25,
  kFcCalInput = 26,
  kFcMicCal = 27,
};
inline constexpr int kFourChannelParams = 28;
// Per side: the program count (0 to 3), the volume control's map, range and position, the
// compression mode and the microphone expansion.
enum class FourChannelSetting { NumberOfPrograms, VcMap, VcRange, VcPos, TimeConstants, MicExpansion };

struct FourChannelNames {
  QString ampName;          // "Kelvade 450"
  QString programmerTitle;  // "Kelvade 450 Programmer"
};

// What a platform's screen shows differently.
struct FourChannelVariant {
  // The input-select options in index order (the kit's six when empty); every input from 4
  // on shows both preamplifier frames.
  QStringList inputs;
  // The threshold label of position 0; each position adds 5 dB.
  int thresholdFirstDb = 45;
  // The "2 Input Calibration" frame (calibration input and value of each program).
  bool micCalibration = true;
};

// The volume-control frame of a side: shown or hidden, the fader's last position and the
// texts at the bottom of its scale and of a position.
struct VcFrame {
  bool shown = false;
  int16_t steps = 31;
  QString bottom;
  QString setting;
};

class FourChannelScreen : public FittingScreen {
 public:
  FourChannelScreen(const QString& name, ScreenTexts texts, FourChannelNames names,
                    FourChannelVariant variant = {});
  ~FourChannelScreen() override;

  // ---- Toolbar frame ------------------------------------------------------------------------
  fk::Frame* frmKlvdName = nullptr;
  fk::Label* lblAmpName = nullptr;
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
  // The trimmer dialog's grid holds the side's mapping (cleared when the screen loads, set by
  // display_values before it decodes the mapping).
  bool TrimmerGridReady = false;

  // The trimmer mapping dialog of the platform (made at first use); null when it has none.
  FrmTrimmer* trimmerDialog();

  // ---- Public procedures --------------------------------------------------------------------
  void FillFields() override;
  // The volume-control frame from the side's settings (updateControl: the fader is set to
  // the stored position first).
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
  // The threshold label of a position.
  QString thresholdText(int position) const;

 protected:
  // ---- The platform's data ------------------------------------------------------------------
  // Where a setting of the side lives in the platform's records (the program's element for
  // per-program settings); null when the platform has none.
  virtual int16_t* fieldOf(FourChannelParam p, int side, int program) const = 0;
  virtual int16_t* fieldOf(FourChannelSetting s, int side) const = 0;
  // The remembered transducer names and the hand-over of a table to the driver (its result
  // goes to LastResult).
  virtual std::string* rememberedMic() = 0;
  virtual std::string* rememberedRec() = 0;
  virtual int16_t handMicResponse(const transducers::Response& curve) = 0;
  virtual int16_t handRecResponse(const transducers::Response& curve) = 0;
  // The side's volume-control frame with the fader at a position (default: shown when the
  // VC map is 1, 31 steps over the range code's dB).
  virtual VcFrame vcFrame(int side, int16_t position);
  // A threshold, low-cut, high-cut or MPO fader moved to a value: true when the platform
  // took the move for a trimmer it stands in for (the parameter is then not written).
  virtual bool faderStandsIn(FourChannelParam p, int16_t value) {
    (void)p;
    (void)value;
    return false;
  }

  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;
  screenkit::ProgramSetup programSetup(int16_t side) const override;
  void showSettings() override;
  // FillFields sets every label itself; its handlers store nothing while it fills.
  void refreshFaderTexts() override {}
  void drawGraphs() override;
  void afterSideSelected() override;
  // The configuration key; a platform without its dialog says that it is disabled.
  void go_configID() override;
  // The trimmer dialog shown modeless by the key "trimmer".
  void otherKey(const QString& key) override;
  // The trimmer mapping decoded over the controls the records set.
  void afterFillFields() override;
  // The platform's trimmer dialog (null: none).
  virtual const TrimmerVariant* trimmerVariant() const { return nullptr; }

  FourChannelNames names_;
  FourChannelVariant variant_;

 private:
  void buildLayout();  // layout.cpp
  void init_settings();
  void wireControls();     // controls.cpp
  void wireTransducers();  // transducers.cpp
  int side() const;
  int16_t program() const;
  // The active side's setting (a scratch word where the platform has none).
  int16_t& param(int p);
  int16_t& setting(FourChannelSetting s);
  int16_t shown(int p) { return param(p); }
  // One adjust-all click on a row of faders.
  void adjustAll(fk::UpDown* ud, fk::ControlArray<fk::Fader>& row, int first, int last, int firstParam, int step);

  bool filling_ = false;
  int16_t scratch_ = 0;
  QPointer<FrmTrimmer> trimmer_;
  bool decodingTrimmers_ = false;  // the trimmer decode sets the mapped faders
  std::shared_ptr<transducers::Selector> micSelector_;
  std::shared_ptr<transducers::Selector> recSelector_;
};

}  // namespace screenkit
