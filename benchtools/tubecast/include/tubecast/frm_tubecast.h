// frm_Tubecast: Tubecast's main window, and the program: the seven work steps from the model
// type to the saved table, the settings and microphone models, the connection of programmer
// and amplifier, and the response graph.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchtools/analyzer_layer.h"
#include "benchtools/bench_file_utilities.h"
#include "benchtools/sweeplink_binding.h"
#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/dialogs.h"
#include "formkit/form.h"
#include "formkit/toolbar.h"
#include "tubecast/data_entry.h"
#include "tubecast/globals.h"
#include "tubecast/hybrid_drivers.h"
#include "tubecast/response_graph.h"

namespace tubecast {

class frm_Tubecast : public fk::Form {
 public:
  // programFolder: where "Mic Models" and mic1.txt to mic10.txt lie; settingsPath: the
  // settings file (empty: TubecastInit.ini in the local data folder).
  explicit frm_Tubecast(std::string programFolder, std::string settingsPath = "",
                        std::unique_ptr<benchtools::SweeplinkBinding> sweeplink = nullptr);
  ~frm_Tubecast() override;

  // Public methods.
  void ReadInitFile();
  void WriteInitFile();
  void SetHybridCmbo(int index);
  void clearDataArrays();
  void calcNewRecModelAndUpdateGraph();
  void calcNewTcModelAndUpdateGraph();
  ResponseGraph DrawResponseGraph(const Curve& measured, const Curve& modelled, bool withMeasured);

  // Microphone models.
  void ReloadMicList();
  bool LoadMicModelList();
  void LoadNumberedMicFiles();
  void LoadMicModel();
  void SelectMicModelByName(const std::string& name);
  void ComboMic_Click();

  // Event handlers.
  void Cmd_step_Click(int index);
  void ConnectProgrammerAndHybrid();
  void cmbModelType_Click();
  void cmbProgrammerType_Click();
  void cmdSaveModelFile_Click() { SaveReceiverTable(); }
  void SaveReceiverTable();
  void CmdExit_Click() { unload(); }

  // The data-entry window while it is open (nullptr otherwise).
  formLoadFONIXData* dataEntry() { return dataEntry_.exists() ? dataEntry_.get() : nullptr; }
  FonixDataState& fonixState() { return fonixState_; }

  Globals& globals() { return g_; }
  HybridDrivers& hybrid() { return hybrid_; }
  benchtools::Frye6500_7000& fonix() { return fonix_; }
  benchtools::BenchFileUtilities& log() { return log_; }
  const std::string& programFolder() const { return programFolder_; }

  std::array<float, kGridPoints> receiverTable{};
  bool programmerListReady = false;
  std::array<std::string, kMicSlots> micNames;
  bool useNumberedMicFiles = false;
  // What the graph drew last.
  ResponseGraph lastGraph;

  // Controls.
  fk::ControlArray<fk::Label> StepLabel;  // "Step 1:" to "Step 7:"
  fk::Label *Label3, *LabelStep1, *lblSkip, *Label2, *LabelStep2, *PgmrAndTestDeviceIndicatortext;
  fk::Label *LabelHybrid, *Label7, *LabelFonixComPort, *LabelStep3, *Label1;
  fk::ComboBox *cmbModelType, *ComboMic, *cmbProgrammerType, *cmbHybridSelect, *ComPortSel;
  fk::ControlArray<fk::CommandButton> Cmd_step;
  fk::Shape* ProgrammerStatus;
  fk::CheckBox* ckResetFonix;
  fk::TextBox* textRecHeader;
  fk::CommandButton *cmdSaveModelFile, *CmdExit;
  fk::Canvas* FR_Graph;
  fk::LineShape *LineBlack, *LineRed, *LineBlue;
  fk::Label *LabelBlack, *LabelRed, *LabelBlue;
  fk::StatusBar* StatusBar1;
  fk::ProgressBar* prgWait;  // the analyzer's waits, hidden when idle
  fk::FileDialog ComDialSaveProgram;

 protected:
  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

 private:
  void FillModelTypeList();
  void FillHybridList();
  void FillProgrammerList();
  void FillComPortList();
  void ShowLamp(fk::VbColor colour, const char* text, bool platformShown);
  void Status(const QString& text);
  void Progress(uint32_t elapsed, uint32_t limit);
  void OpenDataEntry();
  void LogBlock(const std::string& heading, const Curve& values, const char* closing,
                benchtools::BlockEnd end = benchtools::BlockEnd::StampedLine);
  void MicFileRefused(const std::string& name, int errorNumber, const std::string& errorText);

  std::string programFolder_;
  std::string settingsPath_;
  Globals g_;
  HybridDrivers hybrid_{g_};
  std::unique_ptr<benchtools::SweeplinkBinding> sweeplink_;
  benchtools::Frye6500_7000 fonix_;
  benchtools::BenchFileUtilities log_{benchtools::BenchTool::Tubecast};
  FonixDataState fonixState_;
  fk::FormSlot<formLoadFONIXData> dataEntry_;
};

// The receiver table file: the quoted header, then the 65 values, each line ending in CR LF.
std::string ReceiverTableText(const std::string& header, const std::array<float, kGridPoints>& table);

}  // namespace tubecast
