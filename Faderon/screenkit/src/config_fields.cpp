/*
 * Builds and places the form controls that configuration screens use, and moves values between
 * those controls and 16-bit record fields. The constructor helpers create a control on a parent
 * and place it at a given left, top and width. FillFixed, ValueOf, SetCheck, CheckValue and
 * SetOption load and read lists, check boxes and option groups through their silent setters. The
 * list builders produce the entries for calibration values, numbered lists, and the digital
 * volume-control step counts and start levels. ManufacturerBoxes filters and checks an ID box and
 * a set of hex reserve boxes, and the write-guard helpers open a guard word only after calibration
 * has changed.
 */
#include "screenkit/config_fields.h"

#include "driver_api/write_guard.h"
#include "faderon/conversions.h"
#include "faderon/state.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "screenkit/texts.h"
#include "screenkit/volume_control.h"

namespace screenkit {

fk::Label* ConfigCaption(QWidget* parent, const QString& name, const QString& text, double left, double top,
                         double width) {
  auto* l = new fk::Label(parent, name, text);
  fk::place(l, left, top, width, 255);
  return l;
}

fk::ComboBox* ConfigList(QWidget* parent, const QString& name, double left, double top, double width) {
  auto* c = new fk::ComboBox(parent, name);
  fk::place(c, left, top, width, 315);
  return c;
}

fk::CheckBox* ConfigCheck(QWidget* parent, const QString& name, const QString& caption, double left, double top,
                          double width, double height) {
  auto* c = new fk::CheckBox(parent, name, caption);
  fk::place(c, left, top, width, height);
  return c;
}

fk::TextBox* ConfigBox(QWidget* parent, const QString& name, int index, double left, double top, double width) {
  auto* t = new fk::TextBox(parent, name, {}, index);
  fk::place(t, left, top, width, 315);
  return t;
}

fk::Frame* ConfigFrame(QWidget* parent, const QString& caption, double left, double top, double width, double height) {
  auto* f = new fk::Frame(parent, QStringLiteral("Frame"), caption);
  fk::place(f, left, top, width, height);
  return f;
}

// Builds on ConfigBox, so it has the same placement and height. Setting courier switches the box
// to a fixed 9.75-point Courier New font.
fk::TextBox* ConfigTextBox(QWidget* parent, const QString& name, int index, double left, double top, double width,
                           bool courier) {
  auto* t = ConfigBox(parent, name, index, left, top, width);
  t->setAlign(fk::Align::Center);
  if (courier) fk::setFont(t, "Courier New", 9.75);
  return t;
}

namespace {

// Keeps only the characters that `allowed` accepts and at most maxLength of them; the caret
// goes to the end.
void FilterBox(fk::TextBox* box, int maxLength, bool (*allowed)(QChar)) {
  // Example with maxLength 3 and IsDecimal: "1a234" keeps "123". The text is rewritten only when
  // something was dropped, so a valid edit is left exactly as typed.
  const QString text = box->text();
  QString kept;
  for (QChar ch : text)
    if (allowed(ch) && kept.size() < maxLength) kept += ch;
  if (kept != text) box->setTextSilently(kept);
  box->setCursorPosition(static_cast<int>(kept.size()));
}

// Accepts ASCII digits only. IsHex adds A-F and a-f, in either case.
bool IsDecimal(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsHex(QChar c) {
  return IsDecimal(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

}  // namespace

// Each item's data equals its position, so ValueOf gives back the index. A value outside 0..size-1
// gets an extra "Unknown (n)" entry that carries n as its data and is selected, so ValueOf returns
// n unchanged. For example, 3 entries and a value of 7 select index 3, whose data is 7.
void FillFixed(fk::ComboBox* list, const QStringList& entries, int value) {
  list->clear();
  for (int i = 0; i < entries.size(); ++i) list->addItem(entries[i], i);
  if (value < 0 || value >= entries.size()) {
    list->addItem(QStringLiteral("Unknown (%1)").arg(value), value);
    list->setListIndexSilently(static_cast<int>(entries.size()));
  } else {
    list->setListIndexSilently(value);
  }
}

// With no selection (-1) the result is 0. Otherwise it is the selected item's data, cast to
// int16_t.
int16_t ValueOf(const fk::ComboBox* list) {
  const int i = list->listIndex();
  return static_cast<int16_t>(i < 0 ? 0 : list->itemData(i));
}

// The values 0 and 1 are shown as they are. Any other value shows state 2, which CheckValue maps
// back to the caller's kept value, so an unknown setting survives a round trip unless the box is
// changed.
void SetCheck(fk::CheckBox* box, int16_t value) { box->setValueSilently(value == 0 || value == 1 ? value : 2); }

int16_t CheckValue(const fk::CheckBox* box, int16_t kept) {
  const int v = box->value();
  return v == 2 ? kept : static_cast<int16_t>(v);
}

// Turns on the button that the group has at this index. When there is no such button, every button
// is turned off, so an out-of-range value shows no choice.
void SetOption(const fk::ControlArray<fk::OptionButton>& group, int value) {
  if (fk::OptionButton* option = group[value]) {
    option->setValueSilently(true);
    return;
  }
  for (const auto& [index, option] : group) option->setValueSilently(false);
}

QStringList CalValueEntries() { return CalValueEntries(QLocale::c()); }

// Builds 32 entries, where entry n is -n/10 formatted with up to 3 significant digits. For
// example, n 15 gives "-1.5 dB" and n 31 gives "-3.1 dB".
QStringList CalValueEntries(const QLocale& numberFormat) {
  QStringList out;
  for (int n = 0; n <= 31; ++n) out << numberFormat.toString(n == 0 ? 0.0 : -n / 10.0, 'g', 3) + QStringLiteral(" dB");
  return out;
}

// No separator is added before unit. For example, first 10, step 5, count 3 and unit "ms" give
// "10ms", "15ms", "20ms".
QStringList NumberedEntries(int first, int step, int count, const QString& unit) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << QString::number(first + step * i) + unit;
  return out;
}

// ---- Digital volume control ---------------------------------------------------------------------

void FillVcStepsList(fk::ComboBox* list, int16_t stepSizeIndex, int16_t& stepsIndex) {
  list->clear();
  // Entry k shows 5k and carries data k-1, for at most 6 entries. An entry after the first is
  // added only while the range for its index stays at or below 60 dB; the first larger range ends
  // the list.
  for (int16_t k = 1; k <= 6; ++k) {
    if (k > 1 && config_vc_range_db(static_cast<int16_t>(k - 1), stepSizeIndex) > 60) break;
    list->addItem(QString::number(5 * k), k - 1);
  }
  // Only a too-high index is clamped, and it is clamped in place, so the caller's stored value
  // matches the list shown.
  if (stepsIndex >= list->listCount()) stepsIndex = static_cast<int16_t>(list->listCount() - 1);
  list->setListIndexSilently(stepsIndex);
}

void FillVcStartList(fk::ComboBox* list, int16_t stepsIndex, int16_t stepSizeIndex, int16_t& startIndex) {
  // The list has 5*stepsIndex+6 entries, starting at "-0 dB". For example, stepsIndex 1 with a 2
  // dB step lists -0 through -20 dB in 11 entries. The step is truncated to a whole dB.
  const int n = 5 * stepsIndex + 5;
  const int step = static_cast<int>(config_vc_step_db(stepSizeIndex));
  list->clear();
  for (int i = 0; i <= n; ++i) list->addItem("-" + QString::number(i * step) + " dB", i);
  if (startIndex >= list->listCount()) startIndex = static_cast<int16_t>(list->listCount() - 1);
  list->setListIndexSilently(startIndex);
}

QString VcRangeText(int16_t stepsIndex, int16_t stepSizeIndex) {
  return "VC range = " + valueText(config_vc_range_db(stepsIndex, stepSizeIndex)) + " dB";
}

// ---- Manufacturer boxes -----------------------------------------------------------------------

void KeepDecimalDigits(fk::TextBox* box, int maxLength) { FilterBox(box, maxLength, IsDecimal); }

// Only pointers are kept, so the ID box and the reserve array must outlive this object. The ID box
// keeps at most 3 decimal digits, and each reserve box keeps at most 4 hex digits.
void ManufacturerBoxes::bind(fk::TextBox* id, const fk::ControlArray<fk::TextBox>* reserve) {
  id_ = id;
  reserve_ = reserve;
  id_->onChange = [box = id_] { KeepDecimalDigits(box, 3); };
  for (const auto& [k, box] : *reserve_) box->onChange = [box = box] { FilterBox(box, 4, IsHex); };
}

// Reserve boxes are indexed from 1, with word k-1 going to box k; an index with no box is skipped.
// shownId_ lets id() return the exact value shown while the text is untouched.
void ManufacturerBoxes::show(int16_t id, const std::array<int32_t, kReserveWords>& words) {
  shownId_ = id;
  id_->setTextSilently(QString::number(id));
  for (int k = 1; k <= kReserveWords; ++k)
    if (fk::TextBox* box = (*reserve_)[k]) box->setTextSilently(QString::fromStdString(faderon::ToHex4(words[k - 1])));
}

bool ManufacturerBoxes::filled() const {
  if (id_->text().isEmpty()) {
    fk::msgBox(QStringLiteral("The Manufacturer ID box can't be empty."));
    return false;
  }
  for (int k = 1; k <= kReserveWords; ++k) {
    const fk::TextBox* box = (*reserve_)[k];
    if (box && box->text().isEmpty()) {
      fk::msgBox(QStringLiteral("The Manufacturer Reserve boxes can't be empty."));
      return false;
    }
  }
  return true;
}

// Text equal to the shown number gives back shownId_. Any other text goes through toInt, so text
// that fails to parse gives 0.
int16_t ManufacturerBoxes::id() const {
  const QString text = id_->text();
  return text == QString::number(shownId_) ? shownId_ : static_cast<int16_t>(text.toInt());
}

// The box is parsed as hex and then converted by faderon::ToSigned16. A missing box gives 0, and
// empty or unparsable text parses as 0 before the conversion.
int32_t ManufacturerBoxes::reserveWord(int k) const {
  const fk::TextBox* box = (*reserve_)[k];
  return box ? faderon::ToSigned16(box->text().toInt(nullptr, 16)) : 0;
}

// ---- Calibration write guard ----------------------------------------------------------------

void MarkCalibrationChanged(bool filling) {
  // Changes made while a screen is filling its controls (filling true) do not count as calibration
  // changes.
  if (!filling) faderon::State().CalibrationChanged = true;
}

// Writes the guard constant only after a calibration change; otherwise guardWord keeps whatever it
// held.
void OpenWriteGuard(int16_t& guardWord) {
  if (faderon::State().CalibrationChanged) guardWord = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
}

bool WriteGuardOpen(int16_t guardWord) { return guardWord == static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD); }

}  // namespace screenkit
