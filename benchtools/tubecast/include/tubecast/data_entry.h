// formLoadFONIXData: the analyzer data-entry window. It takes the 64 measured levels typed
// into its boxes or read from the analyzer after guided sweeps, keeps their interpolation on
// the 65-point grid and draws it, and hands the result to the main window on return.
#pragma once

#include <functional>

#include "benchtools/analyzer_layer.h"
#include "benchtools/bench_file_utilities.h"
#include "benchtools/interpolate.h"
#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/form.h"
#include "tubecast/globals.h"
#include "tubecast/hybrid_drivers.h"
#include "tubecast/response_graph.h"
#include "tubecast/volume_adjust.h"

namespace tubecast {

// What the window keeps between openings (its controls are made anew each time).
struct FonixDataState {
  benchtools::FonixPoints fonixData{};  // 0.0 at program start
  bool telecoilStep = false;
};

class formLoadFONIXData : public fk::Form {
 public:
  formLoadFONIXData(Globals& g, FonixDataState& state, HybridDrivers& hybrid,
                    benchtools::Frye6500_7000& fonix, benchtools::BenchFileUtilities& log);
  ~formLoadFONIXData() override;

  // Shows the main window again (set by the main window).
  std::function<void()> showMain;
  // Seconds waited after each sweep start.
  double sweepWaitSeconds = 6;
  // How often interpolatedMeasuredResponse was recomputed (for tests and benchmarks).
  int interpolations = 0;

  void clearDataArrays();
  void textFreqData_Change(int index);
  void DrawFonixGraph();
  void ShowFonixStatus();
  void ShowEntryMode();
  void commandReturn_Click() { unload(); }
  void AdjustGain_Click();

  // Sweeps.
  void SetupRunSweep_Click();
  void RunReceiverSweep();
  void RunTelecoilSweep();
  void SetupReceiverSweep();
  void SetupTelecoilSweep();
  void StartSweep();
  void WaitSeconds(double seconds);
  // The read-out; false (with a message, nothing changed) when no full sweep came.
  bool GetData_Click();
  // A sweep read: into fonixData and the boxes (one interpolation), logged, flagged.
  void TakeSweep(const benchtools::FonixPoints& points);

  FonixDataState& state() { return s_; }
  dlgVolumeAdjust* volumeDialog() { return volume_.exists() ? volume_.get() : nullptr; }

  fk::ControlArray<fk::TextBox> textFreqData;
  fk::ControlArray<fk::Label> labelFreq;
  fk::Label *Label1, *Label2;
  fk::Frame *frmManualMode, *frmAutomatic;
  fk::CommandButton *SetupRunSweep, *AdjustGain, *commandReturn;
  fk::Canvas* FR_Graph;
  fk::Shape* FonixStatus;
  fk::Label* FonixIndicatortext;
  fk::ProgressBar* prgWait;

 protected:
  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

 private:
  void Interpolate();
  void Progress(uint32_t elapsed, uint32_t limit);
  void SetBoxes();
  bool SweepLoop(const QString& title, const QString& text);

  Globals& g_;
  FonixDataState& s_;
  HybridDrivers& hybrid_;
  benchtools::Frye6500_7000& fonix_;
  benchtools::BenchFileUtilities& log_;
  fk::FormSlot<dlgVolumeAdjust> volume_;
};

// The analyzer frequency of box i, in Hz.
int FonixFrequency(int i);

}  // namespace tubecast
