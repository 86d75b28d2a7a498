// frmDatalogging: the data-log viewer, opened modal by the Ferrin and Veltra8 screens'
// "Datalogging" buttons through the screen kit's tool registry. It reads the active side's
// usage log (in simulation a generated one), lists its events, shows the totals and draws
// the program-usage pie and the wearing-time and volume-control histograms; for a Tamsel aid
// (circuit type 70) it also shows the feedback canceller's coefficients.
//
// "Read Data Logging" parses once per press: a failed read shows its message once and the
// window lists and draws what the last parse left. Every chart clears its box and restores its
// labels before it draws.
#pragma once

#include <formkit/formkit.h>

#include <cstdint>
#include <string>

#include "datalog/charts.h"

namespace datalog {

class frmDatalogging : public fk::Form {
 public:
  frmDatalogging();

  // Left panel.
  fk::Frame* FrameLeft = nullptr;
  fk::Frame* FrameEventOptions;
  fk::OptionButton* optAllEvents;
  fk::OptionButton* optVC_Events;
  fk::OptionButton* optLowBatt;
  fk::OptionButton* optPB_Events;
  fk::OptionButton* optPowerOnEvents;
  fk::CommandButton* cmdGetDatalogging;
  fk::ListBox* lstDataLogging;
  fk::Label* lblVC_Events;
  fk::Label* lblPushButtonEvents;
  fk::Label* lblPowerOnEvents;
  fk::Label* lblLowBatt;
  fk::Label* lblTotalHours;
  fk::Label* lblTotalEvents;
  fk::CommandButton* cmdReset;
  fk::CommandButton* cmdGet_FB_Data;

  // Right panel: the pie and the two histogram frames.
  fk::Frame* FrameRight = nullptr;
  fk::Frame* FramePie;
  fk::Canvas* picPieChart;
  fk::Label* lblPieTitle;
  fk::ControlArray<fk::Label> lblPgm;       // 0-4
  fk::ControlArray<fk::Frame> frameGraph;   // 0 wearing times, 1 volume control
  fk::ControlArray<fk::Canvas> dl_Graph;    // 0, 1
  fk::ControlArray<fk::Label> lblTop;       // 0, 1
  fk::ControlArray<fk::Label> lblHours;     // 0, 1
  fk::ControlArray<fk::Label> lb_bottom;    // 0, 1
  fk::ControlArray<fk::Label> lblTopNote1;  // 0, 1 (inside the graphs)
  fk::ControlArray<fk::Label> lbl_Percent;  // 1-6 frame 0, 7-12 frame 1

  // True once a log has been parsed; the event options parse first while it is false.
  bool DataLogFullSW = false;
  int16_t g_pcCenter = kPieCentre;
  int16_t g_pcRadius = kPieRadius;

  // Handlers.
  void cmdGetDatalogging_Click();
  void cmdReset_Click();
  void cmdGet_FB_Data_Click();
  void picPieChart_Click();
  void dl_Graph_Click(int index);

  // Procedures.
  void ListAllEvents();
  void ListEventsOfType(int type, const std::string& text);
  void DrawWearingHistogram();
  void DrawVCHistogram();
  void DrawPieChart();
  void SetupPieChart();

 protected:
  void onLoad() override;
  void onResize() override;

 private:
  // Reads and parses the active side's log; false (after its message) when the read failed.
  bool ParseDataLog();
  // Reads the feedback coefficients (in simulation the generated ones); false when the read
  // failed.
  bool ReadDataLog();
  void ShowFeedbackData();
  void ClearDisplay();
  void ShowList(const std::vector<std::string>& lines);
  void ShowFrameTexts(int frame, const FrameTexts& texts);
  void DrawBars(fk::Canvas* box, const Histogram& h);
};

// Shows the viewer modal with the screen as its owner; returns when it closes.
void ShowDataLogging(fk::Form* owner);
// Registers the viewer as the screens' data-log tool (screenkit::ToolDialog::DataLog).
void RegisterDataLogViewer();

}  // namespace datalog
