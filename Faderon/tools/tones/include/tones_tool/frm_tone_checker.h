// frmToneChecker ("Tone Checker"): plays validation tones through the aid of the active side.
// Opening switches the aid into validation mode, and every close switches it off again. A
// frequency button plays one tone at the level of the list above it; "Sweep Tones" plays all
// eight in turn; the up-down moves every level one step. The dialog writes the tone it shows
// into the owning screen's "Single Tones" button. It chooses the platform by
// ScreenPlatformCode; a platform without validation tones gets no driver call.
#pragma once

#include "formkit/controls.h"
#include "formkit/form.h"
#include "screenkit/fitting_screen.h"

#include <QPointer>

#include <cstdint>

namespace faderon::tools {

class frmToneChecker : public fk::Form {
 public:
  explicit frmToneChecker(screenkit::FittingScreen* owner);

  fk::ControlArray<fk::CommandButton> cmdFreqChk;
  fk::ControlArray<fk::ComboBox> cbLevel;
  fk::Label* lblDuration = nullptr;
  fk::ComboBox* cbDuration = nullptr;
  fk::Label* lblActiveMode = nullptr;
  fk::Shape* sRedCircle = nullptr;
  fk::CommandButton* cmdPlayTone = nullptr;
  fk::CommandButton* cmdExit = nullptr;
  fk::UpDown* ud_All_dB = nullptr;

  // Result of the last driver call (kept, never shown).
  int16_t lastResult() const { return result_; }
  // The screen whose "Single Tones" button the dialog writes to.
  screenkit::FittingScreen* fittingScreen() const { return owner_.data(); }

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

 private:
  void cbLevel_Click(int index);
  void cmdFreqChk_Click(int index);
  void cmdPlayTone_Click();
  void ud_All_dB_Change();
  void UpdateToneDuration();
  void StoreToneLevel(int index);
  void ShowActiveTone(int index);
  int16_t platform() const;
  fk::CommandButton* singleTone() const;

  QPointer<screenkit::FittingScreen> owner_;
  int16_t result_ = 0;
  int lastShown_ = 0;
  bool filling_ = false;
  bool udGuard_ = false;
};

// Shows frmToneChecker modal over the screen and returns when it closes.
void ShowToneChecker(fk::Form* owner);
// Shows frmToneChecker modeless and without owner beside the screen, which it still writes
// to; while it is open it is shown again without reloading.
void ShowToneCheckerBeside(fk::Form* screen);
void RegisterToneChecker();

}  // namespace faderon::tools
