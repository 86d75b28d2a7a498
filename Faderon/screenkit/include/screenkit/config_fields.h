// What the configuration dialogs share about their fields:
// - fixed lists, check boxes and option groups that show a record value beyond their codes
//   (as an entry "Unknown (n)", greyed, or with no option selected) and keep it until the
//   user chooses another;
// - the manufacturer boxes: the ID (a longer ID read from an aid is shown whole and written
//   back unchanged unless the user edits the box) and the ten reserve words as four
//   hexadecimal digits, stored sign-widened into their 32-bit words; typed or pasted text
//   loses every character the box does not take;
// - the calibration write guard: set in the record only after the user changed a
//   calibration control in this opening, and cleared once the driver took the record.
#pragma once

#include "formkit/controls.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace screenkit {

// ---- Control builders (twips; a caption row is 255 high, a list 315) -------------------------

fk::Label* ConfigCaption(QWidget* parent, const QString& name, const QString& text, double left, double top,
                         double width);
fk::ComboBox* ConfigList(QWidget* parent, const QString& name, double left, double top, double width);
fk::CheckBox* ConfigCheck(QWidget* parent, const QString& name, const QString& caption, double left, double top,
                          double width, double height = 285);
// An empty text box of a list's height (index: its place in a control array, -1 none).
fk::TextBox* ConfigBox(QWidget* parent, const QString& name, int index, double left, double top, double width);
fk::Frame* ConfigFrame(QWidget* parent, const QString& caption, double left, double top, double width, double height);
// A ConfigBox centred, in "Courier New" 9.75 unless `courier` is false.
fk::TextBox* ConfigTextBox(QWidget* parent, const QString& name, int index, double left, double top, double width,
                           bool courier = true);

// ---- Lists, check boxes, option groups --------------------------------------------------------

// A fixed list: entry i carries the value i; a value that no entry carries gets an extra entry
// "Unknown (<value>)" of its own. Selects the value without running the list's handler.
void FillFixed(fk::ComboBox* list, const QStringList& entries, int value);
// The value of the selected entry (0 when none is selected).
int16_t ValueOf(const fk::ComboBox* list);

// A check box shows 0 and 1; any other value is shown greyed. Without the handler.
void SetCheck(fk::CheckBox* box, int16_t value);
// The box's value; `kept` while it is greyed.
int16_t CheckValue(const fk::CheckBox* box, int16_t kept);

// Selects option `value` of a group without its handler; a value without an option clears
// every option of the group.
void SetOption(const fk::ControlArray<fk::OptionButton>& group, int value);

// "0 dB", "-0.1 dB" ... "-3.1 dB": the microphone calibration values, with a point or in a
// number format's (the user's: its decimal separator).
QStringList CalValueEntries();
QStringList CalValueEntries(const QLocale& numberFormat);
// count entries: first, first + step, ... each followed by unit.
QStringList NumberedEntries(int first, int step, int count, const QString& unit);

// ---- Digital volume control (Veltra6, Veltra4) ------------------------------------------------

// The number-of-steps list: "5", "10" ... "30", ending before the first count whose range
// (config_vc_range_db) exceeds 60 dB; the first entry always stays. A steps index beyond the
// last entry becomes the last; it is selected without the list's handler.
void FillVcStepsList(fk::ComboBox* list, int16_t stepSizeIndex, int16_t& stepsIndex);
// The power-on position list: "-0 dB", "-s dB" ... one entry per position from 0 to the
// number of steps. A start index beyond the last entry becomes the last; it is selected
// without the list's handler.
void FillVcStartList(fk::ComboBox* list, int16_t stepsIndex, int16_t stepSizeIndex, int16_t& startIndex);
// "VC range = <dB> dB".
QString VcRangeText(int16_t stepsIndex, int16_t stepSizeIndex);

// ---- Manufacturer boxes -----------------------------------------------------------------------

// The filter of a box that takes at most maxLength decimal digits: every other character, typed
// or pasted, is dropped, and the caret goes to the end. Run it from the box's change handler.
void KeepDecimalDigits(fk::TextBox* box, int maxLength);

inline constexpr int kReserveWords = 10;

// The ID box and the reserve boxes 1 to 10 of a dialog.
class ManufacturerBoxes {
 public:
  // Wires the input rules: at most three decimal digits in the ID box, four hexadecimal digits
  // in each reserve box.
  void bind(fk::TextBox* id, const fk::ControlArray<fk::TextBox>* reserve);

  // Shows a record's values without running the boxes' handlers.
  void show(int16_t id, const std::array<int32_t, kReserveWords>& words);
  template <class Config>
  void show(const Config& c) {
    show(c.MANF_ID, {c.MANF_reserve_1, c.MANF_reserve_2, c.MANF_reserve_3, c.MANF_reserve_4, c.MANF_reserve_5,
                     c.MANF_reserve_6, c.MANF_reserve_7, c.MANF_reserve_8, c.MANF_reserve_9, c.MANF_reserve_10});
  }

  // The input check of the storing buttons: false, after its message box, when the ID box or
  // a reserve box is empty.
  bool filled() const;

  // The ID to store: the one shown unless the user changed the box's text.
  int16_t id() const;
  // Reserve word k (1 to 10) as the 32-bit record word: four hexadecimal digits read as a
  // signed 16-bit value, widened with its sign (FFFF gives -1).
  int32_t reserveWord(int k) const;
  template <class Config>
  void store(Config& c) const {
    c.MANF_ID = id();
    int32_t* words[kReserveWords] = {&c.MANF_reserve_1, &c.MANF_reserve_2, &c.MANF_reserve_3, &c.MANF_reserve_4,
                                     &c.MANF_reserve_5, &c.MANF_reserve_6, &c.MANF_reserve_7, &c.MANF_reserve_8,
                                     &c.MANF_reserve_9, &c.MANF_reserve_10};
    for (int k = 1; k <= kReserveWords; ++k) *words[k - 1] = reserveWord(k);
  }

 private:
  fk::TextBox* id_ = nullptr;
  const fk::ControlArray<fk::TextBox>* reserve_ = nullptr;
  int16_t shownId_ = 0;
};

// ---- Calibration write guard ----------------------------------------------------------------

// A calibration control's handler: the user changed microphone spacing, calibration value or
// calibration input (nothing while the dialog fills its controls).
void MarkCalibrationChanged(bool filling);
// The store: the guard word takes the write guard when the user changed a calibration control
// in this opening; otherwise it keeps its value.
void OpenWriteGuard(int16_t& guardWord);
// The driver took the record with its calibration words: the guard leaves the record, so no
// later hand-over lets calibration words through.
inline void CloseWriteGuard(int16_t& guardWord) { guardWord = 0; }
// The guard word lets the calibration words through to the driver.
bool WriteGuardOpen(int16_t guardWord);

}  // namespace screenkit
