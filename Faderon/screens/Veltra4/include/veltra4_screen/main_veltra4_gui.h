// Main_Veltra4_GUI: the fitting screen of Veltra4 aids, the kit's four-channel screen with the
// Veltra4 records, driver calls by section (parameters and configuration, manufacturer data
// area), its seven inputs, volume control, mute keys, default records, program files and About
// box.
#pragma once

#include "faderon_records/driver_records.h"
#include "screenkit/four_channel/four_channel_screen.h"

#include <cstdint>
#include <string>

namespace veltra4screen {

// Default parameters and configuration on both sides (positions and the active program
// cleared).
void Veltra4ResetParams();

// The trimmer a map word names: 1 or 2, 0 for any other word (unassigned).
int mapped_trimmer(int16_t mapWord);
// The trimmer position a fader value gives: the value for a forward trimmer (direction 0 or
// below), max minus the value for a reversed one; within 0 to max.
int16_t trimmer_position(int16_t value, int16_t max, int16_t direction);
// The volume-control frame of a configuration with the fader at a position.
screenkit::VcFrame veltra4_vc_frame(const veltra4::Veltra4_Config& config, int16_t position);

class Main_Veltra4_GUI : public screenkit::FourChannelScreen {
 public:
  Main_Veltra4_GUI();
  ~Main_Veltra4_GUI() override;

  fk::CommandButton* cmdMute = nullptr;
  fk::CommandButton* cmdAudioOn = nullptr;

  // The device operations by section: 0 parameters and configuration, 1 manufacturer data
  // area, -1 both (any other section is refused with 3). Read_HA returns the driver result;
  // Write_HA and Lock_HA leave theirs in LastResult. Lock_HA stores every section.
  using FittingScreen::Read_HA;
  int16_t Read_HA(int16_t section, int32_t passCode);
  void Write_HA(int16_t section);
  static screenkit::Sections sectionsOf(int16_t section);

  // The trimmer dialog's reading of the side's trimmer map (flag not 0: the mapped faders
  // follow the trimmer positions).
  void decode_trimmer_condition(int16_t flag);
  // The toolbar key "trimmer": the trimmer dialog, modeless.
  void go_trimmer();

 protected:
  int16_t* fieldOf(screenkit::FourChannelParam p, int side, int program) const override;
  int16_t* fieldOf(screenkit::FourChannelSetting s, int side) const override;
  std::string* rememberedMic() override;
  std::string* rememberedRec() override;
  int16_t handMicResponse(const screenkit::transducers::Response& curve) override;
  int16_t handRecResponse(const screenkit::transducers::Response& curve) override;
  screenkit::VcFrame vcFrame(int side, int16_t position) override;
  bool faderStandsIn(screenkit::FourChannelParam p, int16_t value) override;
  screenkit::ProgramSetup programSetup(int16_t side) const override;
  void otherKey(const QString& key) override;
  // The configuration dialog, modal; then the volume-control frame again.
  void go_configID() override;
  const screenkit::TrimmerVariant* trimmerVariant() const override;

  int16_t setDriverSide(int16_t side) override;
  void beginRead(int16_t side) override;
  int16_t readSection(screenkit::Section section, int16_t side, int32_t passCode, bool& passCodeRefused) override;
  int16_t finishRead(int16_t side) override;
  void commitRead(int16_t side) override;
  ReadCorrections cutToShownRanges(int16_t side) override;
  int16_t handConfig(int16_t side) override;
  std::span<const screenkit::CalibrationWord> calibrationWords() const override;
  screenkit::CalibrationWord calibrationGuardWord() const override;
  std::vector<std::span<uint8_t>> settingsRecords(int16_t side) override;
  int16_t handParams(int16_t side) override;
  int16_t handSection(screenkit::Section section, int16_t side) override;
  QString correctionFindings() override;
  int16_t handModel(int16_t side) override;
  int16_t loadToAid(int16_t pages, int16_t lockFlag) override;
  int16_t loadSections(const screenkit::Sections& sections, int16_t pages) override;
  int16_t lockAid() override;
  int16_t audioOn(int16_t program) override;
  int16_t setActiveProgram(int16_t program) override;
  int16_t responseCurve(int16_t level, screenkit::Curve& out) override;
  void writeDefaultRecords() override;
  void readProgramFile(const std::string& path) override;
  void writeProgramFile(const std::string& path) override;
  void showAbout() override;

 private:
  // A read in progress: what was fetched, taken into the side's records only when every
  // step succeeded.
  struct Reading {
    bool driverRead = false;
    int16_t correction = 0;  // the driver corrected what the aid held
    bool params = false;
    bool config = false;
    bool mda = false;
    veltra4::Veltra4_Params p{};
    veltra4::Veltra4_Config c{};
    veltra4::Veltra4_MDA m{};
    int16_t program = 0;
  };
  Reading reading_;
  // The last read's settings were corrected by the driver (its own box named them).
  bool readCorrected_ = false;
  // The last read's active program, which the driver takes without a word, when the aid held
  // none of the five; empty else.
  QString programCorrected_;
  // What the driver found in the records of the last write's hand-overs.
  QString handFindings_;
  // The driver's queued findings, one a line, taken off its list.
  static QString driverFindings();
};

// The one instance; made afresh after it was unloaded.
Main_Veltra4_GUI* Veltra4Screen();
// Registers the screen for platform code 13 with the core's launchers, and its host of the
// manufacturer-data-area editor.
void RegisterVeltra4Screen();

}  // namespace veltra4screen
