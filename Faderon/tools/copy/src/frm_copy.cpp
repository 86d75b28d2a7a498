/*
 * Builds and runs the modal Copy Programs dialog, which copies one program slot within a
 * hearing-aid side or a whole side onto the other, and can undo both kinds of copy. Option-button
 * clicks record the chosen From and To slots per side in `from_` and `to_`. The copy buttons hand
 * those slots to the copy engine, which works on the shared records behind `State()`. On opening,
 * the dialog takes a snapshot of both sides; a side that the owning fitting screen has not yet
 * read is read first, and its snapshot is then retaken. Undo restores the snapshot and resets the
 * panels, and the owning screen is told about each side that changed.
 */
#include "copy_tool/frm_copy.h"

#include "copy_tool/copy_engine.h"
#include "faderon/state.h"
#include "formkit/color.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "faderon_tools/modal_tool.h"
#include "screenkit/tool_dialogs.h"

#include <QFont>

namespace faderon::tools {
namespace {

constexpr fk::VbColor kDarkBlue = fk::rgb(0, 0, 192);
constexpr fk::VbColor kRed = fk::rgb(255, 0, 0);
constexpr fk::VbColor kBlue = fk::rgb(0, 0, 255);

const char* const kSideName[2] = {"Left", "Right"};

bool sidePresent(int side) {
  // A side counts as present when the detect state names it alone or names both sides.
  const int16_t d = State().DetectState;
  return side == 0 ? (d == kDetectLeftOnly || d == kDetectBoth)
                   : (d == kDetectRightOnly || d == kDetectBoth);
}

// The platform of the snapshot, the whole-side copies and the undo.
int16_t dialogPlatform() { return State().ScreenPlatformCode[State().ActiveEar == 1 ? 1 : 0]; }

// Slot 4 is the ATC slot and the rest are numbered from 1, so slot 0 reads "Pgm 1" and marked slot
// 2 reads "Pgm 3*"; the unmarked "ATC " has a trailing space where the mark would go.
QString programCaption(int16_t program, bool marked) {
  if (program == 4) return marked ? QStringLiteral("ATC*") : QStringLiteral("ATC ");
  return QStringLiteral("Pgm %1%2").arg(program + 1).arg(marked ? QStringLiteral("*") : QString());
}

// The values a copy set within the side's own limits, told as the read tells its own.
void tellCorrected(int side, const std::string& corrected) {
  // An empty string means the copy changed nothing to fit the side, so no message box is shown.
  if (corrected.empty()) return;
  fk::msgBox(QStringLiteral("The %1 side cannot show some of the settings copied; they were corrected:\r")
                     .arg(QString::fromLatin1(kSideName[side])) +
                 QString::fromStdString(corrected),
             fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Settings Corrected"));
}

}  // namespace

// All positions and sizes passed to `fk::place` are in one unit, with the form itself 7980 by
// 7020.
frmCopy::frmCopy(screenkit::FittingScreen* owner) : fk::Form(QStringLiteral("frmCopy")), owner_(owner) {
  setCaption(QStringLiteral("Copy Programs"));
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  fk::place(this, 0, 0, 7980, 7020);

  lblActiveEar = new fk::Label(this, "lblActiveEar", "Active Ear - Left");
  fk::place(lblActiveEar, 240, 120, 3600, 300);
  lblActivePgm = new fk::Label(this, "lblActivePgm", "Active Program - 1");
  fk::place(lblActivePgm, 4080, 120, 3600, 300);
  for (fk::Label* l : {lblActiveEar, lblActivePgm}) fk::setFont(l, QStringLiteral("MS Sans Serif"), 9.75, true);
  cmdCopyLeftToRight = new fk::CommandButton(this, "cmdCopyLeftToRight", "Copy Left to Right");
  fk::place(cmdCopyLeftToRight, 240, 540, 3600, 420);
  cmdCopyRightToLeft = new fk::CommandButton(this, "cmdCopyRightToLeft", "Copy Right to Left");
  fk::place(cmdCopyRightToLeft, 4080, 540, 3600, 420);
  lblLeft = new fk::Label(this, "lblLeft", "Left");
  fk::place(lblLeft, 240, 1080, 3600, 300);
  lblREar = new fk::Label(this, "lblREar", "Right");
  fk::place(lblREar, 4080, 1080, 3600, 300);
  for (fk::Label* l : {lblLeft, lblREar}) {
    l->setAlign(fk::Align::Center);
    fk::setFont(l, QStringLiteral("MS Sans Serif"), 9.75, true);
  }

  // Each control array is indexed by side (0 left, 1 right); the right side's panels are the left
  // side's shifted by 3840.
  for (int side = 0; side < 2; ++side) {
    const double x = side == 0 ? 240 : 4080;
    auto* from = fraFromPgm.add(side, new fk::Frame(this, "fraFromPgm", "From Program", side));
    fk::place(from, x, 1440, 1740, 1980);
    auto* to = fraToPgm.add(side, new fk::Frame(this, "fraToPgm", "To Program", side));
    fk::place(to, x + 1860, 1440, 1740, 1980);
    const char* fromName = side == 0 ? "optLFromPgm" : "optRFromPgm";
    const char* toName = side == 0 ? "optLToPgm" : "optRToPgm";
    // The five slots stack 320 apart inside each frame, so slot 4 sits at 1580; each click stores
    // only its slot index, and no copy happens until a Copy button is pressed.
    for (int16_t i = 0; i < 5; ++i) {
      auto* f = fromGroup(side).add(i, new fk::OptionButton(from, fromName, programCaption(i, false), i));
      fk::place(f, 180, 300 + 320 * i, 1400, 300);
      f->onClick = [this, side, i] { from_[side] = i; };
      auto* t = toGroup(side).add(i, new fk::OptionButton(to, toName, programCaption(i, false), i));
      fk::place(t, 180, 300 + 320 * i, 1400, 300);
      t->onClick = [this, side, i] { to_[side] = i; };
    }
    auto* type = lblAmpType.add(side, new fk::Label(this, "lblAmpType", QString(), side));
    fk::place(type, x, 4020, 3600, 420);
    type->setAlign(fk::Align::Center);
    fk::setForeColor(type, side == 0 ? kBlue : kRed);
  }
  cmdCopyLeft = new fk::CommandButton(this, "cmdCopyLeft", "Copy >>");
  fk::place(cmdCopyLeft, 1260, 3540, 1560, 400);
  cmdCopyRight = new fk::CommandButton(this, "cmdCopyRight", "Copy >>");
  fk::place(cmdCopyRight, 5100, 3540, 1560, 400);

  for (int side = 0; side < 2; ++side) {
    auto* frame = fraStatus.add(side, new fk::Frame(this, "fraStatus", QString(), side));
    fk::place(frame, 240, 4560 + 780 * side, 7440, 720);
    // The lambda captures `side` and `frame` by reference, so it must be called within this loop
    // pass; each status label sits at height 300 inside its side's frame.
    auto label = [&](fk::ControlArray<fk::Label>& array, const char* name, const QString& caption,
                     double left, double width) {
      fk::place(array.add(side, new fk::Label(frame, name, caption, side)), left, 300, width, 300);
    };
    label(lblRL, "lblRL", kSideName[side], 120, 780);
    label(lblWorking, "lblWorking", "Working Data", 960, 1380);
    label(lbl_WkStatus, "lbl_WkStatus", QString(), 2400, 1800);
    label(lblHa, "lblHa", "Hearing Aid", 4320, 1260);
    label(lblHAStatus, "lblHAStatus", QString(), 5640, 1680);
    fk::setFont(lblRL[side], QStringLiteral("MS Sans Serif"), 8.25, true);
    fk::setForeColor(lblRL[side], side == 0 ? kBlue : kRed);
  }

  cmdUnDo = new fk::CommandButton(this, "cmdUnDo", "Reset To Original");
  fk::place(cmdUnDo, 240, 6180, 2400, 420);
  cmdLoadLeft = new fk::CommandButton(this, "cmdLoadLeft", "Load Left");
  fk::place(cmdLoadLeft, 2760, 6180, 1200, 420);
  cmdLoadRight = new fk::CommandButton(this, "cmdLoadRight", "Load Right");
  fk::place(cmdLoadRight, 4020, 6180, 1200, 420);
  cmdCancel = new fk::CommandButton(this, "cmdCancel", "Close");
  fk::place(cmdCancel, 5280, 6180, 2400, 420);

  cmdCopyLeft->onClick = [this] { cmdCopy_Click(0); };
  cmdCopyRight->onClick = [this] { cmdCopy_Click(1); };
  cmdCopyLeftToRight->onClick = [this] { CopyWholeEar(0, 1); };
  cmdCopyRightToLeft->onClick = [this] { CopyWholeEar(1, 0); };
  cmdUnDo->onClick = [this] { cmdUnDo_Click(); };
  cmdCancel->onClick = [this] { unload(); };
}

void frmCopy::onLoad() {
  if (!State().IconPath.empty()) setIconFile(QString::fromStdString(State().IconPath));
  // The snapshot is taken before anything can be copied, so undo returns to the records as they
  // were when the dialog opened.
  SnapshotSides(dialogPlatform());
  RefreshCopyPanels();
  ShowAidStatus();
  // This runs after the refresh because the refresh resets `from_` and `to_` to slot 0, and these
  // checked options show that same slot.
  selectFirstOptions();
}

void frmCopy::selectFirstOptions() {
  for (int side = 0; side < 2; ++side) {
    fromGroup(side)[0]->setValue(true);
    toGroup(side)[0]->setValue(true);
  }
}

void frmCopy::RefreshCopyPanels() {
  const ProcessState& s = State();
  const int active = s.ActiveEar == 1 ? 1 : 0;
  // The snapshot, the whole-side copy, the undo and the amplifier caption all use the active ear's
  // platform, while a program copy within a side uses that side's own platform.
  const int16_t code = dialogPlatform();
  cmdUnDo->setEnabled(false);
  for (int side = 0; side < 2; ++side)
    for (int16_t i = 0; i < 5; ++i) {
      // Resetting the captions removes any "*" that earlier copies left.
      fromGroup(side)[i]->setCaption(programCaption(i, false));
      toGroup(side)[i]->setCaption(programCaption(i, false));
    }

  // Both sides show the same amplifier caption, worked out from the active ear's platform and
  // circuit type.
  const AmpType type = CopyAmpType(code, s.CircuitType[active]);
  for (int side = 0; side < 2; ++side) {
    lblAmpType[side]->setCaption(QString::fromLatin1(type.caption));
    fk::setFont(lblAmpType[side], QStringLiteral("MS Sans Serif"), type.fontSize, true);
  }

  lblActiveEar->setCaption(active == 1 ? QStringLiteral("Active Ear - Right") : QStringLiteral("Active Ear - Left"));
  lblActivePgm->setCaption(QStringLiteral("Active Program - %1").arg(s.CurrentProgram + 1));
  fk::setForeColor(lblActiveEar, active == 1 ? kRed : kDarkBlue);
  fk::setForeColor(lblActivePgm, active == 1 ? kRed : kDarkBlue);

  from_ = {0, 0};
  to_ = {0, 0};
  cmdCopyLeft->setEnabled(false);
  cmdCopyRight->setEnabled(false);
  // A side copy needs both aids and copy routines for the platform.
  const bool bothPresent = sidePresent(0) && sidePresent(1);
  cmdCopyLeftToRight->setEnabled(bothPresent && HasCopyRoutines(code));
  cmdCopyRightToLeft->setEnabled(bothPresent && HasCopyRoutines(code));

  for (int side = 0; side < 2; ++side) {
    const bool present = sidePresent(side);
    // Which slots may be chosen follows from the side's program count and ATC flag; an absent side
    // gets no enabled slots.
    const std::array<bool, 5> enabled = CopyOptionsEnabled(present, CopySetupOf(code, side));
    for (int16_t i = 0; i < 5; ++i) {
      fromGroup(side)[i]->setEnabled(enabled[i]);
      toGroup(side)[i]->setEnabled(enabled[i]);
    }
    fraStatus[side]->setVisible(present);
    lbl_WkStatus[side]->setEnabled(present);
    lblHAStatus[side]->setEnabled(present);
    lblAmpType[side]->setEnabled(present);
    // "Copy >>" only where the side's own platform can copy a program.
    fk::CommandButton* copy = side == 0 ? cmdCopyLeft : cmdCopyRight;
    copy->setEnabled(present && HasCopyRoutines(s.ScreenPlatformCode[side]));
    if (!present) {
      lbl_WkStatus[side]->setCaption(QStringLiteral("Not Active"));
      lblHAStatus[side]->setCaption(QStringLiteral("Not Active"));
    }
  }
}

void frmCopy::ShowAidStatus() {
  cmdLoadLeft->setEnabled(false);
  cmdLoadLeft->setVisible(false);
  cmdLoadRight->setEnabled(false);
  cmdLoadRight->setVisible(false);
  const bool simulation = State().Active_Programmer == 2;
  for (int side = 0; side < 2; ++side) {
    const bool present = sidePresent(side);
    // A side that is present always ends up showing "Original" and "UnChanged", because the lines
    // below overwrite this caption; a side that is absent shows "Not Connected".
    lblHAStatus[side]->setCaption(!simulation && present ? QStringLiteral("Original")
                                                         : QStringLiteral("Not Connected"));
    if (present) {
      lbl_WkStatus[side]->setCaption(QStringLiteral("UnChanged"));
      lblHAStatus[side]->setCaption(QStringLiteral("Original"));
    }
  }
}

void frmCopy::redisplayOwner() {
  if (owner_ && owner_->isLoaded()) owner_->display_values();
}

void frmCopy::ownerSideChanged(int side) {
  if (owner_ && owner_->isLoaded()) owner_->recordsChanged(static_cast<int16_t>(side));
}

bool frmCopy::readUnreadSides(int first, int second) {
  // Without a loaded owner there is nothing to read from, so the copy goes ahead on the records as
  // they are.
  if (!owner_ || !owner_->isLoaded()) return true;
  // When `first` equals `second`, the second pass finds the side already read and skips it.
  for (const int side : {first, second}) {
    if (!screenkit::SideUnread(static_cast<int16_t>(side))) continue;
    const int16_t shown = State().ActiveEar == 1 ? 1 : 0;
    const QString status = owner_->status(1);
    const bool autoWrite = owner_->AutoWrite;
    // Selecting the side on the owner is what reads it; the side being still unread afterwards
    // means the read failed.
    owner_->select_side(static_cast<int16_t>(side));
    const bool read = !screenkit::SideUnread(static_cast<int16_t>(side));
    // The owner shows the side that was shown before and its earlier status line again, so reading
    // the other side does not move the user's view.
    if (side != shown) {
      // The side shown before, with the status it had.
      owner_->select_side(shown, true, false);
      owner_->setStatus(1, status);
    }
    if (!read) {
      // The failed read turned auto-write off, as a side key's does: the words say so.
      const QString autoWriteOff = autoWrite && !owner_->AutoWrite ? QStringLiteral(" Auto-write is off.") : QString();
      fk::msgBox(QStringLiteral("The %1 hearing aid could not be read: nothing was copied.%2")
                     .arg(QString::fromLatin1(side == 0 ? "left" : "right"), autoWriteOff),
                 fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Copy Programs"));
      return false;
    }
    // What the aid gave is the side's original now.
    SnapshotSide(dialogPlatform(), side);
  }
  return true;
}

void frmCopy::cmdCopy_Click(int side) {
  if (!readUnreadSides(side, side)) return;
  // The side is marked Changed and undo is enabled before the copy runs, whether the copy succeeds
  // or not.
  lbl_WkStatus[side]->setCaption(QStringLiteral("Changed"));
  cmdUnDo->setEnabled(true);
  CopyProgramWithinEar(side, from_[side], to_[side]);
  toGroup(side)[to_[side]]->setCaption(programCaption(to_[side], true));
}

KeptBytes frmCopy::aidCalibration(int side) {
  // Without an owner, an empty set is passed, so the copy keeps no calibration bytes of the target
  // aid.
  return owner_ ? owner_->calibrationBytes(static_cast<int16_t>(side)) : KeptBytes{};
}

void frmCopy::CopyProgramWithinEar(int side, int16_t fromProgram, int16_t toProgram) {
  std::string corrected;
  // When the engine refuses the copy, for example for a slot out of range or a platform without
  // copy routines, the owner is not told and no correction is reported.
  if (!CopyProgramWithinSide(State().ScreenPlatformCode[side], side, fromProgram, toProgram, aidCalibration(side),
                             &corrected))
    return;
  ownerSideChanged(side);
  tellCorrected(side, corrected);
}

void frmCopy::CopyWholeEar(int source, int target) {
  if (!readUnreadSides(source, target)) return;
  cmdUnDo->setEnabled(true);
  lbl_WkStatus[target]->setCaption(QStringLiteral("Changed"));
  std::string corrected;
  // Only a copy that succeeds tells the owner that the target side changed; the "**" mark on the
  // target's label is set either way.
  if (CopyWholeSide(dialogPlatform(), source, target, aidCalibration(target), &corrected)) ownerSideChanged(target);
  if (target == 1)
    lblREar->setCaption(QStringLiteral("Right**"));
  else
    lblLeft->setCaption(QStringLiteral("Left**"));
  repaint();
  // The correction message names the target side, because that side's limits were applied to the
  // copied values.
  tellCorrected(target, corrected);
}

void frmCopy::cmdUnDo_Click() {
  cmdUnDo->setEnabled(false);
  lblREar->setCaption(QStringLiteral("Right"));
  lblLeft->setCaption(QStringLiteral("Left"));
  for (int side = 0; side < 2; ++side) lbl_WkStatus[side]->setCaption(QStringLiteral("Original Settings"));
  const int16_t code = dialogPlatform();
  // The restore uses the active ear's platform, the same one used by the snapshot in `onLoad`.
  RestoreSides(code);
  // The owner redisplays its values only when the platform has copy routines, since otherwise the
  // restore changed nothing.
  if (HasCopyRoutines(code)) redisplayOwner();
  RefreshCopyPanels();
  selectFirstOptions();
  repaint();
}

void ShowCopyDialog(fk::Form* owner) {
  // When the owner is not a `FittingScreen`, the cast yields null and the dialog runs without
  // reading sides or telling the owner about changes.
  ShowToolModal<frmCopy>(owner, dynamic_cast<screenkit::FittingScreen*>(owner));
}

void RegisterCopyTool() { screenkit::setToolDialog(screenkit::ToolDialog::Copy, &ShowCopyDialog); }

}  // namespace faderon::tools
