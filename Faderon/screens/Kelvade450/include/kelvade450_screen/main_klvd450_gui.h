// Main_Klvd450_GUI: the fitting screen of Kelvade450 aids, the kit's four-channel screen with
// the Kelvade450 records, driver calls, default records, program files and About box.
#pragma once

#include "screenkit/four_channel/four_channel_screen.h"

#include <cstdint>
#include <string>

namespace kelvade450screen {

// Default parameters and configuration on both sides.
void Klvd450ResetParams();

class Main_Klvd450_GUI : public screenkit::FourChannelScreen {
 public:
  Main_Klvd450_GUI();
  ~Main_Klvd450_GUI() override;

 protected:
  int16_t* fieldOf(screenkit::FourChannelParam p, int side, int program) const override;
  int16_t* fieldOf(screenkit::FourChannelSetting s, int side) const override;
  std::string* rememberedMic() override;
  std::string* rememberedRec() override;
  int16_t handMicResponse(const screenkit::transducers::Response& curve) override;
  int16_t handRecResponse(const screenkit::transducers::Response& curve) override;

  int16_t setDriverSide(int16_t side) override;
  int16_t readAid(int16_t side, int16_t program) override;
  ReadCorrections cutToShownRanges(int16_t side) override;
  int16_t handConfig(int16_t side) override;
  std::span<const screenkit::CalibrationWord> calibrationWords() const override;
  std::vector<std::span<uint8_t>> settingsRecords(int16_t side) override;
  int16_t handParams(int16_t side) override;
  int16_t loadToAid(int16_t pages, int16_t lockFlag) override;
  int16_t lockAid() override;
  int16_t audioOn(int16_t program) override;
  int16_t setActiveProgram(int16_t program) override;
  int16_t responseCurve(int16_t level, screenkit::Curve& out) override;
  void writeDefaultRecords() override;
  void readProgramFile(const std::string& path) override;
  void writeProgramFile(const std::string& path) override;
  void showAbout() override;
  void go_configID() override;
  const screenkit::TrimmerVariant* trimmerVariant() const override;
};

// The one instance; made afresh after it was unloaded.
Main_Klvd450_GUI* Klvd450Screen();
// Registers the screen for platform code 11 with the core's launchers.
void RegisterKlvd450Screen();

}  // namespace kelvade450screen
