/*
 * Shortens and validates the typed text of configuration word boxes. The Trim functions cut typed
 * text in place. ZkWordBox remembers the word and text it last showed and parses an edited text
 * according to its form. ZkConfigBoxes::accepted checks the boxes in a fixed order and shows a
 * message at the first problem.
 */
#include "screenkit/zk_config_fields.h"

#include "faderon/conversions.h"
#include "formkit/dialogs.h"

#include <utility>

namespace screenkit {
namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsHex(QChar c) {
  return IsDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// The text is set silently with the cursor moved to the end, so trimming does not retrigger edit
// handling.
void DropLast(fk::TextBox* box, QString& text) {
  text.chop(1);
  box->setTextSilently(text);
  box->setCursorPosition(static_cast<int>(text.size()));
}

// 1 to `digits` hexadecimal digits as a signed 16-bit value.
std::optional<int32_t> HexWord(const QString& text, int digits) {
  // Accepts 1 to digits hexadecimal characters, in either case, with no sign or prefix.
  if (text.isEmpty() || text.size() > digits) return std::nullopt;
  for (QChar c : text)
    if (!IsHex(c)) return std::nullopt;
  return faderon::ToSigned16(text.toInt(nullptr, 16));
}

std::optional<int32_t> DecimalWord(const QString& text, int32_t low, int32_t high) {
  const bool sign = text.startsWith(QLatin1Char('-'));
  const QString digits = sign ? text.mid(1) : text;
  // An optional minus and at most six digits keep toInt within int range before the range check.
  if (digits.isEmpty() || digits.size() > 6) return std::nullopt;
  for (QChar c : digits)
    if (!IsDigit(c)) return std::nullopt;
  const int32_t v = sign ? -digits.toInt() : digits.toInt();
  if (v < low || v > high) return std::nullopt;
  return v;
}

}  // namespace

bool TrimManufacturerId(fk::TextBox* box, bool untilItPasses) {
  QString text = box->text();
  bool removed = false;
  // Removes the last character while the text is 4 or more long or ends in a non-digit. "12a"
  // becomes "12". Without untilItPasses only one character is removed.
  while (!text.isEmpty() && (text.size() >= 4 || !IsDigit(text.back()))) {
    DropLast(box, text);
    removed = true;
    if (!untilItPasses) break;
  }
  return removed;
}

void TrimHexWord(fk::TextBox* box, int digits, bool nonHexUntilItPasses) {
  QString text = box->text();
  while (text.size() > digits) DropLast(box, text);
  while (!text.isEmpty() && !IsHex(text.back())) {
    DropLast(box, text);
    if (!nonHexUntilItPasses) break;
  }
}

ZkWordBox::ZkWordBox(fk::TextBox* box, ZkWordForm form, QString name) : box_(box), form_(form), name_(std::move(name)) {}

void ZkWordBox::show(int32_t word) {
  // The shown text is kept so edited() can tell a typed change from the displayed value.
  shownWord_ = word;
  switch (form_) {
    case ZkWordForm::ManufacturerId:
    case ZkWordForm::Decimal16:
      shownText_ = QString::number(word);
      break;
    case ZkWordForm::Hex2:
      shownText_ = QString::fromStdString(faderon::ToHex2(word));
      break;
    case ZkWordForm::Hex4:
      shownText_ = QString::fromStdString(faderon::ToHex4(word));
      break;
  }
  if (box_) box_->setTextSilently(shownText_);
}

bool ZkWordBox::empty() const { return !box_ || box_->text().isEmpty(); }

bool ZkWordBox::edited() const { return box_ && box_->text() != shownText_; }

std::optional<int32_t> ZkWordBox::word() const {
  // An unedited box returns the shown word without parsing, even when it has no text box.
  if (!edited()) return shownWord_;
  const QString text = box_->text();
  switch (form_) {
    case ZkWordForm::ManufacturerId:
      return DecimalWord(text, 0, 255);
    case ZkWordForm::Decimal16:
      return DecimalWord(text, -32768, 32767);
    case ZkWordForm::Hex2:
      return HexWord(text, 2);
    case ZkWordForm::Hex4:
      return HexWord(text, 4);
  }
  return std::nullopt;
}

QString ZkWordBox::refusal() const {
  switch (form_) {
    case ZkWordForm::ManufacturerId:
      return QStringLiteral("The %1 box must hold a number from 0 to 255.").arg(name_);
    case ZkWordForm::Decimal16:
      return QStringLiteral("The %1 box must hold a number from -32768 to 32767.").arg(name_);
    case ZkWordForm::Hex2:
      return QStringLiteral("The %1 box must hold one or two hexadecimal digits.").arg(name_);
    case ZkWordForm::Hex4:
      break;
  }
  // Hex4 leaves the switch and shares this final message.
  return QStringLiteral("The %1 box must hold one to four hexadecimal digits.").arg(name_);
}

bool ZkConfigBoxes::accepted() const {
  // Emptiness is checked only for the ID, reserve and KVO boxes. The parse check below also covers
  // others, in the same order.
  if (id.empty()) {
    fk::msgBox(QStringLiteral("The Manufacturer ID box can't be empty."));
    return false;
  }
  for (const ZkWordBox& b : reserve)
    if (b.empty()) {
      fk::msgBox(QStringLiteral("The Manufacturer Reserve boxes can't be empty."));
      return false;
    }
  for (const ZkWordBox& b : kvo)
    if (b.empty()) {
      fk::msgBox(QStringLiteral("The KVO Reserve boxes can't be empty."));
      return false;
    }
  std::vector<const ZkWordBox*> all{&id};
  for (const auto* group : {&reserve, &kvo, &others})
    for (const ZkWordBox& b : *group) all.push_back(&b);
  for (const ZkWordBox* b : all)
    if (!b->word()) {
      fk::msgBox(b->refusal());
      return false;
    }
  return true;
}

}  // namespace screenkit
