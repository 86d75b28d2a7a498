// What the ZK3 and ZK2 screens do differently, as data: texts, window, controls, failure
// boxes, and the driver calls on the platform's records (LumeqZK3 on the ZK3 records,
// ZKdriver on the ZK2 records).
#pragma once

#include "faderon/state.h"
#include "screenkit/fitting_screen.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace zk3screen {

// The platform's driver calls on the active side's records, each returning the driver's code.
class TwinDevice {
 public:
  virtual ~TwinDevice() = default;
  virtual int16_t setSide(int16_t side) const = 0;
  // Detection into the side's identity record (its result is only kept).
  virtual int16_t detect(int side) const = 0;
  // The whole aid into temporaries, then the active program; the side's records and
  // `program` change only when every call succeeded.
  virtual int16_t read(int side, int16_t& program) const = 0;
  virtual int16_t setConfig(int side) const = 0;
  // The side's records a read replaces, as bytes, and the calibration words within them.
  virtual std::vector<std::span<uint8_t>> settingsRecords(int side) const = 0;
  virtual std::span<const screenkit::CalibrationWord> calibrationWords() const = 0;
  // The configuration's write-guard word.
  virtual screenkit::CalibrationWord calibrationGuardWord() const = 0;
  virtual int16_t setParams(int side) const = 0;
  virtual int16_t loadToAid(int16_t pages, int16_t lockFlag) const = 0;
  virtual int16_t lock() const = 0;
  virtual int16_t audioOn() const = 0;
  virtual int16_t setActiveProgram(int16_t program) const = 0;
  virtual int16_t response(int16_t level, float* out) const = 0;
  virtual int16_t setMicResponse(const float* curve) const = 0;
  virtual int16_t setRecResponse(const float* curve) const = 0;
  virtual int16_t lastInterfaceError() const = 0;
  // The About box: detection into the scratch identity record, its firmware version.
  virtual int16_t aboutDetect(int16_t& major, int16_t& minor) const = 0;
  // The hidden Detect button: detection into the side's record; the lines of its box.
  virtual int16_t detectLines(int side, QString& lines) const = 0;
  // The hidden Set to Test button: the test setting, then the records fetched afresh.
  virtual void setToTest(int side) const = 0;

  // ---- Records --------------------------------------------------------------------------
  virtual int16_t& param(int side, int p, int program) const = 0;
  virtual int16_t& numberOfPrograms(int side) const = 0;
  virtual int16_t& programSwitchMode(int side) const = 0;
  virtual int16_t& vcMap(int side) const = 0;
  virtual int16_t& vcPos(int side) const = 0;
  // The default records on both sides.
  virtual void writeDefaults() const = 0;
  virtual void readProgramFile(const std::string& path) const = 0;
  virtual void writeProgramFile(const std::string& path) const = 0;
};

struct TwinPlatform {
  int16_t code = 3;
  QString formName;       // "Main_ZK3_GUI"
  QString designCaption;  // before the first activation
  QString captionSuffix;  // after VersionText on activation
  QString openTitle;
  QString saveTitle;
  QString exitTooltip;
  double width = 15870;  // twips, set by the load
  double height = 11655;
  // Parameter 11: its caption and the texts of its four positions (another position leaves
  // the label as it was).
  QString paramElevenCaption;
  QStringList paramElevenTexts;
  // ZK3: the volume control may be a rocker (-3 dB a step), and its fader is usable in
  // simulation; any map word but 0 shows it. ZK2: linear only, the fader only shows the
  // record; map word 1 is "Linear", 0 hides the group, 2 leaves it as it was.
  bool rockerVc = true;
  // ZK2: the hidden "Save FR Array" button writes its file.
  bool saveFrArray = false;
  // ZK2: the open-ear correction box and the hidden "Save FR Array".
  bool openEar = false;
  // ZK2: the opening's read failure and the static-switch alert wait for the activation.
  bool deferredBoxes = false;
  // ZK2: the key "trimmer" answers "This function is disabled"; ZK3's does nothing.
  bool trimmerDisabled = false;
  // ZK2 shares its saved curve with the ZK1 screen for the whole run.
  bool sharedSavedCurves = false;
  // Remembered transducer names.
  std::string faderon::ProcessState::*rememberedMic = nullptr;
  std::string faderon::ProcessState::*rememberedRec = nullptr;
  screenkit::ScreenTexts texts;
  const TwinDevice* device = nullptr;
};

const TwinPlatform& zk3Platform();
const TwinPlatform& zk2Platform();

}  // namespace zk3screen
