// Main_ZRV_GUI: the fitting screen of Ferrin aids and of their Tamsel variant (circuit type
// 70). The shared procedures and the eight-channel controls come from the screen kit; this
// class holds what the Ferrin records and driver add: the driver calls (with the volume-control
// start-up position and the auto-save flag), the volume control, the Tamsel input list and
// logo, the About box and the hidden engineering buttons.
//
// Files: screen.cpp the lifecycle, the driver calls and the buttons; volume_control.cpp the
// volume control; inputs.cpp the Ferrin and Tamsel input lists.
#pragma once

#include "faderon_records/driver_records.h"
#include "ferrin_screen/ferrin_texts.h"
#include "formkit/controls.h"
#include "screenkit/eight_channel/eight_channel_screen.h"

#include <cstdint>
#include <string>

namespace ferrinscreen {

// The side's circuit is a Tamsel (circuit type 70).
bool TamselSide(int side);

class Main_ZRV_GUI : public screenkit::EightChannelScreen {
 public:
  Main_ZRV_GUI();
  ~Main_ZRV_GUI() override;

  // ---- Ferrin's own controls ---------------------------------------------------------------
  fk::Frame* frameFerrin = nullptr;  // Ferrin logo
  fk::Frame* FrameTamsel = nullptr;  // Tamsel logo
  fk::Label* PicFerrin = nullptr;
  fk::Label* lblTamselInputMuxNote = nullptr;
  fk::CommandButton* cmdLoadSpecial = nullptr;
  fk::CommandButton* cmdReadSpecial = nullptr;
  fk::Frame* Frame3 = nullptr;  // engineering buttons, never shown
  fk::CommandButton* cmdChecker = nullptr;
  fk::CommandButton* cmdInit = nullptr;
  fk::CommandButton* cmdRawData = nullptr;

  // The volume-control setting in dB last shown.
  float VCSettingDb = 0.0f;

  void FillFields() override;
  void Display_VC_Settings() override;
  // Defaults of both sides: Ferrin's or Tamsel's configuration.
  void FerrinResetParams();
  void TamselResetParams();
  // The hidden engineering buttons.
  void cmdInit_Click();
  void cmdLoadSpecial_Click();
  void cmdReadSpecial_Click();

 protected:
  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

  int16_t setDriverSide(int16_t side) override;
  int16_t readAid(int16_t side, int16_t program) override;
  ReadCorrections cutToShownRanges(int16_t side) override;
  int16_t handSection(screenkit::Section section, int16_t side) override;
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
  QStringList inputList() const override;
  int16_t input_index_to_code(int16_t index) const override;
  int16_t input_code_to_index(int16_t code) const override;

  void go_configID() override;
  void showAbout() override;

 private:
  void buildFerrinControls();
  // Shows or hides the Tamsel note under the input list; the noise-reduction row below steps
  // down to give it a line of its own.
  void showTamselNote(bool shown);
  // The list was filled for a Tamsel side (the opening's active side).
  bool tamselList_ = false;
};

// The one instance; made afresh after it was unloaded.
Main_ZRV_GUI* FerrinScreen();
// Registers the screen for platform code 6 with the core's launchers.
void RegisterFerrinScreen();

}  // namespace ferrinscreen
