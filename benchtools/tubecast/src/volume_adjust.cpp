/*
 * Builds a dialog that shows advice about the matrix gain and lets the user set that gain with a
 * fader from -47 to 0 dB. The constructor lays out the controls and wires their events. onLoad
 * fills in the advice and moves the fader to the driver's current gain. Each fader change rewrites
 * the dB readout, and OK writes the gain back through HybridDrivers and closes the dialog. The
 * fader shows the driver's value negated, so a driver value of 12 appears as -12 dB.
 */
#include "tubecast/volume_adjust.h"

#include "formkit/geometry.h"

namespace tubecast {

dlgVolumeAdjust::dlgVolumeAdjust(HybridDrivers& hybrid)
    : fk::Form(QStringLiteral("dlgVolumeAdjust")), hybrid_(hybrid) {
  setCaption(QStringLiteral("Dialog Caption"));
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setWindowFlag(Qt::Tool, true);  // not shown in the task bar
  QWidget* c = client();
  lblMainMessage = new fk::Label(c, "lblMainMessage");
  lblMainMessage->setWordWrap(true);
  fk::setFont(lblMainMessage, "MS Sans Serif", 7.5);  // the advice's fourteen lines fit the box
  fk::place(lblMainMessage, 360, 240, 5175, 2535);
  sldrMatrixGain = new fk::Fader(c, "sldrMatrixGain", Qt::Horizontal);
  fk::place(sldrMatrixGain, 1200, 3000, 2775, 630);
  // onLoad replaces this caption with the fader's current value.
  lblDbValue = new fk::Label(c, "lblDbValue", QStringLiteral("-47 dB"));
  lblDbValue->setAlign(fk::Align::Center);
  fk::setFont(lblDbValue, "MS Sans Serif", 10, true);  // the line fits the box's height
  fk::place(lblDbValue, 3960, 3120, 1095, 255);
  lblDbValue->lower();  // the fader's end, which the readout's box meets, stays on top
  Label1 = new fk::Label(c, "Label1", QStringLiteral("Matrix Gain"));
  Label1->setAlign(fk::Align::Center);
  fk::setFont(Label1, "MS Sans Serif", 9.75, true);
  fk::place(Label1, 1800, 3720, 1455, 255);
  OKButton = new fk::CommandButton(c, "OKButton", QStringLiteral("OK"));
  fk::place(OKButton, 1200, 4320, 1215, 375);
  CancelButton = new fk::CommandButton(c, "CancelButton", QStringLiteral("Cancel"));
  fk::place(CancelButton, 2760, 4320, 1215, 375);
  fk::place(this, 2760, 3750, 5820, 4815);
  sldrMatrixGain->onChange = [this] { sldrMatrixGain_Change(); };
  OKButton->onClick = [this] { OKButton_Click(); };
  CancelButton->onClick = [this] { CancelButton_Click(); };
}

void dlgVolumeAdjust::onLoad() {
  const char cr = '\n';  // a label breaks its lines at line feeds
  QString text;
  text += QStringLiteral("Make sure the aid is well sealed to the coupler!") + cr + cr;
  text += QStringLiteral("For creating models operating at the middle of the aid's designed gain is a good rule of thumb. ") + cr + cr;
  text += QStringLiteral("Use this adjustment feature if:") + cr + cr;
  text += QStringLiteral("   1) You are seeing sharp spikes due to feedback (too much gain).") + cr + cr;
  text += QStringLiteral("   2) Noisy (not smooth) lines: gain is so low that the curve") + cr;
  text += QStringLiteral("       has background noise (rare).") + cr + cr;
  text += QStringLiteral("   3) It just seems like the curve should be smoother... ");
  lblMainMessage->setCaption(text);
  sldrMatrixGain->setMin(-47);
  sldrMatrixGain->setMax(0);
  // The driver's value is shown negated, so 12 sits at -12 on the fader.
  sldrMatrixGain->setValue(-hybrid_.GetMatrixGain(0));
  // Brings the readout in line with the value just set.
  sldrMatrixGain_Change();
}

void dlgVolumeAdjust::sldrMatrixGain_Change() {
  lblDbValue->setCaption(QStringLiteral("%1 dB").arg(sldrMatrixGain->value()));
}

void dlgVolumeAdjust::OKButton_Click() {
  // Negates back, so -12 on the fader is written as 12. The dialog closes only after the write.
  hybrid_.SetMatrixGain(static_cast<int16_t>(-sldrMatrixGain->value()), 0);
  unload();
}

}  // namespace tubecast
