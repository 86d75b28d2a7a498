/*
 * Builds the user-facing texts of the fitting screens: program panel captions, failure captions
 * and message-box texts for device operations, decibel value texts, and fixed alert and scale
 * captions. valueText is the shared number formatter that vcRangeText and vcSettingText build on.
 * describeFailure pairs a short panel caption with a message whose wording after the code depends
 * on FailureDetail. Error words come from faderon::ErrorText through errorWords.
 */
#include "screenkit/texts.h"

#include "faderon/error_text.h"
#include "faderon/ui/startup.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace screenkit {

QString programPanelText(int16_t program) {
  // Program 4 has its own caption; every other program is shown counted from 1, so program 0 reads
  // "Edit Program 1".
  if (program == 4) return text::kEditAutoTc;
  return QStringLiteral("Edit Program %1").arg(program + 1);
}

QString errorWords(int16_t code) { return QString::fromStdString(faderon::ErrorText(code)); }

// Formats the magnitude first, then left-pads the digits with zeros to width, then adds the sign,
// so width counts digits only. Example: -2.5 with 1 decimal and width 4 gives "2.5", then "02.5",
// then "-02.5".
QString valueText(double value, int decimals, int width) {
  // A negative decimals value selects QString::number's default shortest form instead of a fixed
  // count of decimals.
  QString digits = decimals < 0 ? QString::number(std::fabs(value))
                                : QString::number(std::fabs(value), 'f', decimals);
  // Zero is judged after rounding, so -0.04 with 1 decimal becomes "0.0" and gets no minus sign.
  const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
  const bool negative = value < 0 && !zero;
  const int pad = width - static_cast<int>(digits.size());
  if (pad > 0) digits = QString(pad, QLatin1Char('0')) + digits;
  return negative ? QStringLiteral("-") + digits : digits;
}

Failure describeFailure(DeviceOp op, int16_t code, const QString& readBoxPrefix,
                        const QString& writeOtherTail, const QString& lockedText, FailureDetail detail,
                        const QString& writeBoxPrefix) {
  const QString c = QString::number(code);
  // The words after the box's first line: own (the panel's) where the operation names the
  // code itself.
  auto words = [&](bool own, const QString& panel) {
    // PanelAlways and ErrorTextAlways override the choice. Otherwise codes with their own panel
    // caption repeat that caption, and all other codes get the error-text words.
    if (detail == FailureDetail::PanelAlways) return panel;
    if (detail == FailureDetail::ErrorTextAlways) return errorWords(code);
    return own ? panel : errorWords(code);
  };
  Failure f;
  switch (op) {
    case DeviceOp::Read: {
      const QString tail = QStringLiteral(" - No Program Read");
      switch (code) {
        case 1: f.panel = "Programmer Interface Error" + tail; break;
        case 2: f.panel = "No HI Found" + tail; break;
        case 6: f.panel = "Check Sum Status Error" + tail; break;
        case 8: f.panel = "Communication Error" + tail; break;
        default: f.panel = "Critical Error " + c + tail; break;
      }
      // These are exactly the codes given their own caption above. Any other code falls to
      // "Critical Error" and its message uses the error text instead.
      const bool own = code == 1 || code == 2 || code == 6 || code == 8;
      f.message = readBoxPrefix + c + "\r " + words(own, f.panel);
      break;
    }
    case DeviceOp::Write: {
      const QString tail = QStringLiteral(" - No Program Written");
      switch (code) {
        case 6: f.panel = "Check Sum Status Error" + tail; break;
        case 8: f.panel = "Communication Error" + tail; break;
        // Unlike the other cases, an unknown write code ends with the caller's writeOtherTail
        // rather than the " - No Program Written" tail.
        default: f.panel = "Critical Error #" + c + writeOtherTail; break;
      }
      const bool own = code == 6 || code == 8;
      f.message = writeBoxPrefix + c + "\r " + words(own, f.panel);
      break;
    }
    case DeviceOp::Lock: {
      const QString tail = QStringLiteral(" - Program Not Saved");
      switch (code) {
        case 6: f.panel = "Check Sum Status Error" + tail; break;
        case 8: f.panel = "Communication Error" + tail; break;
        default: f.panel = "Critical Error #" + c + tail; break;
      }
      // Lock and AudioOn never count as own, so their message shows the error text unless detail
      // is PanelAlways.
      f.message = "Lock Error #" + c + "\r " + words(false, f.panel);
      break;
    }
    case DeviceOp::AudioOn:
      // The settings are stored; only switching the audio back on failed.
      f.panel = lockedText + " - Audio On Error #" + c;
      f.message = "Audio On Error #" + c + "\r " + words(false, f.panel);
      break;
  }
  return f;
}

QString vcRangeText(double rangeDb) { return valueText(-rangeDb) + QStringLiteral(" dB"); }

QString vcSettingText(float db) {
  // The magnitude is always negated and shown with 1 decimal and 4 digits, so 3 dB reads "-03.0
  // dB". Zero reads "00.0 dB", with no sign.
  return valueText(-std::fabs(static_cast<double>(db)), 1, 4) + QStringLiteral(" dB");
}

QString programVersionNumbers() { return QString::fromStdString(faderon::VersionNumbers()); }

QString modelErrorText(int16_t code) {
  return "Model Calculation Error Number " + QString::number(code) + " " + errorWords(code);
}

QString staticSwitchAlert(int16_t program) {
  // Only program 0 is P1; any other value is named P2.
  const QString pn = program == 0 ? QStringLiteral("P1") : QStringLiteral("P2");
  const QStringList lines = {
      "When the program switch mode is STATIC,",
      "the hearing aid program that is heard by the patient",
      "is controlled by the switch on the hearing instrument.",
      "",
      "Clicking the " + pn + " icon allows editing of the parameters",
      "of the " + pn + " program, but these parameters will not be",
      "immediately audible to the patient until the LOAD and LOCK",
      "buttons are pressed, AND the hearing aid switch is changed",
      "to the " + pn + " position.",
  };
  // Lines are joined with carriage returns, the same break describeFailure puts after the code.
  return lines.join(QChar('\r'));
}

// The list is built once and returned by reference. Callers index it with a 0 to 15 scale
// position.
const QStringList& ratioScale16() {
  static const QStringList captions = {"1.0 : 1",  "1.05 : 1", "1.11 : 1", " 1.18 : 1", " 1.25 : 1", "1.33 : 1",
                                       "1.43 : 1", "1.54 : 1", "1.67 : 1", "1.82 : 1",  " 2.0 : 1",  "2.22 : 1",
                                       "2.5 : 1",  "2.86 : 1", "3.33 : 1", "4.0 : 1"};
  return captions;
}

}  // namespace screenkit
