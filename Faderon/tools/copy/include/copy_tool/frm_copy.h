// frmCopy ("Copy Programs"): copies a program over another program of one side, or a whole
// side to the other side, in Faderon's working records, and puts both sides back to the state
// they had when the dialog opened. It sends nothing to an aid; after each change the owning
// fitting screen redisplays its records, the side copied into as not loaded. A copy never takes
// the aid's calibration words (the owning screen's calibrationBytes): each aid keeps its own. A
// value the side copied into cannot show (a Ferrin side's adaptive input on a Tamsel side) is
// set as that side's read sets it and named in a "Settings Corrected" box. A side whose aid has
// not been read is read before a copy takes from it or gives to it. The records' work is
// the copy engine's (copy_engine.h); the dialog chooses the platform by ScreenPlatformCode.
#pragma once

#include "copy_tool/copy_engine.h"
#include "formkit/controls.h"
#include "formkit/form.h"
#include "screenkit/fitting_screen.h"

#include <QPointer>

#include <array>
#include <cstdint>

namespace faderon::tools {

class frmCopy : public fk::Form {
 public:
  // owner: the screen that redisplays after each change (may be null).
  explicit frmCopy(screenkit::FittingScreen* owner);

  fk::Label* lblActiveEar = nullptr;
  fk::Label* lblActivePgm = nullptr;
  fk::CommandButton* cmdCopyLeftToRight = nullptr;
  fk::CommandButton* cmdCopyRightToLeft = nullptr;
  fk::Label* lblLeft = nullptr;
  fk::Label* lblREar = nullptr;
  fk::ControlArray<fk::Frame> fraFromPgm;  // index = side
  fk::ControlArray<fk::Frame> fraToPgm;
  fk::ControlArray<fk::OptionButton> optLFromPgm;
  fk::ControlArray<fk::OptionButton> optLToPgm;
  fk::ControlArray<fk::OptionButton> optRFromPgm;
  fk::ControlArray<fk::OptionButton> optRToPgm;
  fk::CommandButton* cmdCopyLeft = nullptr;
  fk::CommandButton* cmdCopyRight = nullptr;
  fk::ControlArray<fk::Label> lblAmpType;
  fk::ControlArray<fk::Frame> fraStatus;
  fk::ControlArray<fk::Label> lblRL;
  fk::ControlArray<fk::Label> lblWorking;
  fk::ControlArray<fk::Label> lblHa;
  fk::ControlArray<fk::Label> lbl_WkStatus;
  fk::ControlArray<fk::Label> lblHAStatus;
  fk::CommandButton* cmdLoadLeft = nullptr;
  fk::CommandButton* cmdLoadRight = nullptr;
  fk::CommandButton* cmdUnDo = nullptr;
  fk::CommandButton* cmdCancel = nullptr;

  // Selected From and To program of each side (0-3 programs 1-4, 4 ATC).
  int16_t fromProgram(int side) const { return from_[side]; }
  int16_t toProgram(int side) const { return to_[side]; }

 protected:
  void onLoad() override;

 private:
  void RefreshCopyPanels();
  void ShowAidStatus();
  void CopyProgramWithinEar(int side, int16_t fromProgram, int16_t toProgram);
  void CopyWholeEar(int source, int target);
  // Before a copy takes from or gives to these sides: each whose aid is present and not read
  // yet is read as its key reads it (with its boxes), then the side shown before is shown
  // again with its status. False when a read failed: the dialog says so and nothing is copied.
  bool readUnreadSides(int first, int second);
  void cmdCopy_Click(int side);
  void cmdUnDo_Click();
  void redisplayOwner();
  // The owning screen told that the side's records changed: it shows them as not loaded.
  void ownerSideChanged(int side);
  // The side's calibration words as the owning screen names them: every copy leaves them.
  KeptBytes aidCalibration(int side);
  fk::ControlArray<fk::OptionButton>& fromGroup(int side) { return side == 0 ? optLFromPgm : optRFromPgm; }
  fk::ControlArray<fk::OptionButton>& toGroup(int side) { return side == 0 ? optLToPgm : optRToPgm; }
  void selectFirstOptions();

  QPointer<screenkit::FittingScreen> owner_;
  std::array<int16_t, 2> from_{};
  std::array<int16_t, 2> to_{};
};

// Shows frmCopy modal over the screen and returns when it closes.
void ShowCopyDialog(fk::Form* owner);
// Registers ShowCopyDialog as the screens' copy dialog.
void RegisterCopyTool();

}  // namespace faderon::tools
