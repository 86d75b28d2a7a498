// What the ZK configuration dialogs (ZK1, ZK3, ZK2) share about their boxes:
// - the input rules of the manufacturer-ID box (a text of four or more characters, or one not
//   ending in a digit, loses its last character) and of the hexadecimal word boxes (a text
//   longer than the box's digits, or one not ending in a hexadecimal digit, loses its last
//   character);
// - ZkWordBox: a box showing one record word (decimal, two or four hexadecimal digits) that
//   remembers what it showed: a box the user did not edit gives its word back unchanged (the
//   32-bit words stay whole, a value beyond the box's digits is kept), an edited one converts
//   its text (hexadecimal read as a signed 16-bit number, which a 32-bit word takes with its
//   sign), and text without a defined meaning is refused with a message naming the box;
// - ZkConfigBoxes: the close's checks, in order: the emptiness messages (ID, reserve, KVO
//   boxes), then every edited box's text. Only when they pass may the dialog hand the record
//   to the driver, and only after the driver took it do the record and SelectedManufacturer
//   (the ID box's value) change.
#pragma once

#include "formkit/controls.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace screenkit {

// ---- Input rules ------------------------------------------------------------------------------

// The manufacturer-ID rule: removes the last character when the text has four or more
// characters or ends in a character other than "0" to "9" (the caret goes to the end). Once
// (ZK1 at focus loss) or until the text passes (ZK3, ZK2 at every change). True when it
// removed anything.
bool TrimManufacturerId(fk::TextBox* box, bool untilItPasses);
// The reserved-word rule of a box of `digits` hexadecimal digits: a longer text loses its last
// character until it fits; then a text ending in anything but a hexadecimal digit loses its
// last character, once or until it passes (ZK1: every removal runs the rule again).
void TrimHexWord(fk::TextBox* box, int digits, bool nonHexUntilItPasses);

// ---- Word boxes -------------------------------------------------------------------------------

enum class ZkWordForm {
  ManufacturerId,  // decimal 0 to 255
  Decimal16,       // decimal, signed 16-bit
  Hex2,            // two hexadecimal digits (ToHex2)
  Hex4,            // four hexadecimal digits (ToHex4)
};

class ZkWordBox {
 public:
  ZkWordBox() = default;
  // `name` names the box in messages, e.g. "Manufacturer Reserve Word 2".
  ZkWordBox(fk::TextBox* box, ZkWordForm form, QString name);

  // Shows a record word without the box's handler and remembers it.
  void show(int32_t word);
  fk::TextBox* box() const { return box_; }
  bool empty() const;
  // The text differs from the one shown.
  bool edited() const;
  // The word to store: the one shown while the box is unedited; else the text converted (a
  // hexadecimal text as a signed 16-bit value); nothing for text without a defined meaning.
  std::optional<int32_t> word() const;
  // The refusal of text without a defined meaning.
  QString refusal() const;

 private:
  fk::TextBox* box_ = nullptr;
  ZkWordForm form_ = ZkWordForm::Hex4;
  QString name_;
  QString shownText_;
  int32_t shownWord_ = 0;
};

struct ZkConfigBoxes {
  ZkWordBox id;
  std::vector<ZkWordBox> reserve;  // Word 1 ...
  std::vector<ZkWordBox> kvo;      // Word 1, 2; empty when the dialog writes none
  std::vector<ZkWordBox> others;   // further decimal words (aux1, Output Mode)

  // The close's checks: "The Manufacturer ID box can't be empty.", "The Manufacturer Reserve
  // boxes can't be empty.", "The KVO Reserve boxes can't be empty.", then the refusal of the
  // first edited box whose text has no defined meaning. False after its message.
  bool accepted() const;
  // The manufacturer number to take into SelectedManufacturer and MANF_ID (after accepted()).
  int16_t manufacturer() const { return static_cast<int16_t>(id.word().value_or(0)); }
};

}  // namespace screenkit
