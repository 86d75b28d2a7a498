// The design state of Main_Veltra6_GUI: every control under its name, placed in twips, and
// the equaliser layout of the two parameter views.
#include "veltra6_screen/main_veltra6_gui.h"

#include "faderon/state.h"
#include "formkit/geometry.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/screen_layout.h"

namespace veltra6screen {
namespace {

using screenkit::label;

// Creates a fader under parent, sets its range from min to max, then places it at left, top, width
// and height in twips. A lone control passes -1 as its index, while array members pass their key.
fk::Fader* fader(QWidget* parent, const QString& name, Qt::Orientation o, int index, double l,
                 double t, double w, double h, int min, int max) {
  auto* f = new fk::Fader(parent, name, o, index);
  f->setMin(min);
  f->setMax(max);
  fk::place(f, l, t, w, h);
  return f;
}

// The toolbar: the shared keys with the Veltra6 tool tips; prog1 is pressed by the screen
// only, outside the group of the other program buttons.
std::vector<screenkit::ToolDef> veltra6Toolbar() {
  // Starts from the shared toolbar and changes only the entries whose keys match below; any other
  // tool keeps its shared tool tip and style.
  std::vector<screenkit::ToolDef> tools = screenkit::standardToolbar();
  for (auto& t : tools) {
    if (t.key == QLatin1String("lock")) t.toolTip = QStringLiteral("Lock All");
    if (t.key == QLatin1String("load")) t.toolTip = QStringLiteral("Load Programs and Config");
    if (t.key == QLatin1String("read")) t.toolTip = QStringLiteral("Read Programs and Config");
    if (t.key == QLatin1String("prog1")) t.style = fk::ToolStyle::Plain;
  }
  return tools;
}

}  // namespace

void Main_Veltra6_GUI::buildLayout() {
  setCaption(QStringLiteral("Faderon Software - Veltra6 Amplifier"));
  fk::place(this, 0, 0, 15705, 11655);
  // The chrome has to come first, because it builds Toolbar1 from the Veltra6 toolbar and the
  // shared menus, and the Set Tones and Copy buttons below are parented to Toolbar1.
  buildChrome(veltra6Toolbar(), screenkit::standardMenus(), {6750, 3000, 2250, 2880});

  // ---- Details -----------------------------------------------------------------------------
  FrameDetails = new fk::Frame(this, "FrameDetails");
  // A top of 720 lines the details up with the equaliser frames and the response graphs, which
  // also start at 720; onActivate moves this frame and both equaliser frames to 40 at 12 twips per
  // pixel.
  fk::place(FrameDetails, 120, 720, 3800, 7900);
  // Each preamplifier frame holds its fader with the scale "0" to "30 dB" under it.
  framePAG1 = new fk::Frame(FrameDetails, "framePAG1", QStringLiteral("Preamplifier 1"));
  fk::place(framePAG1, 100, 200, 3600, 950);
  // The faders end short of the frames: "30 dB" trails right of its mark.
  SldrPAG1 = fader(framePAG1, "SldrPAG1", Qt::Horizontal, -1, 100, 250, 3100, 350, 0, 7);
  screenkit::scaleUnder(framePAG1, "lblPAG1Scale", screenkit::fourch::preampCaptions(), SldrPAG1, 620);
  FramePAG2 = new fk::Frame(FrameDetails, "FramePAG2", QStringLiteral("Preamplifier 2"));
  fk::place(FramePAG2, 100, 1200, 3600, 950);
  SldrPAG2 = fader(FramePAG2, "SldrPAG2", Qt::Horizontal, -1, 100, 250, 3100, 350, 0, 7);
  screenkit::scaleUnder(FramePAG2, "lblPAG2Scale", screenkit::fourch::preampCaptions(), SldrPAG2, 620);
  chkFBEnable = new fk::CheckBox(FrameDetails, "chkFBEnable", QStringLiteral("Enable Steadfold\u2122 AFC"));
  fk::place(chkFBEnable, 100, 2250, 3600, 300);
  label(FrameDetails, "lblInputSelection", "Input Selection", 100, 2650, 3600, 250);
  cbInput = new fk::ComboBox(FrameDetails, "cbInput");
  fk::place(cbInput, 100, 2900, 3600, 315);
  label(FrameDetails, "lblNoiseReduction", "Noise Reduction", 100, 3350, 3600, 250);
  // Noise reduction has four steps, 0 to 3; lblNoiseRed starts 50 twips past the fader's right
  // edge (100 + 1700 = 1800).
  hsldNoiseRed = fader(FrameDetails, "hsldNoiseRed", Qt::Horizontal, -1, 100, 3600, 1700, 350, 0, 3);
  lblNoiseRed = label(FrameDetails, "lblNoiseRed", "Off", 1850, 3650, 1850, 250);
  frameTransducers = new fk::Frame(FrameDetails, "frameTransducers");
  fk::place(frameTransducers, 100, 4050, 3600, 1500);
  label(frameTransducers, "lblMicTable", "Mic Table", 100, 250, 3400, 250);
  ComboMic = new fk::ComboBox(frameTransducers, "ComboMic");
  fk::place(ComboMic, 100, 500, 3400, 315);
  label(frameTransducers, "lblRecTable", "Rec Table", 100, 850, 3400, 250);
  ComboReceiver = new fk::ComboBox(frameTransducers, "ComboReceiver");
  fk::place(ComboReceiver, 100, 1100, 3400, 315);
  // The High/Low display list and the Linear Reference box are built for both views, but
  // layoutView shows them only in the High/Low view.
  cmboHighLowValuesDisplayType = new fk::ComboBox(FrameDetails, "cmboHighLowValuesDisplayType");
  fk::place(cmboHighLowValuesDisplayType, 100, 5700, 3600, 315);
  ckbxLowGain50orLinear = new fk::CheckBox(FrameDetails, "ckbxLowGain50orLinear", QStringLiteral("Linear Reference"));
  fk::place(ckbxLowGain50orLinear, 100, 6100, 3600, 300);
  CheckboxAutowrite = new fk::CheckBox(FrameDetails, "CheckboxAutowrite", QStringLiteral("disable auto-write"));
  fk::place(CheckboxAutowrite, 100, 6500, 3600, 300);
  cmdGetIt = new fk::CommandButton(FrameDetails, "cmdGetIt", QStringLiteral("Get It"));
  fk::place(cmdGetIt, 100, 6950, 1100, 400);
  cmdSingleTone = new fk::CommandButton(FrameDetails, "cmdSingleTone", QStringLiteral("Single Tones"));
  fk::place(cmdSingleTone, 1300, 6950, 1100, 400);
  cmdAutofit = new fk::CommandButton(FrameDetails, "cmdAutofit", QStringLiteral("Autofit"));
  fk::place(cmdAutofit, 2500, 6950, 1100, 400);
  cmdTuneIt = new fk::CommandButton(FrameDetails, "cmdTuneIt", QStringLiteral("Tune"));
  fk::place(cmdTuneIt, 100, 7400, 1100, 400);
  cmdTones = new fk::CommandButton(Toolbar1, "cmdTones", QStringLiteral("Set Tones"));
  // The two toolbar buttons stand 100 twips apart: Set Tones ends at 12600 + 1100 = 13700 and Copy
  // starts at 13800.
  fk::place(cmdTones, 12600, 60, 1100, 390);
  cmdCopy = new fk::CommandButton(Toolbar1, "cmdCopy", QStringLiteral("Copy"));
  fk::place(cmdCopy, 13800, 60, 1100, 390);

  // ---- Equaliser scale (shared by both sides' equalisers) ----------------------------------
  Label7 = label(this, "Label7", "0 dB ", 4020, 960, 640, 240);
  // The scale labels end 40 twips before the equaliser frame (4020 + 640 = 4660, frame at 4700);
  // layoutView moves Label7 to Label10 and renames Label8 to Label10 for the High/Low view.
  Label8 = label(this, "Label8", "-8 dB", 4020, 1290, 640, 240);
  Label9 = label(this, "Label9", "-16 dB", 4020, 1635, 640, 240);
  Label10 = label(this, "Label10", "-24 dB", 4020, 1965, 640, 240);
  Label43 = label(this, "Label43", "-32 dB", 4020, 2295, 640, 240);
  Label53 = label(this, "Label53", "-40 dB", 4020, 2625, 640, 240);
  // Tick tops are indexed by line number less 17, from Line17 lowest at 2955 to Line22 highest at
  // 1080; layoutView moves only Line19 to Line22.
  static const int kLineTops[6] = {2955, 2625, 2085, 1740, 1410, 1080};  // Line17 to Line22
  for (int n = 17; n <= 22; ++n) {
    auto* line = Line.add(n, new fk::LineShape(this, QStringLiteral("Line%1").arg(n)));
    // Each line is an 80-twip tick from 4620 to 4700, ending where the equaliser frame begins.
    line->setPoints(4620, kLineTops[n - 17], 4700, kLineTops[n - 17]);
  }
  // picRL has Label7's place and no caption; layoutView moves it together with Label7.
  picRL = label(this, "picRL", "", 4020, 960, 640, 240);

  const auto& s = faderon::State();
  // Both sides are built on the same coordinates, so their frames lie on top of each other; side
  // is the key into each per-side control array.
  for (int side = 0; side < 2; ++side) {
    // ---- Equaliser, overall gain and volume control --------------------------------------
    auto* eq = frameEgualizer.add(side, new fk::Frame(this, "frameEgualizer", QString(), side));
    fk::place(eq, 4700, 720, 6200, 3000);
    for (int b = 1; b <= 12; ++b) {
      // Bands are keyed 1 to 24, side 0 taking 1 to 12 and side 1 taking 13 to 24; for example,
      // side 1 band 3 gives key 15 at left 200 + 2 * 420 = 1040.
      const int i = 12 * side + b;
      auto* f = vsldEQ.add(i, fader(eq, "vsldEQ", Qt::Vertical, i, 200 + (b - 1) * 420, 315, 350, 1815, 0, 20));
      // The ends are given as (20, 0), the reverse of the 0 to 20 range, as with the other
      // vertical faders here; layoutView sets them again for each view.
      f->setEnds(20, 0);
    }
    // The gain fader leaves room right of it for the caption "Adjust All" under the up-down.
    auto* gain = SldrMainGain.add(side, fader(eq, "SldrMainGain", Qt::Vertical, side, 5250, 315, 330, 1715, 0, 47));
    // The range 0 to 47 matches the 0 dB and -47 dB end labels placed right of the fader below.
    gain->setEnds(47, 0);
    // The value starts at "0" and is right-aligned, so it ends at 5250 + 450 = 5700, just before
    // the "dB" label at 5740.
    lblMatrixGain.add(side, label(eq, "lblMatrixGain", "0", 5250, 2030, 450, 240, side));
    lblMatrixGain[side]->setAlign(fk::Align::Right);
    label(eq, "lblMatrixGainDb", "dB", 5740, 2030, 400, 240, side);
    // The fader's ends, in the small type of the range labels, right of it around the up-down.
    for (fk::Label* end : {label(eq, "lblGainTop", "0 dB", 5700, 315, 480, 240, side),
                           label(eq, "lblGainBottom", "-47 dB", 5700, 1790, 480, 240, side)})
      fk::setFont(end, QStringLiteral("MS Sans Serif"), 6.75);
    // On the screen the up-down spans 4700 + 5780 = 10480 to 10780 across and 720 + 580 = 1300 to
    // 1800 down, between the fader's end labels.
    auto* ud = udAdjAllEq.add(side, new fk::UpDown(eq, "udAdjAllEq", side));
    fk::place(ud, 5780, 580, 300, 500);
    auto* vc = FrameVCG.add(side, new fk::Frame(eq, "FrameVCG", QStringLiteral("Volume Control"), side));
    fk::place(vc, 200, 2280, 5800, 700);
    // Volume control runs 0 to 31; of its labels only LabelVCGTop starts with a caption.
    SldrVCG.add(side, fader(vc, "SldrVCG", Qt::Horizontal, side, 900, 260, 3000, 300, 0, 31));
    LabelVCGTop.add(side, label(vc, "LabelVCGTop", "0 dB", 100, 290, 750, 240, side));
    LabelVCGMiddle.add(side, label(vc, "LabelVCGMiddle", "", 2000, 570, 700, 100, side));
    LabelVCGBottom.add(side, label(vc, "LabelVCGBottom", "", 3950, 290, 800, 240, side));
    LabelVCGSetting.add(side, label(vc, "LabelVCGSetting", "", 4800, 290, 950, 240, side));

    // ---- Response graph, display mode and input level ------------------------------------
    auto* fr = FR_Graph.add(side, new fk::Canvas(this, "FR_Graph", side));
    // The response graph of each side fills the right of the screen from 11000, and both sides
    // share this place.
    fk::place(fr, 11000, 720, 4545, 5505);
    auto* mode = FrameDisplayMode.add(side, new fk::Frame(this, "FrameDisplayMode", QStringLiteral("Display Mode"), side));
    fk::place(mode, 11000, 6300, 1500, 900);
    OptGraphGain.add(side, new fk::OptionButton(mode, "OptGraphGain", QStringLiteral("Gain"), side));
    fk::place(OptGraphGain[side], 100, 250, 1300, 280);
    OptGraphOutput.add(side, new fk::OptionButton(mode, "OptGraphOutput", QStringLiteral("Output"), side));
    fk::place(OptGraphOutput[side], 100, 550, 1300, 280);
    // The input fader has 15 steps, 0 to 14; onLoad sets it to (InputLevel - 30) / 5, so each step
    // is 5 dB.
    InputLevelFader.add(side, fader(this, "InputLevelFader", Qt::Horizontal, side, 12600, 6520, 2900, 350, 0, 14));
    Label33.add(side, label(this, "Label33", "Input Level - dB SPL", 12600, 6270, 2900, 240, side));
    // "30" to "100" under the fader, each centred under its mark (two fader steps apart).
    for (int k = 0; k < 8; ++k) {
      // Label k reads 30 + 10k and is named Label34 to Label41; its centre falls at 12475 + 200 +
      // 393k, so "100" (k = 7) is centred at 15426.
      auto* scale = label(this, QStringLiteral("Label%1").arg(34 + k), QString::number(30 + 10 * k),
                          12475 + k * 393, 6870, 400, 240, side);
      scale->setAlign(fk::Align::Center);
      // Scale labels are keyed 8 * side + k, side 0 taking 0 to 7 and side 1 taking 8 to 15.
      lblInputLevelScale.add(8 * side + k, scale);
    }

    // ---- Compression: ratios, thresholds, MPO, expansion -----------------------------------
    auto* comp = frmCompression.add(side, new fk::Frame(this, "frmCompression", QString(), side));
    // The compression frame starts at 4130, right under the tab strip (3800 + 330);
    // frmTimeConstants takes the same rectangle.
    fk::place(comp, 4040, 4130, 6860, 6900);
    // Ratios (left) and MPO (right) side by side, each row's fader ends labelled right of it
    // around its up-down; thresholds below, beside the input/output graph.
    CompressionRatio.add(side, label(comp, "CompressionRatio", "", 100, 60, 3350, 480, side));
    // Word wrap lets the ratio caption use two lines of its 480-high box.
    CompressionRatio[side]->setWordWrap(true);
    udAdjAllCompRatio.add(side, new fk::UpDown(comp, "udAdjAllCompRatio", side));
    fk::place(udAdjAllCompRatio[side], 3080, 1050, 250, 500);
    lblMinComp.add(side, label(comp, "lblMinComp", "1.0  :  1", 2960, 560, 560, 240, side));
    lblMaxComp.add(side, label(comp, "lblMaxComp", "4.0  :  1", 2960, 1810, 560, 240, side));
    MPOValue.add(side, label(comp, "MPOValue", "", 3560, 60, 3200, 240, side));
    udAdjAllMpo.add(side, new fk::UpDown(comp, "udAdjAllMpo", side));
    fk::place(udAdjAllMpo[side], 6480, 1050, 250, 500);
    lblMinMPO.add(side, label(comp, "lblMinMPO", "OFF", 6380, 560, 440, 240, side));
    lblMaxMPO.add(side, label(comp, "lblMaxMPO", "-20 dB", 6380, 1810, 440, 240, side));
    for (fk::Label* l : {lblMinComp[side], lblMaxComp[side], lblMinMPO[side], lblMaxMPO[side]})
      fk::setFont(l, QStringLiteral("MS Sans Serif"), 6.75);
    lblThreshold.add(side, label(comp, "lblThreshold", "", 100, 2420, 3100, 240, side));
    udAdjAllTk.add(side, new fk::UpDown(comp, "udAdjAllTk", side));
    fk::place(udAdjAllTk[side], 2980, 2650, 250, 500);
    lblExpThreshold.add(side, label(comp, "lblExpThreshold", "", 100, 3320, 3100, 240, side));
    auto* io = IO_Curve_Graph.add(side, new fk::Canvas(comp, "IO_Curve_Graph", side));
    fk::place(io, 3300, 2370, 3480, 4515);
    // The High/Low panel takes the place of the ratio row in its view; at its full size it
    // stands on the screen below the display mode.
    auto* hl = frmHighLowControls.add(side, new fk::Frame(this, "frmHighLowControls", QString(), side));
    // On the screen the panel starts 60 twips below the display mode (6300 + 900 = 7200) and
    // reaches 7260 + 3735 = 10995.
    fk::place(hl, 11160, 7260, 4095, 3735);
    udAdjAllHighGain.add(side, new fk::UpDown(hl, "udAdjAllHighGain", side));
    fk::place(udAdjAllHighGain[side], 1395, 650, 250, 500);
    udAdjAllLowGain.add(side, new fk::UpDown(hl, "udAdjAllLowGain", side));
    fk::place(udAdjAllLowGain[side], 1395, 2870, 250, 400);
    cmdHighLowHelp.add(side, new fk::CommandButton(hl, "cmdHighLowHelp", QStringLiteral("?"), side));
    fk::place(cmdHighLowHelp[side], 3600, 120, 300, 260);
    label(hl, "lblHighGaindB", "dB ", 2850, 120, 700, 240, side);
    label(hl, "lblLowGainZero", "0 dB ", 2850, 2640, 1200, 240, side);
    label(hl, "lblHighGain", " 80 dB Gain", 2850, 780, 1200, 240, side);
    lblHighValue.add(side, label(hl, "lblHighValue", "<- Value", 2850, 1680, 1200, 240, side));
    label(hl, "lblHLratio", "Ratio (x to 1)", 2850, 2160, 1200, 240, side);
    lblLowGain.add(side, label(hl, "lblLowGain", " Linear Gain", 2850, 2950, 1200, 240, side));
    lblLowValue.add(side, label(hl, "lblLowValue", "<- Value", 2850, 3480, 1200, 240, side));
    ExpRatio.add(side, fader(comp, "ExpRatio", Qt::Horizontal, side, 100, 4520, 2400, 300, 0, 3));
    lblExpRatio.add(side, label(comp, "lblExpRatio", "Expansion Ratio", 100, 4270, 2400, 240, side));
    udAdjAllExpTk.add(2 * side, new fk::UpDown(comp, "udAdjAllExpTk", 2 * side));
    fk::place(udAdjAllExpTk[2 * side], 2980, 3550, 250, 500);
    auto* tc = frmTimeConstants.add(side, new fk::Frame(this, "frmTimeConstants", QString(), side));
    fk::place(tc, 4040, 4130, 6860, 6900);
    for (int c = 0; c < 6; ++c) {
      // Channel keys interleave the sides, side 0 taking the even keys 0 to 10 and side 1 the odd
      // keys 1 to 11; for example, c = 2 on side 1 gives key 5 at x = 100 + 2 * 480 = 1060.
      const int i = 2 * c + side;
      const double x = 100 + c * 480;
      // Ratio faders run 0 to 15, and each value label starts 40 twips left of its fader and is
      // 480 wide.
      vsldCR.add(i, fader(comp, "vsldCR", Qt::Vertical, i, x, 550, 400, 1500, 0, 15));
      lblCR.add(i, label(comp, "lblCR", "", x - 40, 2080, 480, 240, i));
      // The MPO faders end a blank before their range labels, as the ratio faders do.
      SldrMPO.add(i, fader(comp, "SldrMPO", Qt::Vertical, i, 3420 + x, 550, 400, 1500, 0, 11));
      // The MPO row repeats the ratio row 3420 twips further right, so key 5's MPO fader stands at
      // 3420 + 1060 = 4480.
      lblMPO.add(i, label(comp, "lblMPO", "", 3380 + x, 2080, 480, 240, i));
      // Threshold and expansion-threshold faders lie across, run 0 to 15, and each has its value
      // label right under it at the same x.
      hsldTK.add(i, fader(comp, "hsldTK", Qt::Horizontal, i, x, 2680, 480, 300, 0, 15));
      lblTK.add(i, label(comp, "lblTK", "", x, 2980, 480, 240, i));
      hsldExpTK.add(i, fader(comp, "hsldExpTK", Qt::Horizontal, i, x, 3580, 480, 300, 0, 15));
      lblExpTK.add(i, label(comp, "lblExpTK", "", x, 3880, 480, 240, i));
      // Six values of up to five characters in a row: a type that keeps them apart.
      for (fk::Label* value : {lblCR[i], lblMPO[i], lblTK[i], lblExpTK[i]}) {
        fk::setFont(value, QStringLiteral("MS Sans Serif"), 7.5);
        value->setAlign(fk::Align::Center);
      }
      // Channels 1 to 3 stand at 240, 600 and 960 and channels 4 to 6 at 1800, 2160 and 2520,
      // leaving room for the up-downs at 1395 between the two groups; for example, c = 4 gives
      // 1800 + 360 = 2160.
      const double hx = (c < 3 ? 240 : 1800) + (c % 3) * 360;
      sldrHighGain.add(i, fader(hl, "sldrHighGain", Qt::Vertical, i, hx, 120, 255, 1545, -30, 0));
      sldrHighGain[i]->setEnds(0, -30);
      // Each value label is 360 wide from hx - 52, so its centre at hx + 128 meets the fader's
      // centre at hx + 127.5.
      lblHighGainValue.add(i, label(hl, "lblHighGainValue", "-20", hx - 52, 1680, 360, 240, i));
      lblHighGainMin.add(i, label(hl, "lblHighGainMin", "-20", hx - 52, 2160, 360, 240, i));
      // A ratio of up to four characters ("1.77", "10.5") centred under its fader: at the
      // channels' 360-twip pitch only the scales' smallest type keeps the six apart.
      fk::setFont(lblHighGainMin[i], QStringLiteral("MS Sans Serif"), screenkit::kScaleMinPoints);
      lblHighGainMin[i]->setAlign(fk::Align::Center);
      // Low gain runs -10 to 0 on a shorter fader; onLoad sets its range and ends again.
      sldrLowGain.add(i, fader(hl, "sldrLowGain", Qt::Vertical, i, hx, 2640, 255, 825, -10, 0));
      lblLowGainValue.add(i, label(hl, "lblLowGainValue", "-20", hx - 52, 3480, 360, 240, i));
      auto* cm = comboCompMode.add(i, new fk::ComboBox(tc, "comboCompMode", i));
      // Each channel takes a 750-twip row: channel 6 has its caption at 300 + 5 * 750 = 4050 and
      // its list at 4300, above the time constants that start at 4800.
      label(tc, "lblCompMode", QStringLiteral("Channel %1 Compression Mode").arg(c + 1), 200, 300 + c * 750,
            4000, 240, i);
      fk::place(cm, 200, 550 + c * 750, 4500, 315);
    }
    // Time constants below the compression-mode lists.
    struct TimeFader {
      const char* name;
      const char* caption;
      fk::ControlArray<fk::Fader>* fader;
      fk::ControlArray<fk::Label>* label;
    };
    // Each entry ties a name and caption to the member arrays it fills, so one loop creates four
    // label-and-fader pairs.
    const TimeFader times[4] = {{"MpoAttack", "MPO Attack", &MpoAttack, &lblMpoAttack},
                                {"MpoRelease", "MPO Release", &MpoRelease, &lblMpoRelease},
                                {"ExpAttack", "Expansion Attack", &ExpAttack, &lblExpAttack},
                                {"ExpRelease", "Expansion Release", &ExpRelease, &lblExpRelease}};
    for (int k = 0; k < 4; ++k) {
      // Rows are 500 apart from 4800, so the last, Expansion Release, is at 6300; each fader
      // starts 40 twips above its caption's top.
      const double top = 4800 + k * 500;
      times[k].label->add(side, label(tc, QStringLiteral("lbl%1").arg(times[k].name), times[k].caption, 200, top,
                                      3000, 240, side));
      // All four run 0 to 7 here; init_settings later sets the MPO pair to 0 to 3.
      times[k].fader->add(side, fader(tc, times[k].name, Qt::Horizontal, side, 3300, top - 40, 3000, 300, 0, 7));
    }
    // Only the active side's equaliser is shown: ActiveEar 1 shows side 1, and any other value
    // shows side 0.
    eq->setVisible(side == (s.ActiveEar == 1 ? 1 : 0));
  }
  // Under the equaliser's up-down, inside the frame's right border.
  Label15 = label(this, "Label15", "Adjust All", 10290, 720 + 1100, 580, 480);
  // Label15 spans 10290 to 10870 across, inside the frame's right edge at 4700 + 6200 = 10900, and
  // starts at 1820, 20 twips below the up-down's foot.
  Label15->setWordWrap(true);

  // The strip has the compression frames' width and stands at 3800, 330 high, so its foot meets
  // their top at 4130.
  tsComp = new fk::TabStrip(this, "tsComp");
  tsComp->addTab(QStringLiteral("Ratios and Thresholds"));
  tsComp->addTab(QStringLiteral("Time Constants"));
  fk::place(tsComp, 4040, 3800, 6860, 330);
}

// The equaliser and its scale for the view: the High/Low view offers codes 10 to 20 on half
// the height.
void Main_Veltra6_GUI::layoutView() {
  // The flag is read once per call and every setting below follows it, so calling again after it
  // changes switches the whole view.
  const bool highLow = faderon::State().useHighLowParadigm;
  cmboHighLowValuesDisplayType->setVisible(highLow);
  ckbxLowGain50orLinear->setVisible(highLow);
  // All 24 bands of both sides are set: the High/Low view uses 908 of the 1815-twip height, 500
  // twips lower, with a range of 10 to 20 in place of 0 to 20.
  for (int i = 1; i <= 24; ++i) {
    fk::Fader* f = vsldEQ[i];
    fk::setHeight(f, highLow ? 908 : 1815);
    fk::setTop(f, highLow ? 815 : 315);
    f->setMin(highLow ? 10 : 0);
    f->setMax(20);
    f->setEnds(20, highLow ? 10 : 0);
    f->setPositions(highLow ? 11 : 20);
  }
  for (int side = 0; side < 2; ++side) {
    // The High and Low value labels of both sides turn bold in the High/Low view and regular in
    // Classic, keeping their other font settings.
    for (fk::Label* l : {lblHighValue[side], lblLowValue[side]}) {
      QFont bold = l->font();
      bold.setBold(highLow);
      l->setFont(bold);
    }
  }
  // The High/Low panel replaces the compression-ratio row.
  for (int side = 0; side < 2; ++side) {
    CompressionRatio[side]->setVisible(!highLow);
    udAdjAllCompRatio[side]->setVisible(!highLow);
  }
  // Keys 0 to 11 cover all six channels of both sides.
  for (int i = 0; i < 12; ++i) {
    vsldCR[i]->setVisible(!highLow);
    lblCR[i]->setVisible(!highLow);
  }
  for (int side = 0; side < 2; ++side) {
    lblMinComp[side]->setVisible(!highLow);
    lblMaxComp[side]->setVisible(!highLow);
  }
  const double base = 720;  // the equaliser frame's top
  // In Classic, picRL and Label7 go back to 720 + 240 = 960 and Label8 to 1290, the places
  // buildLayout gave them; in High/Low, Label7 moves to 1460.
  fk::setTop(picRL, base + (highLow ? 740 : 240));
  fk::setTop(Label7, base + (highLow ? 740 : 240));
  Label8->setCaption(highLow ? QStringLiteral("-6 dB") : QStringLiteral("-8 dB"));
  fk::setTop(Label8, base + (highLow ? 1000 : 570));
  Label9->setCaption(highLow ? QStringLiteral("-12 dB") : QStringLiteral("-16 dB"));
  fk::setTop(Label9, base + (highLow ? 1230 : 915));
  Label10->setCaption(highLow ? QStringLiteral("-20 dB") : QStringLiteral("-24 dB"));
  fk::setTop(Label10, base + (highLow ? 1500 : 1245));
  // These are offsets from the frame top for Line19 to Line22; the Classic ones give back
  // buildLayout's tops, such as 720 + 1365 = 2085 for Line19 and 720 + 360 = 1080 for Line22.
  const double lineAt[4] = {highLow ? 1650.0 : 1365.0, highLow ? 1340.0 : 1020.0, highLow ? 1100.0 : 690.0,
                            highLow ? 860.0 : 360.0};  // Line19 to Line22
  for (int n = 19; n <= 22; ++n) Line[n]->setPoints(4620, base + lineAt[n - 19], 4700, base + lineAt[n - 19]);
  // The High/Low scale ends at -20 dB, so the -32 and -40 dB labels and the two lowest ticks are
  // hidden; Classic shows them again.
  Label43->setVisible(!highLow);
  Label53->setVisible(!highLow);
  Line[17]->setVisible(!highLow);
  Line[18]->setVisible(!highLow);
}

}  // namespace veltra6screen
