// The design state of an eight-channel screen: every control under its name, placed in twips.
#include "screenkit/eight_channel/eight_channel_screen.h"

#include "formkit/geometry.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/screen_layout.h"

namespace screenkit {

// Every position and size is in twips. Per-side controls are made in one loop and kept in arrays
// by index, and many of them share a name told apart by that index.
void EightChannelScreen::buildLayout() {
  // The form is 15310 by 11265 twips, the same size onLoad gives it again before it is shown.
  fk::place(this, 0, 0, 15310, 11265);
  buildChrome(screenkit::standardToolbar(), screenkit::standardMenus(), {6750, 3000, 2250, 2880});

  // Buttons that sit on the toolbar, past its keyed buttons.
  cmdTones = new fk::CommandButton(Toolbar1, "cmdTones", "Set Tones");
  // Both buttons are 1100 twips wide with 100 twips between them: 12600 to 13700, then 13800 to
  // 14900.
  fk::place(cmdTones, 12600, 60, 1100, 390);
  cmdCopy = new fk::CommandButton(Toolbar1, "cmdCopy", "Copy");
  fk::place(cmdCopy, 13800, 60, 1100, 390);

  // ---- Details -----------------------------------------------------------------------------
  FrameDetails = new fk::Frame(this, "FrameDetails");
  fk::place(FrameDetails, 120, 720, 3800, 6300);
  framePAG1 = new fk::Frame(FrameDetails, "framePAG1", "Preamplifier 1");
  fk::place(framePAG1, 100, 250, 3600, 950);
  FramePAG2 = new fk::Frame(FrameDetails, "FramePAG2", "Preamplifier 2");
  fk::place(FramePAG2, 100, 1250, 3600, 950);
  // n picks the names and the member: 0 for preamplifier 1, 1 for preamplifier 2.
  int n = 0;
  for (fk::Frame* f : {framePAG1, FramePAG2}) {
    auto* s = new fk::Fader(f, n == 0 ? "SldrPAG1" : "SldrPAG2", Qt::Horizontal);
    s->setMin(0);
    // Positions 0 to 7, eight in all, one for each preamplifier caption under the fader.
    s->setMax(7);
    s->setPositions(8);
    fk::place(s, 100, 250, 3100, 350);  // short of the frame: "30 dB" trails right of its mark
    (n == 0 ? SldrPAG1 : SldrPAG2) = s;
    scaleUnder(f, n == 0 ? "lblPAG1Scale" : "lblPAG2Scale", fourch::preampCaptions(), s, 620);
    ++n;
  }
  chkFBEnable = new fk::CheckBox(FrameDetails, "chkFBEnable", QString::fromUtf8("Enable Steadfold™ AFC"));
  fk::place(chkFBEnable, 100, 2300, 3600, 300);
  label(FrameDetails, "lblInputSelection", "Input Selection", 100, 2700, 3600, 250);
  cbInput = new fk::ComboBox(FrameDetails, "cbInput");
  fk::place(cbInput, 100, 2950, 3600, 315);
  label(FrameDetails, "lblNoiseReduction", "Noise Reduction", 100, 3400, 1800, 250);
  hsldNoiseRed = new fk::Fader(FrameDetails, "hsldNoiseRed", Qt::Horizontal);
  hsldNoiseRed->setMin(0);
  hsldNoiseRed->setMax(4);
  hsldNoiseRed->setPositions(5);
  // Noise reduction runs 0 to 4, five positions; lblExpTK to its right starts as "Off".
  fk::place(hsldNoiseRed, 100, 3650, 2100, 350);
  lblExpTK = label(FrameDetails, "lblExpTK", "Off", 2300, 3700, 1400, 250);
  frameTransducers = new fk::Frame(FrameDetails, "frameTransducers");
  fk::place(frameTransducers, 100, 4150, 3600, 1500);
  label(frameTransducers, "lblMicTable", "Mic Table", 100, 250, 3400, 250);
  ComboMic = new fk::ComboBox(frameTransducers, "ComboMic");
  fk::place(ComboMic, 100, 500, 3400, 315);
  label(frameTransducers, "lblRecTable", "Rec Table", 100, 850, 3400, 250);
  ComboReceiver = new fk::ComboBox(frameTransducers, "ComboReceiver");
  fk::place(ComboReceiver, 100, 1100, 3400, 315);

  // ---- Other controls on the form ----------------------------------------------------------
  LbLInputLevel = label(this, "LbLInputLevel", "Input Level = xx", 240, 7150, 3500, 300);
  cmdDatalogging = new fk::CommandButton(this, "cmdDatalogging", "Datalogging");
  fk::place(cmdDatalogging, 240, 7600, 1700, 400);
  cmdSingleTone = new fk::CommandButton(this, "cmdSingleTone", "Single Tones");
  fk::place(cmdSingleTone, 2040, 7600, 1700, 400);
  cmdAutofit = new fk::CommandButton(this, "cmdAutofit", "Autofit");
  fk::place(cmdAutofit, 240, 8100, 1700, 400);
  CheckSimRead = new fk::CheckBox(this, "CheckSimRead", "Simulated read");
  fk::place(CheckSimRead, 240, 8600, 2500, 300);
  // Hidden from the start; init_settings hides it again and clears its value outside simulation.
  CheckSimRead->setVisible(false);
  CheckboxAutowrite = new fk::CheckBox(this, "CheckboxAutowrite", "disable auto-write");
  fk::place(CheckboxAutowrite, 240, 8950, 2500, 300);
  CheckboxAutowrite->setVisible(false);

  // Six scale steps of 8 dB, each 520 twips below the one before.
  static const char* const kEqScale[6] = {"0 dB ", "-8 dB", "-16 dB", "-24 dB", "-32 dB", "-40 dB"};
  for (int side = 0; side < 2; ++side) {
    // ---- Equaliser frame of the side ---------------------------------------------------
    auto* eq = frameEgualizer.add(side, new fk::Frame(this, "frameEgualizer", QString(), side));
    fk::place(eq, 4020, 440, 11150, 5595);
    for (int k = 0; k < 6; ++k) {
      // The index side * 6 + k gives side 1 the labels 6 to 11.
      label(eq, "lblEqScale", kEqScale[k], 60, 250 + k * 520, 620, 250, side * 6 + k);
      auto* guide = new fk::LineShape(eq, "lineEqGuide", side * 6 + k);
      fk::place(guide, 0, 0, 4700, 3400);
      // Each guide runs 120 twips below the top of its label (370 against 250 for k = 0), from x
      // 660 to 4280, the right edge of band 12's fader.
      guide->setPoints(660, 370 + k * 520, 4280, 370 + k * 520);
      guide->setBorderColor(fk::rgb(160, 160, 160));
      // Lowered so the guide lines stay behind the faders.
      guide->lower();
    }
    for (int b = 1; b <= 12; ++b) {
      // k is side * 12 + b, so side 1's bands are 13 to 24, the same numbering FillFields and
      // label_EQ_bands use.
      const int k = side * 12 + b;
      auto* f = vsldEQ.add(k, new fk::Fader(eq, "vsldEQ", Qt::Vertical, k));
      f->setMin(0);
      f->setMax(20);
      f->setEnds(20, 0);
      f->setPositions(21);
      // Band columns are 300 twips apart: band 12 starts at 700 + 11 * 300 = 4000 and ends at
      // 4280.
      fk::place(f, 700 + (b - 1) * 300, 250, 280, 2750);
    }
    auto* ud = udAdjAllEq.add(side, new fk::UpDown(eq, "udAdjAllEq", side));
    fk::place(ud, 4400, 700, 300, 600);
    label(eq, "lblAdjustAllBands", "Adjust All Bands", 4330, 1350, 800, 750, side);
    auto* gain = SldrMainGain.add(side, new fk::Fader(eq, "SldrMainGain", Qt::Vertical, side));
    gain->setMin(0);
    // Overall gain has 48 positions, 0 to 47, with "0 dB" at the top and "-47 dB" at the bottom.
    gain->setMax(47);
    gain->setPositions(48);
    fk::place(gain, 5250, 250, 350, 2750);
    label(eq, "lblOverallGain", "Overall Gain", 4900, 3050, 1300, 250, side);
    label(eq, "lblGainTop", "0 dB", 5650, 250, 650, 250, side);
    label(eq, "lblGainBottom", "-47 dB", 5650, 2750, 650, 250, side);
    label(eq, "lblMatrix", "Matrix", 5100, 3350, 700, 250, side);
    lblMatrixGain.add(side, label(eq, "lblMatrixGain", "0", 5100, 3650, 450, 250, side));
    label(eq, "lblMatrixGainDb", "dB", 5600, 3650, 400, 250, side);

    auto* vcg = FrameVCG.add(side, new fk::Frame(eq, "FrameVCG", "Volume Control", side));
    fk::place(vcg, 120, 3600, 1750, 1950);
    auto* vc = SldrVCG.add(side, new fk::Fader(vcg, "SldrVCG", Qt::Vertical, side));
    vc->setMin(0);
    // The volume control has 32 positions, 0 to 31.
    vc->setMax(31);
    vc->setPositions(32);
    fk::place(vc, 100, 250, 350, 1400);
    LabelVCGTop.add(side, label(vcg, "LabelVCGTop", "0 dB", 500, 300, 1150, 250, side));
    LabelVCGMiddle.add(side, label(vcg, "LabelVCGMiddle", "", 500, 850, 1150, 250, side));
    LabelVCGBottom.add(side, label(vcg, "LabelVCGBottom", "", 500, 1450, 1150, 250, side));
    LabelVCGSetting.add(side, label(vcg, "LabelVCGSetting", "", 100, 1680, 1550, 250, side));

    auto* mode = Frame2.add(side, new fk::Frame(eq, "Frame2", "Display Mode", side));
    fk::place(mode, 2000, 3100, 2000, 750);
    OptGraphGain.add(side, new fk::OptionButton(mode, "OptGraphGain", "Gain", side));
    fk::place(OptGraphGain[side], 100, 300, 850, 300);
    OptGraphOutput.add(side, new fk::OptionButton(mode, "OptGraphOutput", "Output", side));
    fk::place(OptGraphOutput[side], 1000, 300, 950, 300);

    auto* level = InputLevelFaderon.add(side, new fk::Fader(eq, "InputLevelFaderon", Qt::Horizontal, side));
    level->setMin(0);
    // Fifteen positions, 0 to 14. The scale puts 10 dB on every two steps, so each step is 5 dB
    // from 30; onLoad's 50 dB becomes position (50 - 30) / 5 = 4.
    level->setMax(14);
    level->setPositions(15);
    fk::place(level, 2000, 4200, 2600, 350);
    // The scale "30" to "100" under the fader, one label per 10 dB (two fader steps), wide
    // enough apart that "90" and "100" read as two: Label34 to Label41, each indexed by side.
    for (int k = 0; k < 8; ++k) {
      // The index 8 * side + k gives side 1 the labels 8 to 15, but the names Label34 to Label41
      // are the same on both sides.
      const int index = 8 * side + k;
      // Labels are 350 twips apart and 400 wide, so label k = 7 ("100") spans 4325 to 4725.
      auto* scale = label(eq, QStringLiteral("Label%1").arg(34 + k), QString::number(30 + 10 * k), 1875 + k * 350,
                          4550, 400, 250, side);
      scale->setAlign(fk::Align::Center);
      lblInputLevelScale.add(index, scale);
    }
    Label33.add(side, label(eq, "Label33", "Input Level - dB SPL", 2000, 3950, 2500, 250, side));

    auto* fr = FR_Graph.add(side, new fk::Canvas(eq, "FR_Graph", side));
    fk::place(fr, 6545, 75, 4545, 5505);  // 303 x 367 pixels at 15 twips per pixel, inside the border

    // ---- Compression frame of the side ------------------------------------------------
    auto* comp = frmCompression.add(side, new fk::Frame(this, "frmCompression", QString(), side));
    // The frame starts at 6035, right where the equaliser frame ends (440 + 5595).
    fk::place(comp, 4020, 6035, 11150, 4605);
    label(comp, "lblCompressionMode", "Compression Mode", 100, 250, 2000, 250, side);
    auto* cm = comboCompMode.add(side, new fk::ComboBox(comp, "comboCompMode", side));
    fk::place(cm, 100, 500, 3300, 315);
    fk::setFont(cm, QStringLiteral("MS Sans Serif"), 7.5);  // the longest modes fit the width
    lblThreshold.add(side, label(comp, "lblThreshold", "Threshold - Channel", 3550, 250, 1500, 250, side));
    ThresholdValue.add(side, label(comp, "ThresholdValue", "", 5100, 250, 800, 250, side));
    CompressionRatio.add(side, label(comp, "CompressionRatio", "", 3550, 520, 3700, 250, side));
    MPOValue.add(side, label(comp, "MPOValue", "", 3550, 790, 2200, 250, side));
    for (int ch = 0; ch < 8; ++ch) {
      // i = 2 * ch + side interleaves the sides, the same indexing FillFields uses for threshold,
      // ratio and MPO.
      const int i = 2 * ch + side;
      auto* tk = hsldTK.add(i, new fk::Fader(comp, "hsldTK", Qt::Horizontal, i));
      tk->setMin(0);
      tk->setMax(7);
      tk->setPositions(8);
      // Each channel column is 640 twips wide: threshold on top, ratio below at the same x, and
      // MPO 300 twips to the right.
      fk::place(tk, 150 + ch * 640, 1100, 600, 330);
      lblTK.add(i, label(comp, "lblTK", "75dB", 150 + ch * 640, 1420, 600, 250, i));
      auto* cr = vsldCR.add(i, new fk::Fader(comp, "vsldCR", Qt::Vertical, i));
      cr->setMin(0);
      // Ratio positions 0 to 15, sixteen in all.
      cr->setMax(15);
      cr->setPositions(16);
      fk::place(cr, 150 + ch * 640, 1750, 280, 2300);
      lblCR.add(i, label(comp, "lblCR", "3.22", 150 + ch * 640, 4080, 450, 250, i));
      auto* mpo = SldrMPO.add(i, new fk::Fader(comp, "SldrMPO", Qt::Vertical, i));
      mpo->setMin(0);
      mpo->setMax(15);
      fk::place(mpo, 450 + ch * 640, 1750, 280, 2300);
      lblMPO.add(i, label(comp, "lblMPO", "off", 290 + ch * 640, 4330, 600, 250, i));
    }
    // The range labels sit beside the top (1750) and the lower end (about 4050) of the ratio and
    // MPO faders.
    lblMaxComp.add(side, label(comp, "lblMaxComp", "4.0 : 1", 5340, 3550, 495, 250, side));
    lblMinComp.add(side, label(comp, "lblMinComp", "1.0 : 1", 5340, 1750, 495, 250, side));
    lblMaxMPO.add(side, label(comp, "lblMaxMPO", "-28 dB", 5340, 3800, 495, 250, side));
    lblMinMPO.add(side, label(comp, "lblMinMPO", "OFF", 5340, 2000, 495, 250, side));
    // The range labels are narrow: a small font keeps "1.0 : 1" on one line.
    for (fk::Label* l : {lblMaxComp[side], lblMinComp[side], lblMaxMPO[side], lblMinMPO[side]})
      fk::setFont(l, QStringLiteral("MS Sans Serif"), 6.75);
    udAdjAllTk.add(side, new fk::UpDown(comp, "udAdjAllTk", side));
    // This up-down sits level with the threshold fader row, which spans 1100 to 1430.
    fk::place(udAdjAllTk[side], 5340, 1050, 255, 450);
    udAdjAllCompRatio.add(side, new fk::UpDown(comp, "udAdjAllCompRatio", side));
    fk::place(udAdjAllCompRatio[side], 5400, 4100, 255, 450);
    udAdjAllMpo.add(side, new fk::UpDown(comp, "udAdjAllMpo", side));
    fk::place(udAdjAllMpo[side], 5750, 4100, 255, 450);
    auto* io = IO_Curve_Graph.add(side, new fk::Canvas(comp, "IO_Curve_Graph", side));
    fk::place(io, 7610, 75, 3480, 4515);  // 232 x 301 pixels at 15 twips per pixel, inside the border
  }
}

}  // namespace screenkit
