/*
 * Edits the active side's manufacturer data area through the MdaHost the form owns: the host gives
 * and takes the record as MdaFields, and the screen and driver calls for read, load, lock and
 * pass-code change. onLoad builds the header and reserve boxes, types the default pass code, reads
 * the area and shows it. HexMode sets how the 94 reserve boxes are both shown and parsed, so every
 * change of base first stores the boxes in the old base and then shows them in the new one. Load
 * stores the boxes, sends the record to the driver and then has the screen load it, stopping at
 * the first failure. ShowMdaEditor takes the host from the registry.
 */
#include "screenkit/mda/frm_veltra6_mda.h"

#include "faderon/state.h"
#include "screenkit/config_fields.h"
#include "screenkit/texts.h"

#include <QPointer>

#include <limits>
#include <utility>

namespace screenkit::mda {
namespace {

// Height of every header label and box and of each reserve row; the reserve rows step down by this
// amount.
constexpr double kBoxHeight = 285;
// Header labels are wide enough for "Manufacturer ID: " in the fonts in use.
constexpr double kHeaderLabel = 1800;
// Width of one header column, a label plus 600 for its box, so column c starts at 2400 × c; column
// 2 starts at 4800.
constexpr double kColumn = kHeaderLabel + 600;
// Box j sits in row j / 10 and column j % 10, so box 93 is in row 9, column 3.
constexpr int kBoxesPerRow = 10;

// One of these two is shown by HexMode when a reserve box is refused; both name the 16-bit limit
// that store_mda_boxes checks.
const char kHexRange[] = "MDA boxes must be within the range of 0 to 0xFFFF. Correct and try again.";
const char kDecimalRange[] = "MDA boxes must be within the range of 0 to 65,535. Correct and try again.";
const char kPassCodeTip[] =
    "You must enter the correct Pass code before Read or Load MDA will work succesfully (Range: -32768 to "
    "32767).";

// A number with its thousands grouped by commas ("-32,768").
QString Grouped(qint64 v) {
  // The grouping works on the magnitude alone and puts the sign back afterwards, so a comma never
  // lands next to the minus sign.
  QString digits = QString::number(v < 0 ? -v : v);
  // i starts three digits from the end and steps left, and the i > 0 bound keeps a comma off the
  // front: 65535 becomes 65,535, and 100 gets no comma.
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return v < 0 ? QLatin1Char('-') + digits : digits;
}

// A decimal number, optionally signed, blanks around it allowed; nullopt for anything else and
// for a number beyond 32 bits.
std::optional<qint64> ParseDecimal(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  const bool negative = t.startsWith(QLatin1Char('-'));
  if (negative || t.startsWith(QLatin1Char('+'))) i = 1;
  // A lone sign or blank text has no digits and is refused.
  if (i >= t.size()) return std::nullopt;
  qint64 v = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    v = v * 10 + (c.unicode() - '0');
    // The check runs after every digit, so the value never grows far past 32 bits and qint64
    // cannot overflow; 4294967296 is refused at its last digit. The magnitude is limited and not
    // the signed range, so callers check their own range.
    if (v > 0xFFFFFFFFLL) return std::nullopt;
  }
  return negative ? -v : v;
}

// Hexadecimal digits alone (either case, blanks around them allowed), up to 32 bits.
std::optional<qint64> ParseHex(const QString& text) {
  const QString t = text.trimmed();
  // Blank text is refused. No sign or 0x prefix is taken, so "0x1F" fails at the x.
  if (t.isEmpty()) return std::nullopt;
  qint64 v = 0;
  for (QChar c : t) {
    const int d = c >= QLatin1Char('0') && c <= QLatin1Char('9')   ? c.unicode() - '0'
                  : c >= QLatin1Char('A') && c <= QLatin1Char('F') ? c.unicode() - 'A' + 10
                  : c >= QLatin1Char('a') && c <= QLatin1Char('f') ? c.unicode() - 'a' + 10
                                                                   : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
    // Leading zeros add nothing, so 000000001 is accepted; any value past FFFFFFFF is refused.
    if (v > 0xFFFFFFFFLL) return std::nullopt;
  }
  return v;
}

struct Range {
  qint64 min, max;
};
// k16 bounds the layout version and manufacturer id; the model id uses k32 only when the host's
// record is wide.
constexpr Range k16{std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
constexpr Range k32{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};

// A header box's value within its field's range; nullopt after the box's message.
std::optional<qint64> HeaderValue(const fk::TextBox* box, const QString& name, Range r) {
  // Header boxes are always read as decimal, whatever HexMode is. With k16, 40000 is refused with
  // "from -32,768 to 32,767".
  const std::optional<qint64> v = ParseDecimal(box->text());
  if (v && *v >= r.min && *v <= r.max) return v;
  fk::msgBox(name + " must be a decimal number from " + Grouped(r.min) + " to " + Grouped(r.max) +
             ". Correct and try again.");
  return std::nullopt;
}

// The label is right-aligned and kHeaderLabel wide, so its caption ends where the box placed after
// it begins.
fk::Label* HeaderLabel(QWidget* form, const char* name, const char* caption, double left, double top,
                       const char* tip) {
  auto* l = new fk::Label(form, QString::fromLatin1(name), QString::fromLatin1(caption));
  fk::place(l, left, top, kHeaderLabel, kBoxHeight);
  l->setAlign(fk::Align::Right);
  if (tip) l->setToolTip(QString::fromLatin1(tip));
  l->setVisible(true);
  return l;
}

// Boxes built with editable false (platform id and firmware version) only show values;
// store_mda_boxes never reads them.
fk::TextBox* HeaderBox(QWidget* form, const char* name, double left, double top, double width, bool editable,
                       const char* tip) {
  auto* b = new fk::TextBox(form, QString::fromLatin1(name));
  fk::place(b, left, top, width, kBoxHeight);
  b->setReadOnly(!editable);
  if (tip) b->setToolTip(QString::fromLatin1(tip));
  b->setVisible(true);
  return b;
}

}  // namespace

QString UseHexCaption(bool hex) {
  return hex ? QStringLiteral("Use Hex (MDA only): In Hex mode. Use 0000 to FFFF only!!!!")
             : QStringLiteral("Use Hex (MDA only): In decimal mode. Use 0 to 65,535 only!!!!");
}

// Only the fixed controls are made here. The header and reserve boxes are created later in onLoad,
// so nothing may touch them before the form loads.
frm_Veltra6_MDA::frm_Veltra6_MDA(std::unique_ptr<MdaHost> host)
    : fk::Form(QStringLiteral("frm_Veltra6_MDA")), host_(std::move(host)) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  fk::place(this, 0, 0, 9945, 5925);

  // The box starts checked to match HexMode's default. show_hex_caption replaces this caption at
  // the first change of base.
  ckUseHex = new fk::CheckBox(this, "ckUseHex", QLatin1Char('"') + UseHexCaption(true) + QLatin1Char('"'));
  fk::place(ckUseHex, 960, 3960, 8055, 315);
  ckUseHex->setValueSilently(1);
  lblPassCodeWarning =
      new fk::Label(this, "lblPassCodeWarning", "NOTE: You must set the passcode correctly for Read or Load to work.");
  fk::place(lblPassCodeWarning, 960, 5040, 8055, 255);
  fk::setFont(lblPassCodeWarning, lblPassCodeWarning->font().family(), lblPassCodeWarning->font().pointSizeF(), true);

  struct Button {
    fk::CommandButton** control;
    const char* name;
    const char* caption;
  };
  const Button buttons[] = {{&cmdChangePassCode, "cmdChangePassCode", "Change Pass Code"},
                            {&cmdReadMDA, "cmdReadMDA", "Read MDA"},
                            {&cmdLoadMDA, "cmdLoadMDA", "LoadMDA"},
                            {&cmdLockMDA, "cmdLockMDA", "Lock MDA"},
                            {&CmdExit, "CmdExit", "Exit"}};
  // The five buttons are 1860 wide at a step of 1920, so Exit (i = 4) starts at 120 + 7680 = 7800.
  for (int i = 0; i < 5; ++i) {
    *buttons[i].control = new fk::CommandButton(this, buttons[i].name, buttons[i].caption);
    fk::place(*buttons[i].control, 120 + 1920 * i, 5400, 1860, 375);
  }

  ckUseHex->onClick = [this] { ckUseHex_Click(); };
  cmdChangePassCode->onClick = [this] { cmdChangePassCode_Click(); };
  cmdReadMDA->onClick = [this] { cmdReadMDA_Click(); };
  cmdLoadMDA->onClick = [this] { cmdLoadMDA_Click(); };
  cmdLockMDA->onClick = [this] { cmdLockMDA_Click(); };
  CmdExit->onClick = [this] { CmdExit_Click(); };
}

frm_Veltra6_MDA::~frm_Veltra6_MDA() = default;

void frm_Veltra6_MDA::onLoad() {
  const faderon::ProcessState& s = faderon::State();
  setCaption(QString::fromStdString(s.VersionText));
  // HexMode is reset on every load so that the boxes agree with the checked ckUseHex.
  HexMode = true;
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  build_mda_controls();
  // The boxes must exist before this point. The read uses kDefaultPassCode, and show_mda runs
  // after it whatever the read returned, so a refused read still shows the record as it stood.
  PassCodeTB->setText(QString::number(kDefaultPassCode));
  cmdReadMDA_Click();
  show_mda();
}

void frm_Veltra6_MDA::build_mda_controls() {
  // Header: column c starts at kColumn x c (label, then box), labels at 150 + 285 x row and
  // boxes at 100 + 285 x row; the firmware version takes row 1 of column 0.
  PlatformIDLabel = HeaderLabel(this, "PlatformIDLabel", "Platform ID: ", 0, 150, nullptr);
  PlatformIDTB = HeaderBox(this, "PlatformIDTB", kHeaderLabel, 100, 600, false, nullptr);
  const char* layoutTip = "Valid Range: decimal 0 to 15";
  LayoutVersionLabel = HeaderLabel(this, "LayoutVersionLabel", "Layout Version: ", kColumn, 150, layoutTip);
  LayoutVersionTB = HeaderBox(this, "LayoutVersionTB", kColumn + kHeaderLabel, 100, 600, true, layoutTip);
  const char* manfTip = "Valid Range: decimal 0 to 4095";
  ManfIDLabel = HeaderLabel(this, "ManfIDLabel", "Manufacturer ID: ", 2 * kColumn, 150, manfTip);
  ManfIDTB = HeaderBox(this, "ManfIDTB", 2 * kColumn + kHeaderLabel, 100, 600, true, manfTip);
  ManfIDTB->onChange = [box = ManfIDTB] { KeepDecimalDigits(box, 4); };
  const char* modelTip = "Valid Range: -32768 to 32767";
  // The model id takes up to six digits and a sign: its box is wider, its label shorter.
  ModelIDLabel = HeaderLabel(this, "ModelIDLabel", "Model ID: ", 3 * kColumn, 150, modelTip);
  // The label is 300 shorter and the box 900 wide, so they still meet at 3 × 2400 + 1500 = 8700,
  // and the box ends at 9600 within the form's 9945.
  fk::setWidth(ModelIDLabel, kHeaderLabel - 300);
  ModelIDTB = HeaderBox(this, "ModelIDTB", 3 * kColumn + kHeaderLabel - 300, 100, 900, true, modelTip);
  AlgVer_Label = HeaderLabel(this, "AlgVer_Label", "Firmware Ver: ", 0, 435, nullptr);
  // The firmware version takes row 1 (385) below the platform id.
  AlgVer_TB = HeaderBox(this, "AlgVer_TB", kHeaderLabel, 385, 600, false, nullptr);

  for (int j = 0; j < kReserveCount; ++j) {
    auto* box = MDA.add(j, new fk::TextBox(this, QStringLiteral("MDA%1").arg(j)));
    // Box 93 lands at left 1300 + 800 × 3 = 3700 and top 1000 + 285 × 9 = 3565.
    fk::place(box, 1300 + 800 * (j % kBoxesPerRow), 1000 + kBoxHeight * (j / kBoxesPerRow), 735, kBoxHeight);
    box->setVisible(true);
  }
  // r runs from 0 to 9 while r × 10 < 94; the last label reads "MDA 90 to 99" and sits beside
  // boxes 90 to 93.
  for (int r = 0; r * kBoxesPerRow < kReserveCount; ++r) {
    auto* l = MDA_RowLabel.add(
        r, new fk::Label(this, QStringLiteral("MDA_RowLabel%1").arg(r),
                         QStringLiteral("MDA %1 to %2").arg(kBoxesPerRow * r).arg(kBoxesPerRow * r + 9)));
    fk::place(l, 10, 1000 + kBoxHeight * r, 1300, kBoxHeight);
    l->setAlign(fk::Align::Left);
    l->setVisible(true);
  }

  PassCodeLabel = HeaderLabel(this, "PassCodeLabel", "PassCode: ", 3600, 4570, kPassCodeTip);
  // It is placed again at a width of 1200 so that it ends at 4800, where PassCodeTB begins.
  fk::place(PassCodeLabel, 3600, 4570, 1200, kBoxHeight);
  fk::setFont(PassCodeLabel, PassCodeLabel->font().family(), PassCodeLabel->font().pointSizeF(), true);
  fk::setForeColor(PassCodeLabel, 255);
  PassCodeTB = HeaderBox(this, "PassCodeTB", 4800, 4550, 800, true, kPassCodeTip);
}

void frm_Veltra6_MDA::show_mda() {
  // The header is always shown in decimal; only the reserve boxes follow HexMode.
  const MdaFields f = host_->fields();
  AlgVer_TB->setText(QString::number(f.algVerMajor) + "." + QString::number(f.algVerMinor));
  LayoutVersionTB->setText(QString::number(f.layoutVersion));
  PlatformIDTB->setText(QString::number(f.platformId));
  ManfIDTB->setText(QString::number(f.manufacturerId));
  ModelIDTB->setText(QString::number(f.modelId));
  const bool wide = host_->wide();
  for (int j = 0; j < kReserveCount; ++j) {
    const int32_t v = f.reserve[static_cast<size_t>(j)];
    QString text;
    // A 16-bit record shows the word unsigned, so -1 appears as FFFF or 65535. A wide record shows
    // -1 as FFFFFFFF in hex but as -1 in decimal. toUpper gives capital hex digits.
    if (HexMode)
      text = wide ? QString::number(static_cast<uint32_t>(v), 16) : QString::number(static_cast<uint16_t>(v), 16);
    else
      text = wide ? QString::number(v) : QString::number(static_cast<uint16_t>(v));
    MDA[j]->setText(text.toUpper());
  }
}

std::optional<int32_t> frm_Veltra6_MDA::passCodeOf(const QString& text) const {
  const std::optional<qint64> v = ParseDecimal(text);
  // The range comes from the host and not from a fixed width, so a wide host with 0 to 65535 takes
  // 40000.
  if (v && *v >= host_->passCodeMin() && *v <= host_->passCodeMax()) return static_cast<int32_t>(*v);
  fk::msgBox("The passcode must be a decimal number from " + Grouped(host_->passCodeMin()) + " to " +
             Grouped(host_->passCodeMax()) + ". Correct and try again.");
  return std::nullopt;
}

bool frm_Veltra6_MDA::store_mda_boxes() {
  // An empty manufacturer box gets its own message before the range check below.
  if (ManfIDTB->text().isEmpty()) {
    fk::msgBox(QStringLiteral("The Manufacturer ID box can't be empty."));
    return false;
  }
  // Every box is checked before anything is stored: a refused box leaves the record whole.
  const Range wide = host_->wide() ? k32 : k16;
  const auto layout = HeaderValue(LayoutVersionTB, QStringLiteral("Layout Version"), k16);
  if (!layout) return false;
  const auto manufacturer = HeaderValue(ManfIDTB, QStringLiteral("Manufacturer ID"), k16);
  if (!manufacturer) return false;
  // The model id range follows the record's width: k32 for wide hosts, k16 otherwise.
  const auto model = HeaderValue(ModelIDTB, QStringLiteral("Model ID"), wide);
  if (!model) return false;
  const auto pass = passCodeOf(PassCodeTB->text());
  if (!pass) return false;

  // It starts from the current record so that the firmware version and platform id pass through to
  // store unchanged.
  MdaFields f = host_->fields();
  for (int j = 0; j < kReserveCount; ++j) {
    const QString text = MDA[j]->text();
    const std::optional<qint64> v = HexMode ? ParseHex(text) : ParseDecimal(text);
    // Every reserve box must hold 0 to 0xFFFF in either base, even on a wide host, so FFFFFFFF or
    // -1 is refused. Checking stops at the first bad box.
    if (!v || *v < 0 || *v > 0xFFFF) {
      fk::msgBox(QString::fromLatin1(HexMode ? kHexRange : kDecimalRange));
      return false;
    }
    f.reserve[static_cast<size_t>(j)] = static_cast<int32_t>(*v);
  }
  // The casts are exact because each value passed its range check above.
  f.layoutVersion = static_cast<int16_t>(*layout);
  f.manufacturerId = static_cast<int16_t>(*manufacturer);
  f.modelId = static_cast<int32_t>(*model);
  f.passCode = *pass;
  // Nothing reaches the record until every box has passed.
  host_->store(f);
  return true;
}

int16_t frm_Veltra6_MDA::send_mda() {
  const int16_t code = host_->setMda();
  // The code is recorded whether or not it is zero. Code 3 gets a titled box naming the pass code,
  // other nonzero codes get a plain box, and 0 gets none.
  faderon::State().LastResult2 = code;
  if (code == 3) {
    fk::msgBox("Error #3\r " + errorWords(code) + "\r\rYou probably gave the wrong passcode!", fk::MsgButtons::OK,
               fk::MsgIcon::None, text::kErrorTitle);
  } else if (code != 0) {
    fk::msgBox("Error #" + QString::number(code) + ": " + errorWords(code) + "\r");
  }
  return code;
}

void frm_Veltra6_MDA::show_hex_caption() { ckUseHex->setCaption(UseHexCaption(HexMode)); }

void frm_Veltra6_MDA::ckUseHex_Click() {
  // The boxes are stored in the current base before switching, so their values carry over to the
  // new base. If a box is refused, the base stays as it is and the record is untouched.
  if (store_mda_boxes()) {
    HexMode = !HexMode;
    show_mda();
    show_hex_caption();
  }
  // The check mark follows the base in force.
  ckUseHex->setValueSilently(HexMode ? 1 : 0);
}

void frm_Veltra6_MDA::cmdReadMDA_Click() {
  // A refused pass code stops the action before any read.
  const std::optional<int32_t> pass = passCodeOf(PassCodeTB->text());
  if (!pass) return;
  const int16_t code = host_->read(*pass);
  // On 49 the boxes keep whatever was typed and are not refreshed. Any other nonzero code still
  // falls through to show_mda.
  if (code == 49) {
    // The Veltra4 screen's read shows no box of its own for a refused pass code.
    fk::msgBox("Error #" + QString::number(code) + "\r\rWrong MDA passcode! Displayed values not valid.",
               fk::MsgButtons::OK, fk::MsgIcon::None, text::kErrorTitle);
    return;
  }
  show_mda();
}

void frm_Veltra6_MDA::cmdLoadMDA_Click() {
  // Each step runs only after the previous one succeeds, so the screen's load runs only after the
  // driver answers 0.
  if (!store_mda_boxes()) return;
  if (send_mda() != 0) return;
  host_->write();
}

// The lock runs without storing the boxes first, so edits that were not loaded are not part of it.
void frm_Veltra6_MDA::cmdLockMDA_Click() { host_->lock(); }

QString frm_Veltra6_MDA::passCodePrompt(const QString& which) const {
  return which + " passcode (decimal number from " + Grouped(host_->passCodeMin()) + " to " +
         Grouped(host_->passCodeMax()) + ")?";
}

std::optional<int32_t> frm_Veltra6_MDA::askPassCode(const QString& which) const {
  bool cancelled = false;
  const QString answer = fk::inputBox(passCodePrompt(which), {}, {}, &cancelled);
  // A cancelled or empty answer returns with no message; any other text goes through passCodeOf,
  // which shows the range message when it refuses.
  if (cancelled || answer.isEmpty()) return std::nullopt;
  return passCodeOf(answer);
}

// Both codes are asked for and range-checked before the confirmation, and the driver is called
// only after OK. On 0, PassCodeTB takes the new code so that later reads and loads use it.
void frm_Veltra6_MDA::cmdChangePassCode_Click() {
  const std::optional<int32_t> current = askPassCode(QStringLiteral("Current"));
  if (!current) return;
  const std::optional<int32_t> next = askPassCode(QStringLiteral("New"));
  if (!next) return;
  if (fk::msgBox("Changing current passcode of " + QString::number(*current) + " to " + QString::number(*next),
                 fk::MsgButtons::OKCancel, fk::MsgIcon::None, QStringLiteral("Are you sure?")) != fk::MsgAnswer::OK)
    return;
  const int16_t code = host_->setPassCode(*current, *next);
  faderon::State().LastResult2 = code;
  if (code == 0)
    PassCodeTB->setText(QString::number(*next));
  else
    fk::msgBox("Error #" + QString::number(code) + ": " + errorWords(code) + "\r");
}

void frm_Veltra6_MDA::CmdExit_Click() { unload(); }

void ShowMdaEditor(fk::Form* owner) {
  std::unique_ptr<MdaHost> host = MdaHostForActiveSide();
  if (!host) return;
  // QPointer becomes null if the form is deleted during showModal, since delete-on-unload is set.
  // The form is then unloaded if still loaded and scheduled for deletion unless already disposed.
  QPointer<frm_Veltra6_MDA> form = new frm_Veltra6_MDA(std::move(host));
  form->setDeleteOnUnload(true);
  form->showModal(owner);
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

}  // namespace screenkit::mda
