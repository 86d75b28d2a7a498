// Texts the fitting screens show: status-bar outcomes of reading, loading and locking, the
// refusals, and the alert of a static program switch.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace screenkit {

namespace text {
inline const QString kReading = QStringLiteral("Reading . . .");
inline const QString kLoading = QStringLiteral("Loading . . .");
inline const QString kStoring = QStringLiteral("Storing data . . .");
inline const QString kReadOk = QStringLiteral("Read OK - This Program is LOADED into Hearing Aid");
inline const QString kLoaded = QStringLiteral("Program LOADED into Hearing Aid");
inline const QString kLocked = QStringLiteral("Program LOADED into EEPROM");
inline const QString kNotLoaded = QStringLiteral("This Program is NOT LOADED into Hearing Aid");
inline const QString kOpening = QStringLiteral("Opening Program File from Disk . . .");
inline const QString kSaving = QStringLiteral("Saving Program to Disk . . .");
inline const QString kSimulationRefusal =
    QStringLiteral("This function is disabled while in Simulation Mode");
inline const QString kDisabled = QStringLiteral("This function is disabled");
inline const QString kSingleCurve = QStringLiteral("Single Curve Mode");
inline const QString kMultiCurve = QStringLiteral("Multi Curve Mode");
inline const QString kCurve5080 = QStringLiteral("50/80 Curve Mode");
inline const QString kLeftSide = QStringLiteral("Left Side");
inline const QString kRightSide = QStringLiteral("Right Side");
inline const QString kEditAutoTc = QStringLiteral("Edit Auto TC");
inline const QString kErrorTitle = QStringLiteral("Error");
inline const QString kPgmFilter = QStringLiteral("Program Data files (*.pgm)|*.pgm");
inline const QString kStaticAlertTitle = QStringLiteral("Static Switch Mode Alert:");
}  // namespace text

// "Edit Program n" for programs 0 to 3, "Edit Auto TC" for program 4.
QString programPanelText(int16_t program);

enum class DeviceOp { Read, Write, Lock, AudioOn };

// What a failure box says after "Read Error #2" and its carriage return: the operation's own
// default (the panel text for the codes the panel names, ErrorText for any other; a lock
// always ErrorText), ErrorText for every code, or the panel text for every code.
enum class FailureDetail { Default, ErrorTextAlways, PanelAlways };

// A failed device operation as the screen reports it: the status-bar text and the message
// box text ("Read Error #2", a carriage return, a blank and the detail).
struct Failure {
  QString panel;
  QString message;
};
// readBoxPrefix, writeOtherTail and writeBoxPrefix are the platform's words (Read Error #,
// " - No Program Written", Write Error #); lockedText starts the panel of a lock whose audio-on failed.
Failure describeFailure(DeviceOp op, int16_t code,
                        const QString& readBoxPrefix = QStringLiteral("Read Error #"),
                        const QString& writeOtherTail = QStringLiteral(" - No Program Written"),
                        const QString& lockedText = text::kLocked,
                        FailureDetail detail = FailureDetail::Default,
                        const QString& writeBoxPrefix = QStringLiteral("Write Error #"));

// "Model Calculation Error Number <code> <words>".
QString modelErrorText(int16_t code);

// The nine lines of the static-switch alert for a switch to `program`.
QString staticSwitchAlert(int16_t program);

// The volume control's labels: its range ("-30 dB", the shortest decimal form) and its
// setting ("-06.5 dB", "00.0 dB": at least two digits before the point, one after).
QString vcRangeText(double rangeDb);
QString vcSettingText(float db);

// "<major>.<minor>.<revision>" of the running program.
QString programVersionNumbers();

// The driver's words for a result code (the core's table).
QString errorWords(int16_t code);

// A value as the screens show it: `decimals` places (-1: as short as it goes), its digits
// padded with leading zeros to `width` characters, and never a negative zero ("-0", "-00.0").
QString valueText(double value, int decimals = -1, int width = 0);

// The scale of a 16-step ratio fader, one caption per step from the top: step v reads
// 20 / (20 - v) : 1, "1.0 : 1" to "4.0 : 1".
const QStringList& ratioScale16();

}  // namespace screenkit
