/*
 * Turns ZK1 record values into the texts the screen shows, and back for the serial number. Filter
 * and notch steps are looked up in fixed lists and clamped to their ends, and the crossover step
 * is computed. The combo box item lists are built once and shared. A serial number is three record
 * fields joined as eight zero-padded digits, and parsing splits them the same way.
 */
#include "zk1_screen/zk1_texts.h"

#include <algorithm>
#include <initializer_list>

namespace zk1screen {
namespace {

// Clamps v to the list's first and last index, so a record value out of range still shows a text:
// lowCutCornerText(9) gives "3kHz" and lowCutCornerText(-1) gives "200Hz". The list must not be
// empty.
QString pick(std::initializer_list<const char*> texts, int v) {
  const int last = static_cast<int>(texts.size()) - 1;
  return QString::fromLatin1(*(texts.begin() + std::clamp(v, 0, last)));
}

}  // namespace

QString lowCutCornerText(int v) { return pick({"200Hz", "500Hz", "750Hz", "1kHz", "1.5kHz", "2kHz", "3kHz"}, v); }
QString highCutText(int v) { return pick({"Off", "4kHz", "3.15kHz", "2.5kHz", "2kHz", "1.6kHz", "1.25kHz"}, v); }
QString notchText(int v) { return pick({"Off", "4.5kHz", "4kHz", "3.5kHz", "3kHz", "2.5kHz", "2kHz"}, v); }

QString crossoverText(int v) {
  // Steps climb by 500 Hz from 1000 Hz, so step 2 gives "2000 Hz" and step 5 gives "3500 Hz". Any
  // step from 6 up gives 7000 Hz, and a negative step counts as 0.
  const int f = v >= 6 ? 7000 : 1000 + 500 * std::max(v, 0);
  return QString::number(f) + QStringLiteral(" Hz");
}

const QStringList& timeConstantItems() {
  // The item's index is the record's time-constant value, so the two "reserved" entries keep the
  // later items at their numbers; there are sixteen in all.
  static const QStringList items = {
      "BASIC 3/50ms",
      "BASIC 3/120ms",
      "BASIC 3/300ms",
      "BASIC 3/800ms",
      "BASIC 50/300ms - FAST 3/50ms",
      "BASIC 100/800ms - FAST 3/100ms",
      "BASIC 100/2000ms - FAST 3/100ms",
      "BASIC 100/15000ms - FAST 3/100ms - Reach 12dB/600ms",
      "BASIC 100/15000ms - FAST 3/100ms - Reach 18dB/600ms",
      "BASIC 100/15000ms - FAST 3/100ms - Reach 24dB/600ms",
      "reserved",
      "BASIC 100/15,000ms - FAST 3/100ms - REACH 12dB/300ms",
      "BASIC 400/15,000ms - FAST 3/100ms - REACH 12dB/300ms",
      "reserved",
      "BASIC 100/15,000ms - FAST 3/100ms - REACH 18dB/300ms",
      "BASIC 400/15,000ms - FAST 3/100ms - REACH 18dB/300ms",
  };
  return items;
}

const QStringList& mpoTimeConstantItems() {
  static const QStringList items = {"att=3ms; rel=40ms", "reserved"};
  return items;
}

// The fields take widths 2, 2 and 4, zero-padded, so 12, 34 and 5678 give "12345678" and 5, 0 and
// 7 give "05000007"; a value wider than its field is not cut.
QString serialNumberText(int32_t reserve1, int32_t reserve3, int32_t reserve4) {
  return QStringLiteral("%1%2%3")
      .arg(reserve1, 2, 10, QLatin1Char('0'))
      .arg(reserve3, 2, 10, QLatin1Char('0'))
      .arg(reserve4, 4, 10, QLatin1Char('0'));
}

// Only exactly eight ASCII digits are accepted; on false the three outputs are left as they were.
bool parseSerialNumber(const QString& text, int32_t& reserve1, int32_t& reserve3, int32_t& reserve4) {
  if (text.size() != 8) return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  reserve1 = text.mid(0, 2).toInt();
  reserve3 = text.mid(2, 2).toInt();
  reserve4 = text.mid(4, 4).toInt();
  return true;
}

}  // namespace zk1screen
