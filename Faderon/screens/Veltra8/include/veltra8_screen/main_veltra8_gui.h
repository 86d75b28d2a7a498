// Main_Veltra8_GUI: the fitting screen of Veltra8 aids. The shared procedures (reading,
// loading, locking, display and program switching, side selection, the toolbar keys) and the
// eight-channel controls come from the screen kit; this class holds what the Veltra8 records
// and driver add: the driver calls, the volume control, the mute buttons, the About box and
// the configuration dialog.
//
// Files: screen.cpp the lifecycle and the driver calls; volume_control.cpp the volume
// control; dialogs.cpp the configuration dialog key.
#pragma once

#include "faderon_records/driver_records.h"
#include "formkit/controls.h"
#include "screenkit/eight_channel/eight_channel_screen.h"

#include <cstdint>
#include <string>

namespace veltra8screen {

// Parameter indexes of the Veltra8 record (the eight-channel layout).
using enum screenkit::EightChannelParam;

// One element of a side's parameter record.
int16_t& ParamElement(int side, int param, int program);

// Default records of both sides (simulation).
void veltra8ResetParams();

class Main_Veltra8_GUI : public screenkit::EightChannelScreen {
 public:
  Main_Veltra8_GUI();
  ~Main_Veltra8_GUI() override;

  fk::ControlArray<fk::CommandButton> cmdMute;
  fk::ControlArray<fk::CommandButton> cmdAudioOn;
  bool VCFaderBusy = false;

  void Display_VC_Settings() override;

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

  int16_t setDriverSide(int16_t side) override;
  int16_t readAid(int16_t side, int16_t program) override;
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
  void readProgramFile(const std::string& path) override;
  void writeProgramFile(const std::string& path) override;
  void writeDefaultRecords() override;

  int16_t* paramWords(int side) override;
  int16_t setMicResponse(const screenkit::Curve& curve) override;
  int16_t setRecResponse(const screenkit::Curve& curve) override;
  std::string& rememberedMic() override;
  std::string& rememberedRec() override;
  int16_t loadChangedPages() override;
  void beforeOpeningRead() override;

  void go_configID() override;
  void showAbout() override;

 private:
  void vcFaderChanged(int side);
};

// The one instance; made afresh after it was unloaded.
Main_Veltra8_GUI* Veltra8Screen();
// Registers the screen for platform code 14 with the core's launchers.
void RegisterVeltra8Screen();

}  // namespace veltra8screen
