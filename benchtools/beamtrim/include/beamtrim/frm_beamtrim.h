// frmBeamtrim: Beamtrim's one window, with the analyzer link start-up, the calibration mode,
// the lists, the status display and the "Calibrate" button.
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "beamtrim/dir_tests.h"
#include "beamtrim/settings.h"
#include "benchtools/analyzer_layer.h"
#include "benchtools/sweeplink_binding.h"
#include "formkit/controls.h"
#include "formkit/form.h"
#include "formkit/toolbar.h"

namespace beamtrim {

class frmBeamtrim : public fk::Form, public CalibrationHost {
 public:
  // settings: read by Main, written back when the window unloads to settings_path.
  frmBeamtrim(Settings& settings, std::string settings_path,
              std::unique_ptr<benchtools::SweeplinkBinding> sweeplink = nullptr);
  ~frmBeamtrim() override;

  // Public methods.
  void SetOptProgrammerCombo(int32_t interface_number);
  void populate_cmbCalValue();
  int16_t StartFryeUp();
  void UpdateStatus(const std::string& message) override;

  // Event handlers (also run by the controls).
  void btnFonixInit_Click() { InitAnalyzer(); }
  void mnuexit_Click() { unload(); }
  void btnCalibrate_Click();
  void optFonixEnable_Click(int index);

  // State the calibration shares.
  int16_t ManualCalFlag = 0;  // -1 manual, 0 automatic
  int16_t PortSpacingIndex = 0;
  std::string ProgrammerStatusText, AnalyzerStatusText, CalStepText;
  int16_t LastResult() const { return dir_tests_.LastResult; }
  benchtools::BeamtrimAnalyzer& analyzer() { return fonix_; }
  DirTests& dirTests() { return dir_tests_; }

  // Controls.
  fk::Label* Label1;
  fk::Frame* FraFryeControl;
  fk::ComboBox* ComPortSel;
  fk::CommandButton* btnFonixInit;
  fk::ControlArray<fk::OptionButton> optFonixEnable;
  fk::Label* lblProgrammer;
  fk::ComboBox* cbProgrammer;
  fk::Frame* fraManualCal;
  fk::ControlArray<fk::OptionButton> optCalWhich;
  fk::Label* Label5;
  fk::ComboBox* cmbCalValue;
  fk::Label* Label2;
  fk::ComboBox* cboPortSpacing;
  fk::CommandButton* btnCalibrate;
  fk::Label *Label3, *lblCalInput, *Label4, *lblCalFactor;
  fk::Label* lblStatus;
  fk::ProgressBar* prgWait;  // progress of the analyzer waits, hidden when idle
  fk::StatusBar* StatusBar1;

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

 private:
  // CalibrationHost
  void SetCalStep(const std::string& step) override { CalStepText = step; }
  bool ManualCal() const override { return ManualCalFlag != 0; }
  int16_t ManualValue() const override;
  int16_t ManualWord() const override { return optCalWhich[0]->value() ? 0 : 1; }
  int16_t PortSpacing() const override { return PortSpacingIndex; }
  int16_t FonixType() const override { return settings_.FonixType; }
  void ShowResult(const std::string& input, const std::string& factor) override;

  void InitializeDrivers();
  void InitAnalyzer();
  void FillProgrammerList();
  void FillComPortList();
  void SelectAnalyzerOption();
  void SelectMode(int index);
  void ShowManualMode();
  void Progress(uint32_t elapsed, uint32_t limit);
  void Repaint(QWidget* w);

  Settings& settings_;
  std::string settings_path_;
  std::unique_ptr<benchtools::SweeplinkBinding> sweeplink_;
  benchtools::BeamtrimAnalyzer fonix_;
  DirTests dir_tests_;
};

// Beamtrim's start-up: the settings folder and file, then the window loaded and shown.
// Returns the window (owned by the caller).
std::unique_ptr<frmBeamtrim> Main(Settings& settings);

}  // namespace beamtrim
