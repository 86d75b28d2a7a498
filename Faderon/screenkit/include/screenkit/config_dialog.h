// The skeleton of the first-generation configuration dialogs (Kelvade450, the Quorl family,
// Brisko, the ZK platforms): the program-count options, the tone lists, the checks before
// storing, and the close that hands an edited copy of the record to the driver, commits it only
// once the driver took it, updates the screen's program buttons, loads the changed pages and
// reports. The ZK dialogs' boxes and checks are zk_config_fields.h's.
//
// The manufacturer boxes and the write guard are config_fields.h's; a dialog builds its own
// controls and its copy of the record and hands the close its steps.
#pragma once

#include "formkit/controls.h"
#include "screenkit/config_fields.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace screenkit {

class FittingScreen;

// ---- Program count ------------------------------------------------------------------------

// Options 1 to 4 ("1 Program" ... "4 Programs") in a frame, one under the other from `top`.
void BuildProgramCountOptions(QWidget* frame, fk::ControlArray<fk::OptionButton>& group, double left, double top,
                              double step, double width);
// number_of_programs n (0 to 3) selects option n + 1; any other value selects none. Without
// the options' handlers.
void ShowProgramCount(const fk::ControlArray<fk::OptionButton>& group, int16_t numberOfPrograms);
// The number of programs chosen (0 to 3); -1 when no option is selected.
int16_t ChosenProgramCount(const fk::ControlArray<fk::OptionButton>& group);

// The ZK dialogs' program-count rule on their switch-mode options (0 "Momentary", 1
// "Static"): static switching is offered with two programs only (option 2); any other count
// selects "Momentary" and disables "Static".
void ZkProgramCountRule(const fk::ControlArray<fk::OptionButton>& switchMode, int index);
// The ZK dialogs' opening of both groups: number_of_programs 0 to 3 selects its option, sets
// the record's switch mode to momentary unless it is 1 (two programs), and runs `countRule`
// for the option as a click does; another count changes nothing. Then switch mode 0 selects
// "Momentary" and disables "Static", 1 enables and selects "Static"; another value changes
// nothing.
void ShowZkProgramSwitching(const fk::ControlArray<fk::OptionButton>& count,
                            const fk::ControlArray<fk::OptionButton>& switchMode, int16_t numberOfPrograms,
                            int16_t& switchModeWord, const std::function<void(int index)>& countRule);

// ---- Tone lists -----------------------------------------------------------------------------

struct ToneTexts {
  QStringList frequencies;
  QStringList levels;
};
// "500 Hz" ... "2000 Hz" and "60 dB" ... "78 dB" (Kelvade450).
ToneTexts PlainToneTexts();
// "500Hz" ... "2000Hz" and "60dB SPL" ... "78dB SPL" (Quorl family, Brisko).
ToneTexts SplToneTexts();
// Both lists filled and the record's entries selected (the kit's "Unknown (n)" entry for a
// value beyond them).
void FillToneLists(fk::ComboBox* frequency, fk::ComboBox* level, const ToneTexts& texts, int16_t frequencyValue,
                   int16_t levelValue);

// ---- Checks ---------------------------------------------------------------------------------

// A close must not store "nothing chosen" (-1) into a record word: false, after a message
// naming the control, when `value` is -1.
bool Chosen(int value, const QString& control);

// ---- The close --------------------------------------------------------------------------------

struct ConfigClose {
  FittingScreen* screen = nullptr;
  // The programs chosen (number_of_programs of the copy, 0 to 3).
  int16_t numberOfPrograms = 0;
  // Where the dialog sets the automatic-telecoil program: its button is shown exactly when
  // this holds. Unset: the button stays as it is.
  std::optional<bool> autoTelecoil;
  // The copy's write-guard word: it takes the guard when a calibration control changed, and
  // is cleared again once the driver took the copy, before the commit.
  int16_t* guardWord = nullptr;
  // Hands the copy to the driver (Set_config, and what else the platform hands): its result.
  std::function<int16_t()> setConfig;
  // Takes the copy into the side's record (and what goes with it); runs only after the driver
  // took the copy.
  std::function<void()> commit;
  // The driver's Set_active_program and the device layer's load sequence of the platform.
  std::function<int16_t(int16_t program)> setActiveProgram;
  std::function<int16_t(int16_t pages, int16_t lockFlag)> loadToAid;
  // The first words of the refusal box for code 3 ("... = 3  Invalid Config data passed") and
  // of the box after a failed load ("... <code> <text>").
  QString refusalPrefix = QStringLiteral("Error code = ");
  QString loadErrorPrefix = QStringLiteral("Error #");

  // ZK1's order: the changed pages are loaded right after the hand-over; program 1 is made
  // active only after a good load, and the screen shown again only after a good switch.
  bool loadFirst = false;
  // A refused hand-over's report (default: the boxes above).
  std::function<void(int16_t code)> reportRefusal;
  // After the edited program is settled, before the report (e.g. the special mode).
  std::function<void()> beforeReport;
  // The results the load reported itself (no second box for them).
  std::function<bool(int16_t code)> reportedByLoad;
};

// Runs the close after the dialog's own checks: the question before writing an unread aid
// (declined: nothing changes, false, the dialog stays open), the copy to the driver (a
// refusal is shown and nothing is committed: false, the dialog stays open), the commit, the program buttons,
// program 1 when the edited program is gone, the load of the changed pages outside simulation
// and its report. True: the dialog closes.
bool RunConfigClose(const ConfigClose& close);

// After a configuration write that did not reach the aid whole: the screen's panel 1 says the
// aid does not hold the program shown.
void ShowConfigNotLoaded(FittingScreen* screen);

}  // namespace screenkit
