/*
 * Builds the Tone Checker window and plays validation tones from it. onLoad turns validation mode
 * on for tone platforms, refills every level list at kToneStartLevel and the duration list at its
 * first entry, and shows the first column. onUnload turns the mode off, so every way of closing
 * ends it. Each change of level, single tone and sweep step goes through ShowActiveTone. It writes
 * the shown level into the process-wide ToneValues, and writes the caption to the label and, on
 * tone platforms, to the owning screen's single-tone button. filling_ and udGuard_ silence the
 * click and change handlers while the code itself sets the controls, and the Show functions keep
 * the beside checker in a static pointer so that opening the modal one first closes it.
 */
#include "tones_tool/frm_tone_checker.h"

#include "sysclock/clock.h"
#include "faderon/state.h"
#include "formkit/color.h"
#include "formkit/geometry.h"
#include "faderon_tools/modal_tool.h"
#include "screenkit/tool_dialogs.h"
#include "tones_tool/tone_calls.h"

namespace faderon::tools {
namespace {

// These waits surround a single tone in cmdFreqChk_Click and do not depend on the duration: one
// click sleeps 200 + 1500 = 1700 ms.
constexpr uint32_t kBeforeToneMs = 200;
constexpr uint32_t kAfterToneMs = 1500;

}  // namespace

frmToneChecker::frmToneChecker(screenkit::FittingScreen* owner)
    : fk::Form(QStringLiteral("frmToneChecker")), owner_(owner) {
  setCaption(QStringLiteral("Tone Checker"));
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  fk::place(this, 0, 0, 10020, 4260);

  lblActiveMode = new fk::Label(this, "lblActiveMode");
  fk::place(lblActiveMode, 240, 120, 6600, 480);
  fk::setFont(lblActiveMode, QStringLiteral("MS Sans Serif"), 18, true);
  fk::setForeColor(lblActiveMode, fk::rgb(0, 192, 0));
  sRedCircle = new fk::Shape(this, "sRedCircle", fk::ShapeKind::Circle);
  fk::place(sRedCircle, 7080, 120, 480, 480);
  sRedCircle->setFillStyle(fk::FillStyle::Solid);
  sRedCircle->setFillColor(fk::rgb(255, 0, 0));
  sRedCircle->setBorderColor(fk::rgb(255, 0, 0));
  sRedCircle->setVisible(false);

  // Eight columns, 1080 apart and starting at 240, each have a level list over its frequency
  // button; the lambdas capture the column index so one handler serves the whole array.
  for (int i = 0; i < 8; ++i) {
    const double x = 240 + 1080 * i;
    auto* level = cbLevel.add(i, new fk::ComboBox(this, "cbLevel", i));
    fk::place(level, x, 900, 1020, 315);
    level->onClick = [this, i] { cbLevel_Click(i); };
    auto* freq = cmdFreqChk.add(i, new fk::CommandButton(this, "cmdFreqChk", kToneFrequencyTexts[i], i));
    fk::place(freq, x, 1320, 1020, 480);
    freq->onClick = [this, i] { cmdFreqChk_Click(i); };
  }
  ud_All_dB = new fk::UpDown(this, "ud_All_dB");
  // It sits right of the last column, which ends at 240 + 7 × 1080 + 1020 = 8820.
  fk::place(ud_All_dB, 8940 + 120, 900, 300, 900);
  ud_All_dB->onChange = [this] { ud_All_dB_Change(); };

  lblDuration = new fk::Label(this, "lblDuration", "Duration in seconds");
  fk::place(lblDuration, 240, 2100, 2000, 300);
  cbDuration = new fk::ComboBox(this, "cbDuration");
  fk::place(cbDuration, 2280, 2040, 1020, 315);
  // Setting the list index also fires this, so choosing an entry stores its duration word at once.
  cbDuration->onClick = [this] { UpdateToneDuration(); };

  cmdPlayTone = new fk::CommandButton(this, "cmdPlayTone", "Sweep Tones");
  fk::place(cmdPlayTone, 240, 2760, 2000, 480);
  cmdPlayTone->onClick = [this] { cmdPlayTone_Click(); };
  cmdExit = new fk::CommandButton(this, "cmdExit", "Exit");
  fk::place(cmdExit, 7440, 2760, 2000, 480);
  // Exit only unloads; onUnload then turns validation mode off.
  cmdExit->onClick = [this] { unload(); };
}

// ActiveEar 1 picks the second entry of ScreenPlatformCode; any other value picks the first.
int16_t frmToneChecker::platform() const { return State().ScreenPlatformCode[State().ActiveEar == 1 ? 1 : 0]; }

fk::CommandButton* frmToneChecker::singleTone() const {
  // This is null when the screen is gone or the platform plays no tones, so in those cases the
  // screen's button is left untouched.
  return owner_ && PlaysTones(platform()) ? owner_->singleToneButton() : nullptr;
}

void frmToneChecker::onLoad() {
  if (!State().IconPath.empty()) setIconFile(QString::fromStdString(State().IconPath));
  if (PlaysTones(platform())) {
    if (fk::CommandButton* b = singleTone()) b->setEnabled(true);
    // Mode goes on before the lists are filled, so it comes before any tone; the answer lands in
    // result_ and in LastResult.
    result_ = SetToneValidationMode(platform(), 1);
  }
  ToneCheckerValues& v = ToneValues();
  // setListIndex fires cbLevel_Click, and filling_ makes StoreToneLevel return early while every
  // column is reset to kToneStartLevel (index 6, "50 dB").
  filling_ = true;
  for (int i = 0; i < 8; ++i) {
    cbLevel[i]->clear();
    for (const char* text : kToneLevelTexts) cbLevel[i]->addItem(QString::fromLatin1(text));
    v.ToneLevels[i] = kToneStartLevel;
    cbLevel[i]->setListIndex(kToneStartLevel);
  }
  filling_ = false;
  cbDuration->clear();
  for (const char* text : kToneDurationTexts) cbDuration->addItem(QString::fromLatin1(text));
  // This also fires UpdateToneDuration, so ToneDuration starts at 1000, the word for "0.5".
  cbDuration->setListIndex(0);
  // The label now shows "250 Hz At 50 dB".
  ShowActiveTone(0);
  // setValue would fire ud_All_dB_Change; the guard keeps this reset from moving every level.
  udGuard_ = true;
  ud_All_dB->setValue(0);
  udGuard_ = false;
}

// Validation mode ends with the dialog, however it is closed.
void frmToneChecker::onUnload(bool& cancel) {
  if (PlaysTones(platform())) result_ = SetToneValidationMode(platform(), 0);
}

void frmToneChecker::UpdateToneDuration() {
  const int i = cbDuration->listIndex();
  // A list index outside the seven entries, such as -1 when nothing is chosen, leaves the last
  // duration in place.
  if (i >= 0 && i < static_cast<int>(kToneDurationWords.size())) ToneValues().ToneDuration = kToneDurationWords[i];
}

void frmToneChecker::StoreToneLevel(int index) {
  if (filling_) return;
  ToneValues().ToneLevels[index] = static_cast<int16_t>(cbLevel[index]->listIndex());
  ShowActiveTone(index);
}

void frmToneChecker::cbLevel_Click(int index) { StoreToneLevel(index); }

void frmToneChecker::ShowActiveTone(int index) {
  lastShown_ = index;
  // The level is stored again here, so callers that skip StoreToneLevel, such as the sweep, still
  // send what the list shows.
  ToneValues().ToneLevels[index] = static_cast<int16_t>(cbLevel[index]->listIndex());
  const QString text = cmdFreqChk[index]->caption() + QStringLiteral(" At ") + cbLevel[index]->text();
  lblActiveMode->setCaption(text);
  // repaint paints at once, because the sweep blocks the event loop between tones.
  lblActiveMode->repaint();
  if (fk::CommandButton* b = singleTone()) b->setCaption(text);
}

void frmToneChecker::cmdFreqChk_Click(int index) {
  // The duration list is read first, so a single tone always uses the chosen entry.
  UpdateToneDuration();
  sRedCircle->setVisible(true);
  ShowActiveTone(index);
  // The red circle stays up through both waits, and the sleeps happen even when the platform plays
  // no tones.
  sysclock::sleep_ms(kBeforeToneMs);
  const ToneCheckerValues& v = ToneValues();
  if (PlaysTones(platform()))
    result_ = PlayValidationToneOn(platform(), static_cast<int16_t>(index), v.ToneLevels[index], v.ToneDuration);
  sysclock::sleep_ms(kAfterToneMs);
  sRedCircle->setVisible(false);
}

void frmToneChecker::cmdPlayTone_Click() {
  sRedCircle->setVisible(true);
  // Without a tone platform the loop is skipped, so there is no label change and no sleep.
  if (PlaysTones(platform())) {
    for (int i = 0; i < 8; ++i) {
      ShowActiveTone(i);
      const ToneCheckerValues& v = ToneValues();
      result_ = PlayValidationToneOn(platform(), static_cast<int16_t>(i), v.ToneLevels[i], v.ToneDuration);
      // The sleep is the duration word itself in ms: "10.0" gives 20000 per tone and 160000 for
      // the sweep, and a failing answer does not stop the loop.
      sysclock::sleep_ms(static_cast<uint32_t>(v.ToneDuration));
      repaint();
      if (owner_) owner_->repaint();
    }
  }
  sRedCircle->setVisible(false);
}

void frmToneChecker::ud_All_dB_Change() {
  if (udGuard_) return;
  // Any negative value is a step down. The control is put back to 0 at once, so each user step
  // moves each list by one index.
  const bool down = ud_All_dB->value() < 0;
  udGuard_ = true;
  ud_All_dB->setValue(0);
  udGuard_ = false;
  for (int i = 0; i < 8; ++i) {
    const int level = cbLevel[i]->listIndex();
    // Levels stay within 0-9, and a list already at an end keeps its index.
    if (down && level > 0)
      cbLevel[i]->setListIndex(level - 1);
    else if (!down && level < static_cast<int>(kToneLevelTexts.size()) - 1)
      cbLevel[i]->setListIndex(level + 1);
    // Each column is stored even when its list did not move, so the label always ends on the last
    // column, e.g. "6 kHz At 65 dB".
    StoreToneLevel(i);
  }
}

namespace {
// The checker shown beside a screen; one at a time.
QPointer<frmToneChecker>& besideChecker() {
  // QPointer turns null once the form is destroyed, so a closed beside checker is seen as gone.
  static QPointer<frmToneChecker> form;
  return form;
}
}  // namespace

// The dialog is open once at a time: one beside a screen closes before the modal one opens.
void ShowToneChecker(fk::Form* owner) {
  if (frmToneChecker* beside = besideChecker(); beside && beside->isLoaded()) beside->unload();
  // An owner that is not a FittingScreen casts to null, and the dialog then writes to no button.
  ShowToolModal<frmToneChecker>(owner, dynamic_cast<screenkit::FittingScreen*>(owner));
}

void ShowToneCheckerBeside(fk::Form* screen) {
  QPointer<frmToneChecker>& form = besideChecker();
  // A checker left open by a screen that has closed since belongs to no screen: it goes.
  if (form && !form->isDisposed() && form->fittingScreen() != screen) form->unload();
  if (!form || form->isDisposed()) {
    // A checker still open for the same screen skips this and is only shown and raised, keeping
    // its levels.
    form = new frmToneChecker(dynamic_cast<screenkit::FittingScreen*>(screen));
    form->setDeleteOnUnload(true);
  }
  form->show();
  form->raise();
}

void RegisterToneChecker() {
  screenkit::setToolDialog(screenkit::ToolDialog::ToneChecker, &ShowToneChecker);
  screenkit::setToolDialog(screenkit::ToolDialog::ToneCheckerBeside, &ShowToneCheckerBeside);
}

}  // namespace faderon::tools
