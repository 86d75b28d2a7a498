// Dir_Tests: identifies the aid on the left side, runs its platform's calibration of the
// front and rear microphones (automatic: two analyzer sweeps; manual: the operator's choice)
// and writes, loads and stores the result in the aid.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "benchtools/analyzer_layer.h"

namespace beamtrim {

// Short name of a driver result code ("" outside 0..13).
std::string ErrorName(int code);

// The correction derived from the two sweeps' mean levels at 500 Hz and 1000 Hz.
struct Correction {
  int16_t value = 0;  // tenths of a dB, 0..30
  int16_t word = 0;   // microphone corrected: 0 front, 1 rear
};
// nullopt when the responses differ by more than 3 dB.
std::optional<Correction> CalculateCorrection(const std::array<float, 64>& front,
                                              const std::array<float, 64>& rear);
// "0 dB" for 0, else "-" and value / 10 in its shortest decimal form and " dB".
std::string CalFactorText(int value);

// What the calibration needs of the window.
class CalibrationHost {
 public:
  virtual ~CalibrationHost() = default;
  virtual void UpdateStatus(const std::string& message) = 0;
  virtual void SetCalStep(const std::string& step) = 0;
  virtual bool ManualCal() const = 0;
  // The manual choice: cmbCalValue's index and the microphone word of optCalWhich.
  virtual int16_t ManualValue() const = 0;
  virtual int16_t ManualWord() const = 0;
  virtual int16_t PortSpacing() const = 0;
  virtual int16_t FonixType() const = 0;
  // lblCalInput and lblCalFactor.
  virtual void ShowResult(const std::string& input, const std::string& factor) = 0;
};

struct FirstPattern;
struct SecondPattern;

class DirTests {
 public:
  DirTests(CalibrationHost& host, benchtools::BeamtrimAnalyzer& analyzer)
      : host_(host), fonix_(analyzer) {}

  void RunCalibration();
  void CalibrateVeltra8();
  void CalibrateVeltra4();
  void CalibrateVeltra6();
  void CalibrateBrisko();
  void CalibrateFerrin();
  void CalibrateZK2();
  void CalibrateZK3();

  // Analyzer steps.
  void SetupSweep();
  void StartTest();
  void StopTest();
  // Sweeps into RearSweep or FrontSweep; false when the analyzer did not answer with a sweep.
  bool SweepRear() { return Sweep(RearSweep); }
  bool SweepFront() { return Sweep(FrontSweep); }
  void QuietAnalyzer();

  int16_t LastResult = 0;
  std::array<float, 64> RearSweep{};
  std::array<float, 64> FrontSweep{};

 private:
  void Calibrate(const FirstPattern& row);
  void Calibrate(const SecondPattern& row);
  // What differs between the patterns around the two sweeps.
  struct MeasureSteps {
    bool status_twice;          // the rear status before and after the sweep set-up
    std::string sweep_failed;   // status when a sweep fails
    std::string differ_failed;  // status when the responses differ too much
    std::function<bool()> switch_front;  // selects the front microphone; false: failed, said
  };
  bool Sweep(std::array<float, 64>& sweep);
  // Rear sweep, front switch, front sweep and the calculation; nullopt after a failure,
  // which has been reported.
  std::optional<Correction> Measure(const MeasureSteps& steps);
  Correction ManualChoice() const;
  // Labels and "Calibration Complete" when the result was written, else "Calibration Failed".
  void Finish(bool written, const Correction& c);

  CalibrationHost& host_;
  benchtools::BeamtrimAnalyzer& fonix_;
};

}  // namespace beamtrim
